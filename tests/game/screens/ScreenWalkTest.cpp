// The game walked from its title by real clicks, breadth first: every enabled, visible
// control of the windows a press reaches is clicked, each path replayed from an empty save
// folder. A click must open or close a window, route a command or change the picture (the
// pointer parked away for both pictures); every window of the window list must open in
// some branch of the walk. Sliders and the name entry's line take drags and typing, not
// clicks, and are left to their own screens' tests. KAVRO_WALK_LOG=1 prints every click
// and what it did, 2 also every replayed step.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/data/InAppStore.h"
#include "engine/data/Pages.h"
#include "engine/gui/Button5.h"
#include "engine/gui/CheckBox.h"
#include "engine/gui/CheckBoxIos.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/HitZone.h"
#include "engine/gui/ListBox.h"
#include "engine/gui/PageNumber.h"
#include "engine/render/Quad.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/TransformMath.h"
#include "engine/windows/Window.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/gameplay/Control.h"
#include "game/gameplay/ControlButtonHint.h"
#include "game/gameplay/ControlButtonPause.h"
#include "game/gameplay/ControlButtonStore.h"
#include "game/gameplay/ControlCheckMode.h"
#include "game/gameplay/ControlResetSelection.h"
#include "game/gameplay/ControlSet.h"
#include "game/gameplay/Element.h"
#include "game/app/TutorialManager.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/Process.h"
#include "game/screens/WindowHelpEx.h"
#include "game/screens/WindowLevel.h"
#include "game/screens/WindowPack.h"
#include "game/screens/WindowShop.h"
#include "game/screens/WindowTitleTop.h"
#include "game/screens/WindowTutorialStep.h"
#include "support/OnePlayer.h"
#include "support/ScreenFixture.h"

