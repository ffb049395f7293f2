// How the controls answer the pointer in the whole game, in pixels read back: every button
// kind shows its strip's frames at rest, hovered, pressed and disabled (and the frames
// differ as the kit's rules say), check boxes and the tool switch show their states both
// ways, the player list highlights the selection, and the pack and level cards keep no
// hover look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/gui/Button5.h"
#include "engine/gui/CheckBox.h"
#include "engine/gui/CheckBoxIos.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/ListBox.h"
#include "engine/gui/PageNumber.h"
#include "engine/render/Render.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/TransformMath.h"
#include "engine/windows/Window.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/gameplay/ControlButtonPause.h"
#include "game/gameplay/ControlCheckMode.h"
#include "game/gameplay/Gameplay.h"
#include "game/screens/WindowPlayers.h"
#include "support/BuiltPicture.h"
#include "support/OnePlayer.h"
#include "support/ScreenFixture.h"

namespace {

using KAV::test::BuiltPicture;
using KAV::test::ChannelDistance;
using KAV::test::MatchPicture;
using KAV::test::Over;
using KAV::test::PixelMatches;
using KAV::test::ScreenPatch;

// The screen patch of a w x h picture centred on the transform's place.
ScreenPatch PatchAround(const KAV::KS_TRANSFORM3& at, int w, int h) {
    ScreenPatch patch;
    patch.x = int(std::lround(at.posX - w / 2.0));
    patch.y = int(std::lround(at.posY - h / 2.0));
    patch.width = w;
    patch.height = h;
    return patch;
}

// Far from every control of every screen used here.
constexpr int kAwayX = 1018, kAwayY = 6;
constexpr int kTolerance = 3;
// The screen camera puts pictures up to a pixel off the grid (more toward the screen's
// edges): a pixel may show its neighbours' texels. Edges are not compared: filtering the
// see-through texels darkens them over light panels.
constexpr int kReach = 2;

int Channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }
uint32_t Rgb(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }
// The kit's rules: hover 8 % toward white, pressed 10 % toward black, disabled the grey.
uint32_t Lighter(uint32_t p) {
    auto c = [&](int s) { return Channel(p, s) + ((255 - Channel(p, s)) * 8 + 50) / 100; };
    return Rgb(c(16), c(8), c(0));
}
uint32_t Darker(uint32_t p) {
    auto c = [&](int s) { return (Channel(p, s) * 90 + 50) / 100; };
    return Rgb(c(16), c(8), c(0));
}
uint32_t GreyHalf(uint32_t p) {
    const int grey = (Channel(p, 16) * 299 + Channel(p, 8) * 587 + Channel(p, 0) * 114 + 500) / 1000;
    return 0x80000000u | uint32_t(grey) << 16 | uint32_t(grey) << 8 | uint32_t(grey);
}

struct ButtonCase {
    const char* window;  // "Level" for the in-level pause button
    int id;              // for a pager, 32 is its next arrow
    const char* strip;
    const char* kind;
    const char* click;  // as the window reports it
};

void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.window << "." << c.id << " (" << c.kind << ")"; }

