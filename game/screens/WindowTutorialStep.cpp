/*
 * Runs one tutorial step as a window. The constructor maps bus messages to member functions, the
 * XML supplies the commands to send and the condition to wait for, and showing joins the bus.
 * Moves and game events then lead either to ShowNextStep, which asks the tutorial manager for the
 * following index, or to ShowError, which undoes the move and flashes an image in two halves.
 * Hiding sends the end commands, but the bus is left only once the window is hidden, so the event
 * handlers first check that the step still takes events.
 */
#include "game/screens/WindowTutorialStep.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <pugixml.hpp>

#include "engine/data/Pack.h"
#include "engine/data/PackManager.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/Image.h"
#include "engine/objects/LerpTickBot.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/TextConvert.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/TutorialManager.h"
#include "game/gameplay/Element.h"
#include "game/gameplay/GameplayServices.h"
#include "game/gameplay/MessageBot.h"
#include "game/screens/ScreenKit.h"

using namespace KAV;

namespace {

// A number of the whole text, or nothing: "1.5" and "" are no whole numbers.
bool ReadWhole(const std::string& text, int& out) {
    if (text.empty()) return false;
    // A sign must be followed by digits only: "-3" goes on to TryParseInt, while "-" and "3x" stop
    // here.
    size_t at = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (at == text.size()) return false;
    for (size_t i = at; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return TryParseInt(text, out);
}

// A delay that is no number reads 0; so does one that is not finite or below 0.
float ReadDelay(const char* text) {
    float delay = 0.0f;
    // Written as !(delay >= 0) so that NaN fails too, which delay < 0 would let through; the upper
    // bound catches infinity. "2.5" gives 2.5, "-1" and "2000000" give 0.
    if (!TryParseFloat(text, delay) || !(delay >= 0.0f) || delay > 1.0e6f) return 0.0f;
    return delay;
}

std::vector<gcWindow_TutorialStep::Message> ReadMessages(const pugi::xml_node& list) {
    std::vector<gcWindow_TutorialStep::Message> messages;
    for (pugi::xml_node child = list.first_child(); child; child = child.next_sibling()) {
        // Any element counts, whatever its name; text and other nodes are skipped. A missing
        // "value" gives an empty command.
        if (child.type() != pugi::node_element) continue;
        messages.push_back({child.attribute("value").value(), ReadDelay(child.attribute("delay").value())});
    }
    return messages;
}

// The repository file the element was read from, for the reports; the window's name
// when it came from elsewhere (a test, the fuzz target).
std::string SourceOf(const pugi::xml_node& element, const std::string& windowName) {
    if (gRepository != nullptr) {
        // All nodes of one parsed document share its root object, so comparing root pointers finds
        // the resource that holds the element without looking at contents.
        const void* root = element.root().internal_object();
        auto search = [root](const KCResourceMap& map, std::string& found) {
            for (const auto& [key, resource] : map) {
                if (resource->kind != RK_XML || resource->payload == nullptr) continue;
                if (static_cast<pugi::xml_document*>(resource->payload)->internal_object() != root) continue;
                found = resource->group.empty() ? resource->name : resource->group + " " + resource->name;
                return true;
            }
            return false;
        };
        std::string found;
        if (search(gRepository->main, found)) return found;
        for (const auto& group : gRepository->groups)
            if (search(group->resources, found)) return found;
    }
    return "window " + windowName;
}

}  // namespace

bool gcWindow_TutorialStep::hintCellPending = false;

gcWindow_TutorialStep::gcWindow_TutorialStep() {
    // The handlers capture nothing and become plain function pointers through the +, so the step
    // travels as a void pointer. Each casts it back to this class, so it must be registered as
    // this class and not as one of the bases, whose address can differ.
    AddHandler(MSG_MOVE_RIGHT, this, +[](void* step, const std::vector<gcElement*>* cells) {
        if (cells != nullptr) static_cast<gcWindow_TutorialStep*>(step)->OnMoveRight(*cells);
    });
    AddHandler(MSG_MOVE_WRONG, this, +[](void* step, const std::vector<gcElement*>*) {
        static_cast<gcWindow_TutorialStep*>(step)->OnMoveWrong();
    });
    AddHandler(MSG_SELECTION_RESET, this,
               +[](void* step) { static_cast<gcWindow_TutorialStep*>(step)->OnTrigger("use_reset"); });
    AddHandler(MSG_HINT_STARTED, this, +[](void* step) { static_cast<gcWindow_TutorialStep*>(step)->OnHintStarted(); });
    AddHandler(MSG_HINT_USED, this, +[](void* step) { static_cast<gcWindow_TutorialStep*>(step)->OnHintUsed(); });
    AddHandler(MSG_STORE_OPENED, this,
               +[](void* step) { static_cast<gcWindow_TutorialStep*>(step)->OnTrigger("use_store"); });
    AddHandler(MSG_STORE_CLOSED, this,
               +[](void* step) { static_cast<gcWindow_TutorialStep*>(step)->OnTrigger("close_store"); });
    AddHandler(MSG_LEVEL_FINISHED, this,
               +[](void* step) { static_cast<gcWindow_TutorialStep*>(step)->OnTrigger("level_did_complete"); });
    AddHandler(MSG_COMMAND_TEXT, this, +[](void* step, const std::string& text) {
        static_cast<gcWindow_TutorialStep*>(step)->OnCommandText(text);
    });
}

gcWindow_TutorialStep::~gcWindow_TutorialStep() { messageBots.DeleteAll(); }

std::vector<KS_POINT> gcWindow_TutorialStep::ReadCells(const std::string& text, const std::string& source) {
    std::vector<KS_POINT> cells;
    bool dropped = false;
    for (const std::string& piece : SplitString(text, '|')) {
        std::vector<std::string> numbers;
        // Extra blanks are ignored: "1 2| 3  4 " gives (1, 2) and (3, 4), while in "1 2|3" the
        // second piece has one number and is dropped.
        for (const std::string& word : SplitString(piece, ' '))
            if (!word.empty()) numbers.push_back(word);
        KS_POINT cell;
        if (numbers.size() == 2 && ReadWhole(numbers[0], cell.x) && ReadWhole(numbers[1], cell.y)) {
            cells.push_back(cell);
        } else {
            dropped = true;
        }
    }
    if (dropped)
        std::fprintf(stderr, "%s: a cell of \"%s\" is not two whole numbers and is left out\n", source.c_str(),
                     text.c_str());
    return cells;
}

KS_COLORf gcWindow_TutorialStep::ReadColor(const std::string& text) {
    const KS_COLORf white{1.0f, 1.0f, 1.0f, 1.0f};
    // The prefix is skipped only when something follows it. A bare "0x" keeps at = 0, and its x
    // then fails the digit test, giving white.
    size_t at = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 2 : 0;
    const size_t digits = text.size() - at;
    // Eight hexadecimal digits fill 32 bits; more would not fit.
    if (digits == 0 || digits > 8) return white;
    for (size_t i = at; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return white;
    return ColorFromARGB(HexToUInt(text));
}

void gcWindow_TutorialStep::LoadCustom(const pugi::xml_node& element) {
    startMessages = ReadMessages(element.child("messages_start"));
    endMessages = ReadMessages(element.child("messages_end"));
    elementsMode = false;
    requiredCells.clear();
    triggers.clear();
    const pugi::xml_node finish = element.child("finish");
    // Without "finish" both the trigger list and elementsMode stay empty or off, so moves neither
    // advance the step nor count as errors, and the buttons remain its own way on.
    if (!finish) return;
    if (const pugi::xml_node elements = finish.child("elements")) {
        // Set even if no listed cell can be read. Without triggers, the first right move that is
        // not a hint's then finds nothing left to wait for and leads on.
        elementsMode = true;
        // A cell opens once: named twice, it is waited for once.
        for (const KS_POINT& cell : ReadCells(elements.attribute("value").value(), SourceOf(element, name))) {
            const bool known = std::any_of(requiredCells.begin(), requiredCells.end(),
                                           [&cell](const KS_POINT& other) { return other.x == cell.x && other.y == cell.y; });
            if (!known) requiredCells.push_back(cell);
        }
    }
    // From the first "action" on, every sibling node is a trigger, an "elements" after it
    // too. The default parse keeps no comments, so a comment there adds nothing.
    for (pugi::xml_node node = finish.child("action"); node; node = node.next_sibling())
        triggers.push_back(node.attribute("value").value());
}

void gcWindow_TutorialStep::LoadSettings(const pugi::xml_node& element) {
    settings.LoadXml(element);
    // Cleared first, so that each early return below leaves no image from an earlier load;
    // ShowError then undoes the move without a flash.
    errorImage = nullptr;
    if (!settings.Has("error_time")) return;
    errorTime = ReadDelay(settings.GetString("error_time").c_str());
    errorStartColor = ReadColor(settings.GetString("error_color_start"));
    errorEndColor = ReadColor(settings.GetString("error_color_end"));
    int id = 0;
    if (!TryParseInt(settings.GetString("error_id"), id)) return;
    KC_GUI_OBJECT* widget = gui != nullptr ? gui->root->FindChildById(id) : nullptr;
    if (widget == nullptr || widget->kind != GK_IMAGE) return;
    errorImage = static_cast<KC_GUI_IMAGE*>(widget);
    errorImage->SetVisible(false);
}

void gcWindow_TutorialStep::SendStartMessages() {
    for (const Message& message : startMessages) {
        // The exact comparison works because ReadDelay returns a literal 0 for unusable delays.
        // Immediate commands go out during the show, in list order.
        if (message.delay == 0.0f) {
            RouteGameplayCommand(message.command);
        } else {
            // The list takes over the bot: OnUpdate drives it, and DeleteAll removes it if the
            // step ends before its delay is up.
            messageBots.Add(new gcBot_Message(message.command, message.delay));
        }
    }
}

void gcWindow_TutorialStep::SendEndMessages() {
    // Delays are read for this list as well but play no part here.
    for (const Message& message : endMessages) RouteGameplayCommand(message.command);
}

void gcWindow_TutorialStep::OnShowBegin() {
    JoinGameplayBus(this, "tutorial step");
    // A working copy that right moves use up; requiredCells stays whole so that another show waits
    // for the full set again.
    remainingCells = requiredCells;
    // Only this step's own flag is reset. hintCellPending is left alone, since a hint begun in the
    // previous step may still have its move to come.
    hintFlying = false;
    // The window bots, a running flash among them, are started afresh by the show.
    flashBot = nullptr;
    if (errorImage != nullptr) errorImage->SetVisible(false);
    // Must come before the start messages, which put new bots into the same list.
    messageBots.DeleteAll();
    SendStartMessages();
}

void gcWindow_TutorialStep::OnUpdate() { messageBots.Update(); }

void gcWindow_TutorialStep::OnHideBegin() {
    // A delayed start message must not act once its step has gone, nor on its next show.
    messageBots.DeleteAll();
    SendEndMessages();
}

void gcWindow_TutorialStep::OnHidden() {
    if (KCMessageBus* bus = GameplayServices().bus) bus->RemoveListener(this);
}

bool gcWindow_TutorialStep::IsInStack() const { return settings.GetBool("is_in_stack"); }

void gcWindow_TutorialStep::Replay() {
    // Not on screen (hidden or on its way out by other means): shown again instead; its
    // start messages then go out with the show.
    if (!opened || IsHiding()) {
        if (manager != nullptr) manager->Open(name);
        return;
    }
    // Repeats the messages of a hide and a show while the window stays open. Cells already opened
    // stay ticked off, because remainingCells is not refilled here.
    messageBots.DeleteAll();
    SendEndMessages();
    SendStartMessages();
}

void gcWindow_TutorialStep::ShowNextStep() {
    gcTutorialManager& tutorials = gcTutorialManager::Instance();
    // Copied: showing the next step changes the manager's fields.
    const std::string tutorial = tutorials.currentTutorial;
    tutorials.ShowStep(tutorial, tutorials.currentStepIndex + 1);
}

void gcWindow_TutorialStep::OnClick(int id) {
    // Has comes first so that whatever GetInt gives for an absent property cannot match a clicked
    // id.
    if (settings.Has("button_next") && id == settings.GetInt("button_next")) {
        ShowNextStep();
    } else if (settings.Has("button_start_game") && id == settings.GetInt("button_start_game")) {
        StartGame();
    }
}

void gcWindow_TutorialStep::StartGame() {
    // The step's address passes through the fade as an integer, so the window must still exist
    // when the callback turns it back into a pointer.
    CoverScreenThen(manager, reinterpret_cast<uintptr_t>(this), &gcWindow_TutorialStep::OnStartGameFade);
}

void gcWindow_TutorialStep::OnStartGameFade(uintptr_t user) {
    auto* step = reinterpret_cast<gcWindow_TutorialStep*>(user);
    // Taken up front so that nothing after CloseStep needs the step.
    KCWindowManager* windows = step->manager;
    gcContext* context = ScreenContext();
    gcGame* game = ScreenGame();
    // Without a context, game, pack or first level no level starts, but the tutorial is still
    // closed and the screen uncovered; otherwise it would stay covered.
    if (context != nullptr && game != nullptr) {
        std::deque<KCPack>& packs = context->packs.GetPacks(PACK_NORMAL);
        const KCLevel* first = packs.empty() ? nullptr : packs.front().GetFirstLevel();
        if (first != nullptr) game->StartLevel(first->GetProperty("name").GetString());
    }
    gcTutorialManager::Instance().CloseStep();
    UncoverScreen(windows);
}

bool gcWindow_TutorialStep::HasTrigger(const std::string& trigger) const {
    return std::find(triggers.begin(), triggers.end(), trigger) != triggers.end();
}

// Messages keep arriving between the start of hiding and OnHidden. This test keeps them from
// asking for the next step a second time.
bool gcWindow_TutorialStep::TakesEvents() const { return opened && !IsHiding(); }

void gcWindow_TutorialStep::OnMoveRight(const std::vector<gcElement*>& cells) {
    if (!TakesEvents()) return;
    // The first right move after a hint starts is the hint's own and is swallowed whole: it causes
    // no error, and its cells are not taken off remainingCells either.
    if (hintCellPending) {
        hintCellPending = false;
        return;
    }
    // Reached while flying only when the hint's move has already come but its use has not been
    // reported; further moves are ignored until then.
    if (hintFlying) return;
    // A step waiting for the end of the level lets right moves stand, even if it lists other
    // triggers. With only other triggers, a right move is out of place and is undone below.
    if (HasTrigger("level_did_complete")) return;
    if (!triggers.empty()) {
        ShowError();
        return;
    }
    if (!elementsMode) return;
    // One move can open several cells, and cells off the list are no error. With (2, 3) and (4, 1)
    // remaining, a move opening (2, 3) and (0, 0) leaves (4, 1); the move that opens that one
    // leads on.
    for (const gcElement* cell : cells) {
        if (cell == nullptr) continue;
        const auto found = std::find_if(remainingCells.begin(), remainingCells.end(), [cell](const KS_POINT& point) {
            return point.x == cell->column && point.y == cell->row;
        });
        if (found != remainingCells.end()) remainingCells.erase(found);
    }
    if (remainingCells.empty()) ShowNextStep();
}

void gcWindow_TutorialStep::OnMoveWrong() {
    if (!TakesEvents() || hintFlying) return;
    // Unlike right moves, wrong ones are undone even when the step waits for the end of the level.
    // hintCellPending is not touched, so the hint's move is still expected.
    if (!triggers.empty() || elementsMode) ShowError();
}

void gcWindow_TutorialStep::OnTrigger(const std::string& trigger) {
    if (TakesEvents() && HasTrigger(trigger)) ShowNextStep();
}

void gcWindow_TutorialStep::OnHintStarted() {
    if (!TakesEvents()) return;
    hintFlying = true;
    hintCellPending = true;
}

void gcWindow_TutorialStep::OnHintUsed() {
    // Cleared without asking TakesEvents, so a step on its way out drops the flag too, and before
    // OnTrigger, which may already show the next step.
    hintFlying = false;
    OnTrigger("use_hint");
}

// A text of "hints" is thus compared with the trigger "buy::hints", prefix included.
void gcWindow_TutorialStep::OnCommandText(const std::string& text) { OnTrigger("buy::" + text); }

void gcWindow_TutorialStep::ShowError() {
    // Sent before the image is looked at, so a step without an error image still undoes the move.
    RouteGameplayCommand("gameplay::process::undo");
    if (errorImage == nullptr) return;
    // A flash still running gives way to the new one.
    if (flashBot != nullptr && windowBots.Detach(flashBot)) delete flashBot;
    flashBot = nullptr;
    errorImage->SetVisible(true);
    errorImage->SetColor(errorStartColor);
    StartFlashHalf(errorStartColor, errorEndColor, &gcWindow_TutorialStep::OnFlashHalfway);
}

void gcWindow_TutorialStep::StartFlashHalf(const KS_COLORf& from, const KS_COLORf& to, void (*then)(void*)) {
    // Each half lasts the full errorTime, so a value of 0.5 makes a flash of 1.0 in all. The bot
    // passes its current colour to OnFlashColor and calls `then` when it finishes.
    auto* bot = new KCBot_LerpTick<KS_COLORf>(errorTime, from, to, 0.0f, this, &gcWindow_TutorialStep::OnFlashColor);
    bot->finishCallback = KSBotCallback{this, then};
    flashBot = bot;
    windowBots.Add(bot);
}

void gcWindow_TutorialStep::OnFlashColor(void* step, KS_COLORf* color) {
    auto* window = static_cast<gcWindow_TutorialStep*>(step);
    if (window->errorImage != nullptr && color != nullptr) window->errorImage->SetColor(*color);
}

void gcWindow_TutorialStep::OnFlashHalfway(void* step) {
    auto* window = static_cast<gcWindow_TutorialStep*>(step);
    // The second half swaps the colours, so the flash ends where it began. flashBot now points at
    // the new bot, which lets a fresh error interrupt this half as well.
    window->StartFlashHalf(window->errorEndColor, window->errorStartColor, &gcWindow_TutorialStep::OnFlashDone);
}

// The image stays visible in its start colour. Forgetting the bot keeps a later ShowError from
// trying to detach one that has finished.
void gcWindow_TutorialStep::OnFlashDone(void* step) { static_cast<gcWindow_TutorialStep*>(step)->flashBot = nullptr; }

KCWindow* CreateWindow_TutorialStep() { return new gcWindow_TutorialStep(); }