namespace {

using KAV::KC_GUI_OBJECT;
using KAV::KCWindow;
using KAV::test::ScreenFixture;

// One thing a player can click, found again on every replay by its key: "window:id" for a
// widget, "window:card<n>" for a grid's card (":id" for a widget on it), "window:row<n>"
// for a list row, "window:id<" / "window:id>" for the page arrows, "level:<control>" for
// the controls over the board.
struct Control {
    std::string key;
    int x = 0, y = 0;            // where it is clicked
    int left = 0, top = 0;       // the area the parked pointer stays out of
    int right = 0, bottom = 0;
};

// A step of a path that is no click on a control: the board played to its end.
constexpr const char* kSolve = "!solve";  // every cell of the picture painted
constexpr const char* kMiss = "!miss";    // empty cells painted until the level is lost
constexpr const char* kSteps = "!steps";  // a tutorial level's steps followed to its end

Control At(const std::string& key, float x, float y, float width, float height) {
    Control c;
    c.key = key;
    c.x = int(std::lround(x));
    c.y = int(std::lround(y));
    c.left = int(x - width / 2) - 2;
    c.top = int(y - height / 2) - 2;
    c.right = int(x + width / 2) + 2;
    c.bottom = int(y + height / 2) + 2;
    return c;
}

bool OnScreen(const Control& c) { return c.x > 0 && c.y > 0 && c.x < 1024 && c.y < 768; }

// The grids whose cards answer a click (the trophy, credits and other help cards are
// pictures).
KAV::KCPages* ClickableGrid(KCWindow* window) {
    if (auto* packs = dynamic_cast<gcWindow_PackGrid*>(window)) return packs->pages;
    if (auto* levels = dynamic_cast<gcWindow_Level*>(window)) return levels->pages;
    if (auto* shop = dynamic_cast<gcWindow_Shop*>(window)) return shop->pages.get();
    if (auto* help = dynamic_cast<gcWindow_HelpEx*>(window); help != nullptr && window->name == "Help_Solving")
        return &help->pages.grid;
    return nullptr;
}

void AddButton(std::vector<Control>& out, const std::string& key, KAV::KC_GUI_BUTTON5& button) {
    // A face in its disabled frame is disabled to the player whatever the flag says.
    if (button.quad == nullptr || !button.enabled || button.state == KAV::BS_DISABLED || !button.IsShown()) return;
    const KAV::KS_TRANSFORM3 at = KAV::GetWorldTransform(*button.transform);
    out.push_back(At(key, at.posX, at.posY, button.quad->QuadWidth(), button.quad->QuadHeight()));
}

// The widget's controls and those below it.
void AddWidgets(std::vector<Control>& out, const std::string& owner, KC_GUI_OBJECT& widget) {
    if (!widget.visible || !widget.enabled) return;
    const std::string key = owner + ":" + std::to_string(widget.Id());
    const KAV::KS_TRANSFORM3 at = KAV::GetWorldTransform(*widget.transform);
    if (auto* button = dynamic_cast<KAV::KC_GUI_BUTTON5*>(&widget)) {
        AddButton(out, key, *button);
    } else if (auto* box = dynamic_cast<KAV::KC_GUI_CHECKBOX5*>(&widget)) {
        if (box->zone != nullptr) out.push_back(At(key, at.posX, at.posY, box->zone->a, box->zone->b));
    } else if (dynamic_cast<KAV::KC_GUI_CHECKBOX_IOS*>(&widget) != nullptr) {
        out.push_back(At(key, at.posX, at.posY, 40, 40));
    } else if (auto* list = dynamic_cast<KAV::KC_GUI_LISTBOX*>(&widget)) {
        if (list->zone == nullptr) return;
        const int rows = std::min(list->visibleRows, int(list->lines.size()) - list->firstLine);
        const float top = at.posY - list->zone->b / 2;
        for (int row = 0; row < rows; ++row) {
            out.push_back(At(owner + ":row" + std::to_string(row), at.posX,
                             top + float(list->rowHeight) * (float(row) + 0.5f), list->zone->a, float(list->rowHeight)));
        }
    } else if (auto* pager = dynamic_cast<KAV::KCGUI_PageNumber*>(&widget)) {
        if (pager->pager == nullptr) return;
        if (pager->pager->previous != nullptr) AddButton(out, key + "<", *pager->pager->previous);
        if (pager->pager->next != nullptr) AddButton(out, key + ">", *pager->pager->next);
    }
    for (KC_GUI_OBJECT* child : widget.children) AddWidgets(out, owner, *child);
}

// The cards of the grid's page, one of each kind (open, closed, locked...): the rest of a
// kind answer alike.
void AddCards(std::vector<Control>& out, const std::string& owner, KAV::KCPages& grid) {
    const size_t first = size_t(std::max(0, grid.itemsPerPage * grid.currentPage));
    const size_t end = std::min(grid.items.size(), first + size_t(std::max(0, grid.itemsPerPage)));
    std::set<std::string> kinds;
    for (size_t i = first; i < end; ++i) {
        KAV::KCPagesItem& card = *grid.items[i];
        std::string kind;
        for (const char* property : {"is_open", "is_lock", "is_block", "type"})
            kind += card.GetProperty(property).GetString() + "|";
        if (!kinds.insert(kind).second) continue;
        const std::string key = owner + ":card" + std::to_string(i);
        const KAV::KS_TRANSFORM3 at = KAV::GetWorldTransform(card.transform);
        const size_t before = out.size();
        if (card.gui != nullptr) AddWidgets(out, key, *card.gui->root);
        // A card with buttons of its own is clicked through them.
        if (out.size() == before) out.push_back(At(key, at.posX, at.posY, float(card.width), float(card.height)));
    }
}

// A sprite's area, from its hot spot; a sprite with no parent of its own stands on the
// control's transform.
Control SpriteAt(const std::string& key, const KAV::G_SPRITE& sprite, const gcControl_Base& control) {
    if (sprite.transform == nullptr) return {};
    KAV::KS_TRANSFORM3 world = KAV::GetWorldTransform(*sprite.transform);
    if (sprite.transform->parent == nullptr) {
        world.posX += control.transform.posX;
        world.posY += control.transform.posY;
    }
    const float left = world.posX - world.hotX, top = world.posY - world.hotY;
    return At(key, left + sprite.width / 2, top + sprite.height / 2, sprite.width, sprite.height);
}

// The controls over the board, each where it takes a press.
void AddLevelControls(std::vector<Control>& out, gcControlSet& set) {
    auto usable = [](const gcControl_Base* control) { return control != nullptr && control->visible && !control->blocked; };
    if (gcControl_CheckMode* tool = set.CheckMode(); usable(tool) && tool->checkBox != nullptr) {
        const KAV::KS_TRANSFORM3 at = KAV::GetWorldTransform(*tool->checkBox->transform);
        out.push_back(At("level:tool", at.posX, at.posY, 48, 48));
    }
    if (gcControl_ButtonHint* hint = set.Hint(); usable(hint) && hint->count > 0)
        out.push_back(SpriteAt("level:hint", hint->counter, *hint));
    if (gcControl_ButtonPause* pause = set.Pause(); usable(pause) && pause->button != nullptr)
        AddButton(out, "level:pause", *pause->button);
    if (gcControl_ButtonStore* store = set.Store(); usable(store) && store->button != nullptr)
        AddButton(out, "level:store", *store->button);
    if (gcControl_ButtonResetSelection* reset = set.ResetSelection(); usable(reset))
        out.push_back(SpriteAt("level:reset", reset->animation, *reset));
}

class ScreenWalk : public ScreenFixture {
protected:
    // Every control a press reaches now, the top window's first.
    std::vector<Control> Controls() {
        std::vector<Control> out;
        const std::vector<KCWindow*> windows = InputWindows();
        for (KCWindow* window : windows) {
            if (window->gui != nullptr) AddWidgets(out, window->name, *window->gui->root);
            if (KAV::KCPages* grid = ClickableGrid(window)) AddCards(out, window->name, *grid);
            // The change-player line is drawn text, not a widget.
            if (auto* top = dynamic_cast<gcWindow_TitleTop*>(window); top != nullptr && !top->playerName.empty()) {
                const float y = top->shift.y + top->AnchorY() + 0.7f * top->halfHeight;
                // The area reaches a big line's height lower; 64 px stands for it.
                out.push_back(At("Title_Top:line", top->shift.x + top->AnchorX(), y, 2 * top->halfWidth,
                                 2 * top->halfHeight + 128));
            }
        }
        // The board's controls take what no window took.
        gcGameplay* scene = game().gameplay.get();
        const bool modalAbove = !windows.empty() && windows.back()->modal;
        if (scene != nullptr && scene->IsRunning() && !scene->IsPaused() && !scene->IsEnded() && !modalAbove)
            AddLevelControls(out, scene->controls);
        out.erase(std::remove_if(out.begin(), out.end(), [](const Control& c) { return !OnScreen(c); }), out.end());
        return out;
    }