class ScreenFeedback : public KAV::test::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        saves().Write(KAV::test::kProfilesFile, KAV::test::OnePlayerProfile());
        Start();
        ASSERT_TRUE(WaitOpen("Title"));
        ASSERT_TRUE(WaitIdle());
    }

    // The left button pressed or released where the pointer is, and one frame to see it.
    void PressHere() {
        PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
        Frames(1);
    }
    void ReleaseHere() {
        PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
        Frames(1);
    }

    // The game cursor hides what lies under its picture: those pixels are not compared.
    std::vector<bool> CursorMask(const ScreenPatch& patch) {
        std::vector<bool> mask(size_t(patch.width) * size_t(patch.height), false);
        if (!game().drawGameCursor || KAV::gInput == nullptr) return mask;
        const int cx = KAV::gInput->mouse.x, cy = KAV::gInput->mouse.y;
        for (int j = 0; j < patch.height; ++j)
            for (int i = 0; i < patch.width; ++i) {
                const int x = patch.x + i, y = patch.y + j;
                if (x >= cx - 1 && x < cx + 40 && y >= cy - 1 && y < cy + 40)
                    mask[size_t(j) * size_t(patch.width) + size_t(i)] = true;
            }
        return mask;
    }

    std::vector<uint32_t> Read(const ScreenPatch& at) {
        Frames(1);
        return KAV::gRender->ReadBackBuffer(at.x, at.y, at.width, at.height);
    }

    // The pixels of the patch that show frame `frame` of the strip over what is behind,
    // leaving out `skip` and the game cursor.
    KAV::test::PatchMatch Shows(ScreenPatch& patch, const BuiltPicture& strip, int frame, int frames,
                                const std::vector<bool>& skip) {
        patch.drawn = Read(patch);
        std::vector<bool> mask = CursorMask(patch);
        for (size_t i = 0; i < mask.size(); ++i) mask[i] = mask[i] || skip[i];
        return MatchPicture(patch, strip, frame * strip.width / frames, 0, kTolerance, &mask, kReach, false);
    }

    KAV::KC_GUI_BUTTON5* FindButton(const ButtonCase& c) {
        if (std::string(c.window) == "Level") {
            gcControl_ButtonPause* pause = game().gameplay->controls.Pause();
            return pause != nullptr ? pause->button : nullptr;
        }
        KAV::KCWindow* window = Window(c.window);
        if (window == nullptr || window->gui == nullptr) return nullptr;
        KAV::KC_GUI_OBJECT* found = window->gui->root->FindChildById(c.id);
        if (auto* pager = dynamic_cast<KAV::KCGUI_PageNumber*>(found)) return pager->pager->next;
        if (found == nullptr) {
            // A pager's arrows are its own, not in the tree.
            for (KAV::KC_GUI_OBJECT* child : window->gui->root->children)
                if (auto* pager = dynamic_cast<KAV::KCGUI_PageNumber*>(child); pager != nullptr && pager->pager->next->Id() == c.id)
                    return pager->pager->next;
        }
        return dynamic_cast<KAV::KC_GUI_BUTTON5*>(found);
    }

    // The window of the case open and settled.
    void OpenCase(const ButtonCase& c) {
        const std::string window = c.window;
        if (window == "Title") return;
        if (window == "Level") {
            Window("Title")->Hide(true);
            Frames(1);
            // The second level: the first asks about the tutorial first.
            ASSERT_TRUE(game().StartLevel("pack01.02"));
            ASSERT_TRUE(WaitOpen("GP_Start"));
            Click(512, 480);  // the start card's play button
            ASSERT_TRUE(WaitHidden("GP_Start"));
            ASSERT_TRUE(WaitIdle());
            return;
        }
        if (window == "Packs") {
            Click(512, 430);  // the title's play
        } else {
            ASSERT_NE(context().windows.Open(window), nullptr);
        }
        ASSERT_TRUE(WaitOpen(window));
        ASSERT_TRUE(WaitIdle());
    }
};

class ScreenFeedbackButton : public ScreenFeedback, public testing::WithParamInterface<ButtonCase> {};