    // The open windows' names, sorted: two paths ending in the same set are one state.
    std::string State() {
        std::set<std::string> names;
        for (KCWindow* window : context().windows.openWindows)
            if (window->name != "Fade_Transition") names.insert(window->name);
        std::string out;
        for (const std::string& name : names) {
            out += name + " ";
            KAV::KCPages* grid = ClickableGrid(Window(name));
            if (grid != nullptr && grid->currentPage > 0) out += "[page " + std::to_string(grid->currentPage + 1) + "] ";
        }
        gcGameplay* scene = game().gameplay.get();
        if (scene != nullptr && scene->IsRunning()) out += scene->IsEnded() ? "[ended]" : "[level]";
        return out;
    }

    void Settle() {
        // A purchase under way ends two seconds on.
        for (int i = 0; i < 600 && game().busy; ++i) Frames(1);
        for (int round = 0; round < 3; ++round) {
            WaitIdle(900);
            Frames(20);
        }
        WaitIdle(900);
    }

    // The board's cells, painted (in the picture) or empty.
    std::vector<std::pair<int, int>> Cells(bool painted) {
        gcGameplay& scene = *game().gameplay;
        const auto& paintedList = scene.process.List(gcProcess::PAINTED);
        const std::set<const gcElement*> paintedSet(paintedList.begin(), paintedList.end());
        std::vector<std::pair<int, int>> points;
        for (const gcElement* cell : scene.process.List(gcProcess::ALL)) {
            if ((paintedSet.count(cell) != 0) != painted) continue;
            const KAV::KS_TRANSFORM3 world = KAV::GetWorldTransform(cell->transform);
            points.push_back({int(world.posX), int(world.posY)});
        }
        return points;
    }

    void PlayBoard(bool solve) {
        ASSERT_NE(game().gameplay, nullptr);
        for (const auto& [x, y] : Cells(solve)) {
            if (game().gameplay->IsEnded()) break;
            Click(x, y);
            Frames(2);
        }
        ASSERT_TRUE(game().gameplay->IsEnded()) << (solve ? "not solved" : "not lost");
    }

    void ClickCell(const gcElement& cell) {
        const KAV::KS_TRANSFORM3 world = KAV::GetWorldTransform(cell.transform);
        Click(int(world.posX), int(world.posY));
        Frames(4);
    }

    // Each step of the tutorial level as it asks: its cells, the rest of the picture on
    // its last step, else its next button.
    void FollowSteps() {
        gcProcess& process = game().gameplay->process;
        for (int turn = 0; turn < 200 && !game().gameplay->IsEnded(); ++turn) {
            Settle();
            gcWindow_TutorialStep* step = gcTutorialManager::Instance().currentStep;
            if (step == nullptr || !IsOpen(step->name)) continue;
            if (step->elementsMode) {
                for (const KAV::KS_POINT& point : step->requiredCells)
                    if (gcElement* cell = process.CellAt(point)) ClickCell(*cell);
            } else if (step->HasTrigger("level_did_complete")) {
                for (gcElement* cell : std::vector<gcElement*>(process.List(gcProcess::PAINTED)))
                    if (!cell->opened) ClickCell(*cell);
            } else if (step->settings.Has("button_next")) {
                const KC_GUI_OBJECT* next = step->gui->root->FindChildById(step->settings.GetInt("button_next"));
                ASSERT_NE(next, nullptr) << step->name;
                const KAV::KS_TRANSFORM3 at = KAV::GetWorldTransform(*next->transform);
                Click(int(at.posX), int(at.posY));
            }
        }
        ASSERT_TRUE(game().gameplay->IsEnded()) << "the tutorial level did not end";
    }

    // One step of a path; false (with a failure) when its control is not there.
    bool Take(const std::string& step) {
        if (step == kSteps) {
            FollowSteps();
            // The last step goes with the level; the finish window follows the closing effect.
            for (int i = 0; i < 900 && (gcTutorialManager::Instance().currentStep != nullptr || InputWindows().empty()); ++i)
                Frames(1);
            Settle();
            return !HasFatalFailure();
        }
        if (step == kSolve || step == kMiss) {
            PlayBoard(step == kSolve);
            // The level's end shows its windows after its closing effect.
            for (int i = 0; i < 900 && context().windows.openWindows.empty(); ++i) Frames(1);
            Settle();
            return !HasFatalFailure();
        }
        const std::vector<Control> controls = Controls();
        auto found = std::find_if(controls.begin(), controls.end(), [&](const Control& c) { return c.key == step; });
        if (found == controls.end()) {
            ADD_FAILURE() << "no control " << step << " in " << State();
            return false;
        }
        Click(found->x, found->y);
        Settle();
        return true;
    }

    // The frame with the pointer parked out of every control's area.
    std::vector<uint32_t> ParkedPicture(const std::vector<Control>& controls) {
        const std::pair<int, int> spots[] = {{1020, 764}, {4, 764}, {1020, 4}, {4, 4}, {512, 764}, {512, 4}};
        for (const auto& [x, y] : spots) {
            const bool clear = std::none_of(controls.begin(), controls.end(), [x = x, y = y](const Control& c) {
                return c.left <= x && x <= c.right && c.top <= y && y <= c.bottom;
            });
            if (!clear) continue;
            MoveTo(x, y);
            break;
        }
        Frames(12);  // hover is tested again every tenth of a second
        drawing = true;
        Frames(1);
        std::vector<uint32_t> picture = Picture();
        drawing = false;
        return picture;
    }
};

// What stays still between the two pictures before the click changed after it.
bool PictureChanged(const std::vector<uint32_t>& before, const std::vector<uint32_t>& still,
                    const std::vector<uint32_t>& after) {
    if (before.size() != after.size() || before.size() != still.size()) return true;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] == still[i] && after[i] != before[i]) return true;
    return false;
}

// The in-app store a purchase goes through: the engine's simulation (every purchase goes
// through two seconds on), or one the player declines at once.
class DeclinedStore : public KAV::KC_IGP_WRAPPER_TEST {
public:
    void Purchase(const std::string& productId) override {
        KAV::KCInAppManager& store = KAV::GetInAppManager();
        if (store.delegate == nullptr) return;
        store.delegate->OnPurchaseStarted();
        store.delegate->OnPurchaseFinished(store.FindByProductId(productId), false);
    }
};