// Rest, enter and leave, disabled under the pointer, a press dragged off and released
// away (no click), a press released on the button (a click, back to hover): each the
// strip's frame on screen, and hover, pressed and disabled changed from rest as the
// kit's rules say.
TEST_P(ScreenFeedbackButton, TheFaceShowsTheStripsFramesAsThePointerEntersPressesAndLeaves) {
    const ButtonCase& c = GetParam();
    OpenCase(c);
    if (HasFatalFailure()) return;
    KAV::KC_GUI_BUTTON5* button = FindButton(c);
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->textureName, std::string("data/share/image/gui ") + c.strip + ".png");
    const auto strip = KAV::test::ReadBuiltPicture(c.strip);
    ASSERT_TRUE(strip) << c.strip << " not built";
    ASSERT_EQ(strip->width % 5, 0);
    const int w = strip->width / 5, h = strip->height;
    const KAV::KS_TRANSFORM3 at = KAV::GetWorldTransform(*button->transform);
    ScreenPatch patch = PatchAround(at, w, h);
    const int centreX = int(at.posX), centreY = int(at.posY);

    MoveTo(kAwayX, kAwayY);
    button->SetVisible(false);
    patch.behind = Read(patch);
    button->SetVisible(true);

    // At rest: the first frame wherever the caption does not cover it; the covered
    // pixels are left out of every later comparison.
    patch.drawn = Read(patch);
    const std::vector<uint32_t> rest = patch.drawn;
    std::vector<bool> caption(rest.size(), false);
    int face = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            caption[size_t(j) * size_t(w) + size_t(i)] = !PixelMatches(patch, *strip, 0, 0, kTolerance, kReach, i, j, false);
            face += (strip->At(i, j) >> 24) == 0xFF ? 1 : 0;
        }
    const auto atRest = MatchPicture(patch, *strip, 0, 0, kTolerance, nullptr, kReach, false);
    EXPECT_EQ(button->state, KAV::BS_NORMAL);
    EXPECT_GT(atRest.matched, atRest.counted - face / 3) << "the face at rest is not the strip's first frame";

    struct Step {
        const char* what;
        std::function<void()> act;
        int state;
    };
    auto enter = [&] { MoveTo(centreX, centreY); };
    auto leave = [&] { MoveTo(kAwayX, kAwayY); };
    auto press = [&] { PressHere(); };
    auto release = [&] { ReleaseHere(); };
    TakeClicks();
    const Step steps[] = {
        {"entered", enter, KAV::BS_HOVER},
        {"left", leave, KAV::BS_NORMAL},
        {"disabled", [&] { button->SetEnabled(false); }, KAV::BS_DISABLED},
        {"disabled under the pointer", enter, KAV::BS_DISABLED},
        {"enabled away from the pointer", [&] { leave(); button->SetEnabled(true); }, KAV::BS_NORMAL},
        {"entered again", enter, KAV::BS_HOVER},
        {"pressed", press, KAV::BS_PRESSED},
        {"dragged off pressed", leave, KAV::BS_NORMAL},
        {"released away", release, KAV::BS_NORMAL},
        {"entered after the drag", enter, KAV::BS_HOVER},
        {"pressed again", press, KAV::BS_PRESSED},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(button->state, step.state);
        const auto shown = Shows(patch, *strip, step.state, 5, caption);
        // KAVRO_SHOTS=folder keeps a picture of each state for looking at.
        if (const char* folder = std::getenv("KAVRO_SHOTS"))
            Screenshot(std::string(folder) + "/feedback_" + c.window + std::to_string(c.id) + "_" + std::to_string(step.state) + ".png");
        EXPECT_GT(shown.Share(), 0.97) << "not frame " << step.state << " of " << c.strip << ": " << shown.matched
                                       << " of " << shown.counted;
        if (step.state != KAV::BS_NORMAL) {
            // Changed from rest by the rule of its state, and seen to change wherever the
            // rule changes the face by more than the tolerance (8 % toward white leaves a
            // face of near-white cream as it was).
            const std::vector<bool> cursor = CursorMask(patch);
            int counted = 0, kept = 0, visible = 0;
            const int down = step.state == KAV::BS_PRESSED ? 3 : 0;
            for (int j = 0; j + down < h; ++j)
                for (int i = 0; i < w; ++i) {
                    const size_t k = size_t(j) * size_t(w) + size_t(i), moved = k + size_t(down) * size_t(w);
                    if (caption[k] || caption[moved] || cursor[moved]) continue;
                    // Only the face's inside: opaque in both frames, around the pixel too.
                    bool inside = true;
                    for (int dj = -kReach; dj <= kReach; ++dj)
                        for (int di = -kReach; di <= kReach; ++di) {
                            const int x = std::clamp(i + di, 0, w - 1), y = std::clamp(j + dj, 0, h - 1);
                            inside = inside && (strip->At(x, y) >> 24) == 0xFF &&
                                     (strip->At(step.state * w + x, std::min(y + down, h - 1)) >> 24) != 0;
                        }
                    if (!inside) continue;
                    ++counted;
                    const uint32_t expected = step.state == KAV::BS_HOVER     ? Lighter(rest[k])
                                              : step.state == KAV::BS_PRESSED ? Darker(rest[k])
                                                                              : Over(GreyHalf(rest[k]), patch.behind[k]);
                    kept += ChannelDistance(expected, patch.drawn[moved]) <= 4 ? 1 : 0;
                    visible += ChannelDistance(expected, rest[moved]) > 2 * kTolerance ? 1 : 0;
                }
            EXPECT_GT(counted, face / 3);
            if (visible > counted / 2) {
                const auto asRest = Shows(patch, *strip, KAV::BS_NORMAL, 5, caption);
                EXPECT_LT(asRest.Share(), 0.7) << "looks as at rest";
            }
            EXPECT_GT(kept, counted * 9 / 10) << "the face is not changed as the rule of its state says: " << kept
                                              << " of " << counted;
        }
    }
    EXPECT_TRUE(TakeClicks().empty()) << "a press dragged off and released away clicked";
    // Released on the button: it clicks and is no longer pressed (hover; rest where the
    // click at once opened a window over it that takes the pointer; disabled where it
    // turned the last page).
    release();
    EXPECT_NE(button->state, KAV::BS_PRESSED) << "released";
    if (c.click != nullptr) {
        const std::vector<std::string> clicks = TakeClicks();
        EXPECT_NE(std::find(clicks.begin(), clicks.end(), c.click), clicks.end()) << c.click << " did not click";
    } else {
        EXPECT_TRUE(WaitOpen("GP_Menu")) << "the pause button did not click";
    }
}

const ButtonCase kButtons[] = {
    {"Title", 1, "button_strip", "coral", "Title.1"},
    {"Title", 2, "button_teal_strip", "teal", "Title.2"},
    {"Title", 3, "button_cream_strip", "cream", "Title.3"},
    {"Options", 3, "button_strip", "coral", "Options.3"},
    {"Options", 5, "button_teal_strip", "teal", "Options.5"},
    {"Options", 4, "button_cream_strip", "cream", "Options.4"},
    {"Players", 9, "button_cream_strip", "cream", "Players.9"},
    // The pager reports its arrows' clicks as its own.
    {"Packs", 32, "arrow_next_strip", "round icon", "Packs.30"},
    {"Level", 1, "ctl_pause", "round icon", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ScreenFeedbackButton, testing::ValuesIn(kButtons),
                         [](const testing::TestParamInfo<ButtonCase>& info) {
                             std::string name = std::string(info.param.window) + std::to_string(info.param.id);
                             return name;
                         });


// ---- Check boxes, the tool switch, list rows, cards ----

// Frame `topFrame` of a strip drawn over its frame `bottomFrame` (alone for -1), both with
// their own see-through parts.
BuiltPicture Layered(const BuiltPicture& strip, int topFrame, int bottomFrame, int frames) {
    BuiltPicture out;
    out.width = strip.width / frames;
    out.height = strip.height;
    out.argb.resize(size_t(out.width) * size_t(out.height));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const uint32_t t = topFrame >= 0 ? strip.At(topFrame * out.width + x, y) : 0u;
            const uint32_t b = strip.At(bottomFrame * out.width + x, y);
            const double at = double(t >> 24) / 255.0, ab = double(b >> 24) / 255.0;
            const double a = at + ab * (1.0 - at);
            uint32_t pixel = uint32_t(std::lround(a * 255.0)) << 24;
            for (int shift : {16, 8, 0}) {
                const double c = a > 0.0 ? (Channel(t, shift) * at + Channel(b, shift) * ab * (1.0 - at)) / a : 0.0;
                pixel |= uint32_t(std::lround(c)) << shift;
            }
            out.argb[size_t(y) * size_t(out.width) + size_t(x)] = pixel;
        }
    return out;
}