void SellThrough(std::unique_ptr<KAV::KC_IGP_WRAPPER_I> wrapper) {
    gcConfig& config = gcConfig::Instance();
    config.editionSettings.Set("inapp", std::string("walk_products"));
    KAV::KCInAppManager& store = KAV::GetInAppManager();
    store.wrapper = std::move(wrapper);
    store.products.clear();
    store.delegate = config.GetContext()->game;
    pugi::xml_document products;
    products.load_string("<inapp><item name='second_chance' product_id='walk.second_chance' type='C'/>"
                         "<item name='life' product_id='walk.life' type='C'/></inapp>");
    EXPECT_TRUE(store.LoadXml(products.document_element(), std::string(), nullptr));
}
void InAppStore() { SellThrough(std::make_unique<KAV::KC_IGP_WRAPPER_TEST>()); }
void InAppStoreDeclined() { SellThrough(std::make_unique<DeclinedStore>()); }

struct Branch {
    const char* name;
    // The saved player's lives; -1: no saved player (a first run).
    int lives;
    std::vector<std::pair<const char*, const char*>> edition;
    std::vector<std::string> prefix;  // the clicks to the branch's first state
    int depth;                        // clicks walked beyond it
    std::vector<const char*> reaches;  // windows this branch must open
    void (*loading)() = nullptr;       // after the game has loaded, before the title
};

// A window list without the second chance: a lost level asks only to restart or leave.
void WithoutSecondChance() {
    if (KCWindow* window = gcConfig::Instance().GetContext()->windows.FindWindow("Confirm_SecondChance"))
        window->name = "(left out)";
}

void PrintTo(const Branch& branch, std::ostream* out) { *out << branch.name; }

// The first level, the tutorial's offer declined.
const std::vector<std::string> kToLevel = {"Title:1", "Packs:card0", "Levels:card0", "GP_Tutorial_Question:4",
                                           "GP_Start:1"};

std::vector<std::string> Then(std::vector<std::string> path, const std::string& step) {
    path.push_back(step);
    return path;
}

const Branch kBranches[] = {
    {"FirstRun", -1, {}, {}, 2, {"Title", "Title_Top", "Players_EditBox", "Confirm_Exit"}},
    {"Player", 5, {}, {}, 2, {"Players", "Players_Confirm_Del"}},
    {"Options", 5, {}, {"Title:2"}, 3,
     {"Options", "Credits", "Help", "Help_Solving", "Help_Gameplay", "Help_TipsTricks"}},
    {"Packs", 5, {}, {"Title:1"}, 2,
     {"Packs", "Pack_Title", "Sidebar", "Heart", "Sumie", "Levels", "Level_Title", "Tutorial", "Tutorial_Title",
      "Trophy", "Trophy_Title", "Shop", "GP_Tutorial_Question", "Fade_Transition", "confirm_pack_is_close",
      "confirm_pack_buy"}},
    // The first locked pack, on the grid's second page, asked for with no coins.
    {"LockedPack", 5, {}, {"Title:1", "Packs:30>", "Packs:card6"}, 1, {"confirm_pack_buy_dont_have_money"}},
    {"Level", 5, {}, kToLevel, 3, {"GP_Start", "GP_Menu", "Confirm_Restart_Level", "Confirm_Close_Lvl", "GP_FeedBack_Reset", "Offerwall"}},
    {"LevelWon", 5, {}, Then(kToLevel, kSolve), 2, {"Trophy_Get", "GP_Finish", "Confirm_Restart_In_Finish"}},
    {"LevelLost", 5, {}, Then(kToLevel, kMiss), 2, {"Confirm_SecondChance"}},
    {"LevelLostWithoutSecondChance", 5, {}, Then(kToLevel, kMiss), 1, {"Confirm_Restart_Finish"}, &WithoutSecondChance},
    // Where a second chance is on sale: bought, or declined in the store.
    {"SecondChanceBought", 5, {}, Then(Then(kToLevel, kMiss), "Confirm_SecondChance:4"), 2,
     {"Confirm_SecondChanceBuy", "purchase_success"}, &InAppStore},
    {"SecondChanceDeclined", 5, {}, Then(Then(kToLevel, kMiss), "Confirm_SecondChance:4"), 2, {"purchase_fail"},
     &InAppStoreDeclined},
    {"LastLifeLost", 1, {}, Then(kToLevel, kMiss), 2, {"confirm_restart_health_is_empty"}},
    // The tutorial's first level, from its pack grid: followed to its end, and walked.
    // (Won first: a game in this process after the walk's one leaves the first level's
    // second step waiting for cells already opened.)
    {"TutorialWon", 5, {}, {"Title:1", "Sidebar:8", "Tutorial:card0", "Levels:card0", kSteps}, 1, {"Tutorial_Finish"}},
    {"Tutorial", 5, {}, {"Title:1", "Sidebar:8", "Tutorial:card0", "Levels:card0"}, 3,
     {"Confirm_Restart_Level_Tutor", "Confirm_Close_Lvl_Tutor"}},
    {"NoLives", 0, {}, {"Title:1", "Packs:card0"}, 1, {"confirm_health_is_empty", "FeedBack_Heart"}},
};