// The options' game cursor box, checked (the profile's cursor is on): hovered, pressed and
// released it is unchecked, then checked again the same way; each state is its frame of the
// strip (the mark drawn over the box when checked), entering and leaving in both states.
TEST_F(ScreenFeedback, TheCheckBoxShowsEachStateItsFrameCheckedAndUnchecked) {
    ASSERT_NE(context().windows.Open("Options"), nullptr);
    ASSERT_TRUE(WaitOpen("Options"));
    ASSERT_TRUE(WaitIdle());
    auto* box = dynamic_cast<KAV::KC_GUI_CHECKBOX5*>(Window("Options")->gui->root->FindChildById(8));
    ASSERT_NE(box, nullptr);
    const auto strip = KAV::test::ReadBuiltPicture("checkbox_strip");
    ASSERT_TRUE(strip);
    const int w = strip->width / 5, h = strip->height;
    const KAV::KS_TRANSFORM3 at = KAV::GetWorldTransform(*box->transform);
    ScreenPatch patch = PatchAround(at, w, h);
    // The pointer on the box's lower right, so the game cursor covers little of it.
    const int overX = int(at.posX) + w / 2 - 8, overY = int(at.posY) + h / 2 - 8;
    MoveTo(kAwayX, kAwayY);
    box->SetVisible(false);
    patch.behind = Read(patch);
    box->SetVisible(true);
    ASSERT_TRUE(box->IsChecked());

    // Filtering darkens the mark's see-through edge over the white box: its edge is left out.
    const BuiltPicture mark = Layered(*strip, -1, 3, 5);
    std::vector<bool> markEdge(size_t(w) * size_t(h), false);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) markEdge[size_t(j) * size_t(w) + size_t(i)] = KAV::test::OnEdge(mark, 0, 0, kReach, i, j);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool checked;
        int frame;  // of the box under the mark
    };
    auto enter = [&] { MoveTo(overX, overY); };
    auto leave = [&] { MoveTo(kAwayX, kAwayY); };
    auto press = [&] { PressHere(); };
    auto release = [&] { ReleaseHere(); };
    const Step steps[] = {
        {"checked at rest", [] {}, true, 0},
        {"checked, entered", enter, true, 1},
        {"checked, left", leave, true, 0},
        {"checked, entered again", enter, true, 1},
        {"checked, pressed", press, true, 2},
        {"released: unchecked", release, false, 1},
        {"unchecked, left", leave, false, 0},
        {"unchecked, entered", enter, false, 1},
        {"unchecked, pressed", press, false, 2},
        {"released: checked", release, true, 1},
        {"checked again, left", leave, true, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(box->IsChecked(), step.checked);
        EXPECT_EQ(context().players.currentPlayer->gameCursor, step.checked) << "the box is the cursor's";
        const BuiltPicture face = step.checked ? Layered(*strip, 3, step.frame, 5) : Layered(*strip, -1, step.frame, 5);
        const auto shown = Shows(patch, face, 0, 1, markEdge);
        EXPECT_GT(shown.Share(), 0.97) << "not frame " << step.frame << (step.checked ? " with the mark" : "") << ": "
                                       << shown.matched << " of " << shown.counted;
        // The coral mark is there only when checked.
        int coral = 0;
        for (uint32_t p : patch.drawn) coral += ChannelDistance(p, 0xFFFF8A5B) <= 12 ? 1 : 0;
        if (step.checked) {
            EXPECT_GT(coral, 20) << "no mark";
        } else {
            EXPECT_EQ(coral, 0) << "a mark on the unchecked box";
        }
    }
}

// The tool switch beside the board: its knob rings the fill square while checked and the
// cross once clicked, and back again.
TEST_F(ScreenFeedback, TheToolSwitchsKnobRingsTheToolInUseBothWays) {
    Window("Title")->Hide(true);
    Frames(1);
    ASSERT_TRUE(game().StartLevel("pack01.02"));
    ASSERT_TRUE(WaitOpen("GP_Start"));
    Click(512, 480);
    ASSERT_TRUE(WaitHidden("GP_Start"));
    ASSERT_TRUE(WaitIdle());
    gcControl_CheckMode* mode = game().gameplay->controls.CheckMode();
    ASSERT_NE(mode, nullptr);
    auto* knobSwitch = dynamic_cast<KAV::KC_GUI_CHECKBOX_IOS*>(mode->checkBox);
    ASSERT_NE(knobSwitch, nullptr);
    const KAV::KS_TRANSFORM3 at = KAV::GetWorldTransform(*knobSwitch->transform);
    const int fillX = int(at.posX + knobSwitch->checkedX), crossX = int(at.posX + knobSwitch->uncheckedX);
    ASSERT_LT(fillX, crossX);
    // The knob's cream ring around an end of the track.
    auto ringAt = [&](int x) {
        int cream = 0;
        for (uint32_t p : KAV::gRender->ReadBackBuffer(x - 24, int(at.posY) - 24, 48, 48))
            cream += ChannelDistance(p, 0xFFFFF7EC) < 16 ? 1 : 0;
        return cream;
    };
    MoveTo(kAwayX, kAwayY);
    Frames(1);
    for (const bool checked : {true, false, true}) {
        SCOPED_TRACE(checked ? "fill" : "cross");
        EXPECT_EQ(knobSwitch->IsChecked(), checked);
        EXPECT_GT(ringAt(checked ? fillX : crossX), 120) << "no knob at the tool in use";
        EXPECT_LT(ringAt(checked ? crossX : fillX), 20) << "a knob at the other end";
        // Reached from beside it, clicked, and the pointer taken away while the knob glides.
        MoveTo(int(at.posX), int(at.posY) + 40);
        Click(int(at.posX), int(at.posY));
        MoveTo(kAwayX, kAwayY);
        for (int i = 0; i < 120 && !knobSwitch->idle; ++i) Frames(1);
        ASSERT_TRUE(knobSwitch->idle);
        Frames(1);
    }
}