// Clicks that change nothing by design while the window is open.
struct Idle {
    const char* control;
    const char* whenOpen;
    const char* why;
};
const Idle kIdle[] = {
    {"Sidebar:2", "Packs", "the packs button on the pack grid"},
    {"Players:row0", "Players", "the one player's row, selected already"},
    {"Sidebar:8", "Tutorial", "the tutorial button on the tutorial's pack grid"},
    {"Sidebar:3", "Trophy", "the trophies button on the trophy page"},
    {"Levels:card1", "Levels", "a closed level's card"},
    {"Shop:card0", "Shop", "an item dearer than the player's coins, its buy button grey"},
    {"level:hint", "Tutorial_01_00", "the tutorial's first step waits for its own button"},
    {"level:store", "Tutorial_01_00", "the tutorial's first step waits for its own button"},
};

// The state is State()'s text of the open windows.
bool IsIdleByDesign(const std::string& control, const std::string& state) {
    return std::any_of(std::begin(kIdle), std::end(kIdle), [&](const Idle& idle) {
        return control == idle.control && (" " + state).find(" " + std::string(idle.whenOpen) + " ") != std::string::npos;
    });
}

class ScreenWalkBranch : public ScreenWalk, public testing::WithParamInterface<Branch> {
protected:
    void SetUp() override {
        ScreenWalk::SetUp();
        drawing = false;
    }
    void TearDown() override {
        ScreenWalk::TearDown();
        KAV::KCInAppManager& store = KAV::GetInAppManager();
        store.wrapper = std::make_unique<KAV::KC_IGP_WRAPPER_TEST>();
        store.products.clear();
        store.delegate = nullptr;
    }

    // The branch's first state, or a path from it, from an empty save folder.
    bool Replay(const std::vector<std::string>& path, std::set<std::string>& reached) {
        const Branch& branch = GetParam();
        if (Started()) Reset();
        for (const auto& [key, value] : branch.edition) edition().Set(key, value);
        if (branch.loading != nullptr) afterLoading = [loading = branch.loading](ScreenFixture&) { loading(); };
        if (branch.lives >= 0) {
            std::string profile = KAV::test::OnePlayerProfile();
            const std::string five = "health increment=\"false\" count=\"5\"";
            const size_t at = profile.find(five);
            if (at == std::string::npos) {
                ADD_FAILURE() << "the profile fixture changed";
                return false;
            }
            profile.replace(at, five.size(), "health increment=\"false\" count=\"" + std::to_string(branch.lives) + "\"");
            saves().Write(KAV::test::kProfilesFile, profile);
        }
        // A pointer resting where the new game puts a button would make the first click
        // come before the button has seen it arrive.
        MoveTo(1020, 764);
        Start();
        if (HasFatalFailure()) return false;
        Settle();
        for (const std::string& step : path) {
            if (!Take(step)) return false;
            std::string seen;
            for (const std::string& event : TakeWindowEvents()) {
                if (event[0] == '+') reached.insert(event.substr(1));
                seen += " " + event;
            }
            if (std::getenv("KAVRO_WALK_LOG") != nullptr && std::string(std::getenv("KAVRO_WALK_LOG")) == "2")
                std::fprintf(stderr, "[replay] %s ->%s => %s\n", step.c_str(), seen.c_str(), State().c_str());
        }
        for (const std::string& event : TakeWindowEvents())
            if (event[0] == '+') reached.insert(event.substr(1));
        for (KCWindow* window : context().windows.openWindows) reached.insert(window->name);
        TakeCommands();
        return true;
    }
};

TEST_P(ScreenWalkBranch, EveryControlAnswersAndTheBranchReachesItsWindows) {
    const Branch& branch = GetParam();
    std::set<std::string> reached;
    std::vector<std::string> idle;
    struct Node {
        std::vector<std::string> path;
        int depth;
    };
    std::deque<Node> queue{{branch.prefix, 0}};
    std::set<std::string> seen;
    bool fresh = false;  // the game stands where the next node's path ends
    ASSERT_TRUE(Replay(branch.prefix, reached));
    seen.insert(State());
    fresh = true;
    while (!queue.empty()) {
        const Node node = queue.front();
        queue.pop_front();
        if (node.depth >= branch.depth) continue;
        if (!fresh && !Replay(node.path, reached)) continue;
        fresh = false;
        const std::vector<Control> controls = Controls();
        for (size_t i = 0; i < controls.size(); ++i) {
            const Control& control = controls[i];
            if (i > 0 && !Replay(node.path, reached)) break;
            const std::string before = State();
            const std::vector<uint32_t> first = ParkedPicture(controls);
            const std::vector<uint32_t> still = ParkedPicture(controls);
            TakeWindowEvents();
            TakeCommands();
            if (!Take(control.key)) continue;
            const std::vector<std::string> events = TakeWindowEvents();
            const std::vector<std::string> commands = TakeCommands();
            for (const std::string& event : events)
                if (event[0] == '+') reached.insert(event.substr(1));
            if (events.empty() && commands.empty() && !PictureChanged(first, still, ParkedPicture(controls)) &&
                !IsIdleByDesign(control.key, before)) {
                idle.push_back(control.key + " in " + before);
            }
            const std::string after = State();
            if (std::getenv("KAVRO_WALK_LOG") != nullptr) {
                std::string line = "[walk] " + before + "| " + control.key + " ->";
                for (const std::string& event : events) line += " " + event;
                for (const std::string& command : commands) line += " `" + command + "`";
                std::fprintf(stderr, "%s\n", line.c_str());
            }
            if (seen.insert(after).second) queue.push_back({Then(node.path, control.key), node.depth + 1});
        }
    }
    std::string idleList;
    for (const std::string& entry : idle) idleList += "\n  " + entry;
    EXPECT_TRUE(idle.empty()) << "clicks that changed nothing:" << idleList;
    for (const char* window : branch.reaches) EXPECT_EQ(reached.count(window), 1u) << window << " never opened";
}

INSTANTIATE_TEST_SUITE_P(FromTheTitle, ScreenWalkBranch, testing::ValuesIn(kBranches),
                         [](const testing::TestParamInfo<Branch>& info) { return std::string(info.param.name); });

// The window names of the shipped window list.
std::vector<std::string> ListedWindows() {
    const std::string resources = std::string(KAVRO_BINARY_DIR) + "/Resources/";
    pugi::xml_document list;
    std::vector<std::string> names;
    if (!list.load_file((resources + "data/share/main/other/scenes.xml").c_str())) return names;
    for (const pugi::xml_node entry : list.document_element().children()) {
        std::string file = entry.attribute("file").as_string();
        if (file.empty()) continue;
        std::replace(file.begin(), file.end(), ' ', '/');
        pugi::xml_document window;
        if (!window.load_file((resources + file).c_str())) {
            names.push_back("(unreadable " + file + ")");
            continue;
        }
        names.push_back(window.document_element().attribute("_name").as_string());
    }
    return names;
}

TEST(ScreenWalkList, EveryListedWindowIsABranchsToReach) {
    const std::vector<std::string> listed = ListedWindows();
    if (listed.empty()) GTEST_SKIP() << "this build has no built Resources";
    std::set<std::string> reachable;
    for (const Branch& branch : kBranches) reachable.insert(branch.reaches.begin(), branch.reaches.end());
    for (const std::string& name : listed) EXPECT_EQ(reachable.count(name), 1u) << name << " is no branch's to reach";
}

}  // namespace

namespace {

// A whole game ended in this process leaves the configuration as a new one is: an empty
// context whose strings later code (a test of the window types) may use.
TEST_F(ScreenWalk, AnEndedGameLeavesAnEmptyContextBehind) {
    drawing = false;
    Start();
    ASSERT_TRUE(Started());
    Reset();
    gcContext* empty = gcConfig::Instance().GetContext();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->game, nullptr);
    EXPECT_TRUE(empty->windows.windows.empty());
    EXPECT_TRUE(empty->strings.entries.empty());
    EXPECT_TRUE(saves().Snapshot().empty()) << "the reset leaves the save folder empty";
    // A new game loads over it.
    Start();
    ASSERT_TRUE(WaitOpen("Title"));
}

}  // namespace