// The player list highlights the selected row only, moved by a click on another row and
// back.
TEST_F(ScreenFeedback, TheListHighlightsTheSelectedRowAndFollowsTheSelection) {
    for (const wchar_t* name : {L"Ann", L"Bob", L"Cid"}) ASSERT_NE(game().CreatePlayer(name), nullptr);
    ASSERT_NE(context().windows.Open("Players"), nullptr);
    ASSERT_TRUE(WaitOpen("Players"));
    ASSERT_TRUE(WaitIdle());
    auto* players = dynamic_cast<gcWindow_Players*>(Window("Players"));
    ASSERT_NE(players, nullptr);
    ASSERT_NE(players->list, nullptr);
    ASSERT_EQ(players->list->lines.size(), 4u);
    constexpr int kRowX = 512, kFirstRowY = 191, kRowHeight = 42, kBarX = kRowX + 170;
    constexpr uint32_t kTeal = 0xFF3FB8AF;
    for (const int row : {0, 2, 3, 0}) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        MoveTo(kRowX - 100, kFirstRowY + row * kRowHeight + 30);
        Click(kRowX - 100, kFirstRowY + row * kRowHeight);
        MoveTo(kAwayX, kAwayY);
        Frames(1);
        EXPECT_EQ(players->list->selected, row);
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ(ChannelDistance(Pixel(kBarX, kFirstRowY + other * kRowHeight), kTeal) <= 6, other == row)
                << "the highlight on row " << other;
    }
}

// Pack and level cards have no hover look: the pointer on a card, held there past the
// hover re-test, and taken off again leaves every pixel of it as it was (but for the game
// cursor's own).
TEST_F(ScreenFeedback, PackAndLevelCardsDoNotChangeUnderThePointer) {
    struct Card {
        const char* window;
        int x, y;
    };
    Click(512, 430);  // play: the packs
    ASSERT_TRUE(WaitOpen("Packs"));
    ASSERT_TRUE(WaitIdle());
    for (const Card card : {Card{"Packs", 384, 324}, Card{"Packs", 632, 324}, Card{"Levels", 371, 168},
                            Card{"Levels", 545, 168}}) {
        SCOPED_TRACE(testing::Message() << card.window << " card at " << card.x << ", " << card.y);
        if (!IsOpen(card.window)) {
            Click(384, 324);  // the first pack's levels
            ASSERT_TRUE(WaitOpen(card.window));
            ASSERT_TRUE(WaitIdle());
        }
        ScreenPatch patch;
        patch.x = card.x - 80;
        patch.y = card.y - 80;
        patch.width = patch.height = 160;
        MoveTo(kAwayX, kAwayY);
        patch.behind = Read(patch);
        for (const bool over : {true, false}) {
            if (over) {
                MoveTo(card.x, card.y + 30);
                MoveTo(card.x, card.y);
                Frames(12);
            } else {
                MoveTo(kAwayX, kAwayY);
                Frames(12);
            }
            patch.drawn = Read(patch);
            const std::vector<bool> cursor = CursorMask(patch);
            int changed = 0;
            for (size_t i = 0; i < patch.drawn.size(); ++i)
                changed += !cursor[i] && patch.drawn[i] != patch.behind[i] ? 1 : 0;
            EXPECT_EQ(changed, 0) << (over ? "changed under the pointer" : "changed after the pointer left");
        }
    }
}

}  // namespace
