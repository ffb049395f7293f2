// The title, its greeting line, the name entry and the player list in the whole game,
// driven by real pointer and key events and read back from the drawn frame.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/data/Player.h"
#include "engine/gui/Button5.h"
#include "engine/gui/LineBox.h"
#include "engine/gui/ListBox.h"
#include "engine/render/Font.h"
#include "engine/render/Render.h"
#include "engine/windows/WindowEditbox.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/screens/WindowConfirmEx.h"
#include "game/screens/WindowPlayers.h"
#include "game/screens/WindowTitleTop.h"
#include "support/OnePlayer.h"
#include "support/RenderFixture.h"
#include "support/ScreenFixture.h"

namespace {

using KAV::test::ScreenFixture;

constexpr int kPlayX = 512, kPlayY = 430;
// The name entry's OK button, beside its caption.
constexpr int kOkX = 322, kOkY = 450;
// The player list's buttons (new, delete, choose, back) and its first row.
constexpr int kNewX = 392, kNewY = 560;
constexpr int kDeleteX = 632, kDeleteY = 560;
constexpr int kChooseX = 392, kChooseY = 632;
constexpr int kRowX = 512, kFirstRowY = 191, kRowHeight = 42;
// The delete question's yes button (the window sits at the middle of the screen).
constexpr int kYesX = 392, kYesY = 464;
// Colours of the content: the greeting line's highlight and normal colour, the ink.
constexpr uint32_t kHighlight = 0xFFFFD166;
constexpr uint32_t kLineColour = 0xFFC9D3EA;
constexpr uint32_t kGreetingColour = 0xFFFFF7EC;
constexpr uint32_t kInk = 0xFF2B2D42;
constexpr uint32_t kCream = 0xFFFFF7EC;

// Pixels of the last frame in the rectangle within `tolerance` of the colour.
int CountNear(int x, int y, int w, int h, uint32_t colour, int tolerance) {
    if (KAV::gRender == nullptr || !KAV::gRender->FrameOpen()) return -1;
    int count = 0;
    for (uint32_t p : KAV::gRender->ReadBackBuffer(x, y, w, h)) {
        bool near = true;
        for (int shift : {16, 8, 0})
            near = near && std::abs(int((p >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= tolerance;
        count += near ? 1 : 0;
    }
    return count;
}

// A button face's pixel beside its caption: teal or coral when normal, grey (frame 4 of
// every strip, over the cream panel) when disabled.
bool LooksDisabled(uint32_t p) {
    const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
    return std::max({r, g, b}) - std::min({r, g, b}) < 45;
}

class TitlePlayers : public ScreenFixture {
protected:
    gcWindow_TitleTop& Top() {
        auto* top = dynamic_cast<gcWindow_TitleTop*>(Window("Title_Top"));
        EXPECT_NE(top, nullptr);
        return *top;
    }
    gcWindow_Players& Players() {
        auto* players = dynamic_cast<gcWindow_Players*>(Window("Players"));
        EXPECT_NE(players, nullptr);
        return *players;
    }
    KAV::KCWindow_Editbox& Entry() {
        auto* entry = dynamic_cast<KAV::KCWindow_Editbox*>(Window("Players_EditBox"));
        EXPECT_NE(entry, nullptr);
        return *entry;
    }
    // The profiles file as saved: the current name and every name in order.
    std::pair<std::string, std::vector<std::string>> Saved() {
        pugi::xml_document document;
        document.load_string(saves().Read(KAV::test::kProfilesFile).c_str());
        std::vector<std::string> names;
        for (pugi::xml_node player : document.child("Players").children("player"))
            names.push_back(player.attribute("name").value());
        return {document.child("Players").attribute("current").value(), names};
    }
    // The title up and settled.
    void StartAtTitle() {
        Start();
        ASSERT_TRUE(WaitOpen("Title"));
        ASSERT_TRUE(WaitOpen("Title_Top"));
        ASSERT_TRUE(WaitIdle());
    }
    // The greeting row's pixels, for telling two greetings apart.
    std::vector<uint32_t> GreetingRow() {
        const int y = int(Top().AnchorY() + Top().shift.y);
        return KAV::gRender->ReadBackBuffer(300, y - 14, 424, 28);
    }
    void MakePlayers(const std::vector<std::wstring>& names) {
        for (const std::wstring& name : names) ASSERT_NE(game().CreatePlayer(name), nullptr);
    }
    // The player list opened over the title and settled.
    void OpenPlayers() {
        ASSERT_NE(context().windows.Open("Players"), nullptr);
        ASSERT_TRUE(WaitOpen("Players"));
        ASSERT_TRUE(WaitIdle());
    }
};

TEST_F(TitlePlayers, AFirstStartAsksTheNameAtPlayAndGreetsThePlayerAfterARestart) {
    StartAtTitle();
    EXPECT_EQ(context().players.currentPlayer, nullptr);
    EXPECT_TRUE(context().players.Players().empty());
    EXPECT_EQ(Top().GreetingLine(), context().strings.Get("label_hello_player"));
    const std::vector<uint32_t> nobody = GreetingRow();
    EXPECT_GT(CountNear(300, int(Top().AnchorY() + Top().shift.y) - 14, 424, 28, kGreetingColour, 8), 20)
        << "no greeting drawn";

    Click(kPlayX, kPlayY);
    ASSERT_TRUE(WaitOpen("Players_EditBox"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Entry().lineBox->maxLength, gcWindow_Players::kMaxName) << "the entry file's own limit";
    Type("Anna");
    EXPECT_EQ(Entry().lineBox->GetText(), L"Anna");
    EXPECT_EQ(Entry().okButton->state, KAV::BS_NORMAL);
    Click(kOkX, kOkY);
    ASSERT_TRUE(WaitOpen("Packs"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(IsOpen("Title"));
    EXPECT_FALSE(IsOpen("Title_Top"));
    // The first pack's open card face is drawn where the title's buttons were.
    EXPECT_TRUE(KAV::test::ColorNear(Pixel(384 - 80, 324 + 60), kCream, 6));
    ASSERT_NE(context().players.currentPlayer, nullptr);
    EXPECT_EQ(context().players.currentPlayer->name, L"Anna");
    const auto saved = Saved();
    EXPECT_EQ(saved.first, "Anna");
    EXPECT_EQ(saved.second, std::vector<std::string>{"Anna"});

    Restart();
    ASSERT_TRUE(WaitOpen("Title"));
    ASSERT_TRUE(WaitOpen("Title_Top"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Top().GreetingLine(), L"Hello, Anna!");
    EXPECT_NE(GreetingRow(), nobody) << "the greeting row looks as it did without a player";
    EXPECT_GT(CountNear(300, int(Top().AnchorY() + Top().shift.y) - 14, 424, 28, kGreetingColour, 8), 20);
}

// The change-player line counts as under the pointer strictly inside its truncated bounds:
// X = anchor x + shift x, Y = anchor y + shift y + 0.7 x half the medium line height,
// from int(X - half width) to int(X + half width) across and from int(Y - half height) to
// int(Y + half height + the big line height) down, both ends left out.
TEST_F(TitlePlayers, TheChangePlayerLineLightsStrictlyInsideItsTruncatedBoundsAndGoesOutWithTheActivity) {
    StartAtTitle();
    gcWindow_TitleTop& top = Top();
    ASSERT_NE(top.mediumStyle.font, nullptr);
    ASSERT_NE(top.bigStyle.font, nullptr);
    ASSERT_GT(top.halfWidth, 0.0f);
    const float shipped = top.shift.y;
    struct Shift {
        float x, y;
    };
    for (const Shift s : {Shift{0.0f, shipped}, Shift{0.6f, shipped - 0.4f}, Shift{-0.5f, shipped + 0.75f},
                          Shift{10.25f, shipped - 3.5f}}) {
        SCOPED_TRACE(testing::Message() << "shift " << s.x << " " << s.y);
        top.shift = {s.x, s.y};
        const double x = double(top.AnchorX()) + s.x;
        const double y = double(top.AnchorY()) + s.y + 0.7 * double(top.halfHeight);
        const int left = int(std::trunc(x - top.halfWidth)), right = int(std::trunc(x + top.halfWidth));
        const int upper = int(std::trunc(y - top.halfHeight));
        const int lower = int(std::trunc(y + top.halfHeight + double(top.bigStyle.font->lineHeight)));
        const int midX = (left + right) / 2, midY = (upper + lower) / 2;
        struct Point {
            int x, y;
            bool over;
        };
        for (const Point p : {Point{midX, midY, true}, Point{left, midY, false}, Point{left + 1, midY, true},
                              Point{right, midY, false}, Point{right - 1, midY, true}, Point{midX, upper, false},
                              Point{midX, upper + 1, true}, Point{midX, lower, false}, Point{midX, lower - 1, true},
                              Point{left - 40, upper - 30, false}}) {
            SCOPED_TRACE(testing::Message() << "pointer at " << p.x << ", " << p.y);
            MoveTo(p.x, p.y);
            EXPECT_EQ(top.Highlighted(), p.over);
            EXPECT_EQ(top.currentColor, p.over ? top.highlightColor : top.normalColor);
        }
    }
    top.shift = {0.0f, shipped};

    // The line is drawn in the colour it has: lit under the pointer, plain elsewhere.
    const int lineY = int(top.AnchorY() + shipped) + int(top.bigStyle.font->lineHeight);
    const int halfW = int(top.halfWidth);
    MoveTo(int(top.AnchorX()), lineY);
    ASSERT_TRUE(top.Highlighted());
    Frames(1);
    EXPECT_GT(CountNear(512 - halfW, lineY - 12, 2 * halfW, 24, kHighlight, 10), 20) << "not lit under the pointer";
    EXPECT_EQ(CountNear(512 - halfW, lineY - 12, 2 * halfW, 24, kLineColour, 10), 0);
    MoveTo(100, 700);
    Frames(1);
    EXPECT_EQ(CountNear(512 - halfW, lineY - 12, 2 * halfW, 24, kHighlight, 10), 0) << "still lit";
    EXPECT_GT(CountNear(512 - halfW, lineY - 12, 2 * halfW, 24, kLineColour, 10), 20);

    // A modal window over the title takes the activity: the lit line goes out though the
    // pointer stays on it, and a click there then does not change the player.
    MoveTo(int(top.AnchorX()), lineY);
    ASSERT_TRUE(top.Highlighted());
    ASSERT_NE(context().windows.Open("Confirm_Exit"), nullptr);
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(top.Highlighted());
    EXPECT_EQ(top.currentColor, top.normalColor);
    EXPECT_EQ(CountNear(512 - halfW, lineY - 12, 2 * halfW, 24, kHighlight, 10), 0);
    Click(int(top.AnchorX()), lineY);
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(IsOpen("Players_EditBox"));
    EXPECT_FALSE(IsOpen("Players"));
}

// A left click on the lit line opens the name entry without a player and the player list
// with one; elsewhere it does nothing.
TEST_F(TitlePlayers, AClickOnTheLitLineAsksANameWithoutAPlayerAndOpensTheListWithOne) {
    StartAtTitle();
    gcWindow_TitleTop& top = Top();
    const int lineX = int(top.AnchorX());
    const int lineY = int(top.AnchorY() + top.shift.y) + int(top.bigStyle.font->lineHeight);
    Click(lineX, lineY - 100);
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(IsOpen("Players_EditBox"));
    EXPECT_FALSE(IsOpen("Players"));

    Click(lineX, lineY);
    ASSERT_TRUE(WaitOpen("Players_EditBox"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(IsOpen("Players"));
    Type("Bo");
    Click(kOkX, kOkY);
    // The name made the current player, then the list opens with it selected.
    ASSERT_TRUE(WaitOpen("Players"));
    ASSERT_TRUE(WaitIdle());
    ASSERT_NE(context().players.currentPlayer, nullptr);
    EXPECT_EQ(context().players.currentPlayer->name, L"Bo");
    ASSERT_NE(Players().list->GetSelectedText(), nullptr);
    EXPECT_EQ(*Players().list->GetSelectedText(), L"Bo");
    EXPECT_EQ(Saved().first, "Bo");

    // Back: the list goes, the title stays, greeting the new player.
    Click(632, kChooseY);
    ASSERT_TRUE(WaitHidden("Players"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(IsOpen("Title"));
    EXPECT_EQ(top.GreetingLine(), L"Hello, Bo!");
    Click(lineX, lineY);
    ASSERT_TRUE(WaitOpen("Players"));
    EXPECT_FALSE(IsOpen("Players_EditBox")) << "with a player the list opens at once";
}

// The list holds the players in the manager's order up to its eight rows; the new button
// is disabled from the eighth on, the delete button whenever nothing is selected (frame 4
// of their strips, read in pixels).
TEST_F(TitlePlayers, TheListFillsUpToItsRowsAndItsButtonsFollowTheListAndTheSelection) {
    struct Case {
        std::vector<std::wstring> players;
        int current;  // index, -1 for none
        std::vector<std::wstring> lines;
        const wchar_t* selected;  // null for none
        bool newEnabled;
    };
    const std::vector<std::wstring> nine = {L"A1", L"A2", L"A3", L"A4", L"A5", L"A6", L"A7", L"A8", L"A9"};
    const std::vector<std::wstring> eight(nine.begin(), nine.begin() + 8);
    const Case cases[] = {
        {{}, -1, {}, nullptr, true},
        {{L"Ann", L"Bob", L"Cid"}, 1, {L"Ann", L"Bob", L"Cid"}, L"Bob", true},
        {{L"Ann", L"Bob"}, -1, {L"Ann", L"Bob"}, L"Ann", true},
        {std::vector<std::wstring>(nine.begin(), nine.begin() + 7), 6,
         std::vector<std::wstring>(nine.begin(), nine.begin() + 7), L"A7", true},
        {eight, 0, eight, L"A1", false},
        {nine, 2, eight, L"A3", false},
    };
    StartAtTitle();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players.size() << " players, current " << c.current);
        for (const std::wstring& name : context().players.GetPlayerNames()) context().players.RemovePlayer(name);
        MakePlayers(c.players);
        context().players.currentPlayer = nullptr;
        if (c.current >= 0) context().players.SelectPlayer(c.players[size_t(c.current)]);
        OpenPlayers();
        gcWindow_Players& players = Players();
        ASSERT_NE(players.list, nullptr);
        EXPECT_EQ(players.list->maximumRows, 8u);
        EXPECT_EQ(players.list->lines, c.lines);
        const std::wstring* selected = players.list->GetSelectedText();
        EXPECT_EQ(selected != nullptr ? *selected : L"(none)", c.selected != nullptr ? c.selected : L"(none)");
        EXPECT_EQ(players.newButton->state, c.newEnabled ? KAV::BS_NORMAL : KAV::BS_DISABLED);
        EXPECT_EQ(players.deleteButton->state, c.selected != nullptr ? KAV::BS_NORMAL : KAV::BS_DISABLED);
        Frames(1);
        EXPECT_EQ(LooksDisabled(Pixel(kNewX - 80, kNewY + 10)), !c.newEnabled);
        EXPECT_EQ(LooksDisabled(Pixel(kDeleteX - 80, kDeleteY + 10)), c.selected == nullptr);
        // The selected row's bar is drawn (teal) on its row.
        if (c.selected != nullptr) {
            const int row = int(std::find(c.lines.begin(), c.lines.end(), c.selected) - c.lines.begin());
            EXPECT_TRUE(KAV::test::ColorNear(Pixel(kRowX + 170, kFirstRowY + row * kRowHeight), 0xFF3FB8AF, 6));
        }
        players.Hide(true);
        ASSERT_TRUE(WaitIdle());
    }
}

// Deleting asks first, naming the player in the question; yes removes the player (the
// current one leaves no current player and the first line selected), saved at once.
TEST_F(TitlePlayers, DeletingTheCurrentPlayerAsksNamingItAndLeavesNoneCurrentAndTheFirstLineSelected) {
    StartAtTitle();
    MakePlayers({L"Ann", L"Bob", L"Cid"});
    ASSERT_TRUE(context().players.SelectPlayer(L"Bob"));
    game().SaveAll();
    OpenPlayers();
    gcWindow_Players& players = Players();
    ASSERT_EQ(*players.list->GetSelectedText(), L"Bob");

    Click(kDeleteX, kDeleteY);
    ASSERT_TRUE(WaitOpen("Players_Confirm_Del"));
    ASSERT_TRUE(WaitIdle());
    auto* question = dynamic_cast<gcWindow_ConfirmEx*>(Window("Players_Confirm_Del"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->extraText, L"Bob");
    ASSERT_NE(question->font, nullptr) << "\"medium\" is a listed font";
    // The name is drawn in ink at the middle of the screen, between question and buttons.
    EXPECT_GT(CountNear(412, 364, 200, 40, kInk, 12), 20) << "no name drawn";
    question->SetExtraText(L"");
    Frames(1);
    EXPECT_EQ(CountNear(412, 364, 200, 40, kInk, 12), 0) << "an empty extra text draws nothing";
    question->SetExtraText(L"Bob");

    Click(kYesX, kYesY);
    ASSERT_TRUE(WaitHidden("Players_Confirm_Del"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(context().players.FindPlayer(L"Bob"), nullptr);
    EXPECT_EQ(context().players.currentPlayer, nullptr);
    EXPECT_EQ(players.list->lines, (std::vector<std::wstring>{L"Ann", L"Cid"}));
    ASSERT_NE(players.list->GetSelectedText(), nullptr);
    EXPECT_EQ(*players.list->GetSelectedText(), L"Ann");
    EXPECT_EQ(players.deleteButton->state, KAV::BS_NORMAL);
    EXPECT_EQ(Saved().second, (std::vector<std::string>{"Ann", "Cid"}));
    EXPECT_EQ(Saved().first, "");
    EXPECT_EQ(Top().GreetingLine(), context().strings.Get("label_hello_player")) << "the greeting names nobody";

    // No: nothing goes.
    Click(kDeleteX, kDeleteY);
    ASSERT_TRUE(WaitOpen("Players_Confirm_Del"));
    ASSERT_TRUE(WaitIdle());
    Click(632, 464);
    ASSERT_TRUE(WaitHidden("Players_Confirm_Del"));
    EXPECT_EQ(players.list->lines, (std::vector<std::wstring>{L"Ann", L"Cid"}));

    // Choose: the selected line becomes current and the list goes.
    Click(kRowX, kFirstRowY + kRowHeight);
    Frames(1);
    ASSERT_EQ(*players.list->GetSelectedText(), L"Cid");
    Click(kChooseX, kChooseY);
    ASSERT_TRUE(WaitHidden("Players"));
    ASSERT_TRUE(WaitIdle());
    ASSERT_NE(context().players.currentPlayer, nullptr);
    EXPECT_EQ(context().players.currentPlayer->name, L"Cid");
    EXPECT_TRUE(IsOpen("Title"));
    EXPECT_EQ(Top().GreetingLine(), L"Hello, Cid!");
}

// The new button's entry takes at most 20 characters and accepts only free, allowed
// names; OK adds the player, selects it and saves it.
TEST_F(TitlePlayers, TheNewPlayersEntryAcceptsOnlyFreeAllowedNamesOfAtMostTwentyCharacters) {
    StartAtTitle();
    MakePlayers({L"Ann"});
    OpenPlayers();
    Click(kNewX, kNewY);
    ASSERT_TRUE(WaitOpen("Players_EditBox"));
    ASSERT_TRUE(WaitIdle());
    KAV::KCWindow_Editbox& entry = Entry();
    EXPECT_EQ(entry.lineBox->maxLength, 20u);
    Type("ann");
    EXPECT_EQ(entry.okButton->state, KAV::BS_NORMAL) << "names differ by case";
    PressKey(SDL_SCANCODE_BACKSPACE);
    PressKey(SDL_SCANCODE_BACKSPACE);
    PressKey(SDL_SCANCODE_BACKSPACE);
    Type("Ann");
    EXPECT_EQ(entry.okButton->state, KAV::BS_DISABLED) << "a taken name";
    Frames(1);
    EXPECT_TRUE(LooksDisabled(Pixel(kOkX, kOkY + 10)));

    // Pasted texts skip the typing filter; the validator still refuses them.
    struct Pasted {
        const wchar_t* text;
        bool ok;
    };
    for (const Pasted p : {Pasted{L"%%%", false}, Pasted{L"  ", false}, Pasted{L"\t\t", false},
                           Pasted{L"Ann Lee", false}, Pasted{L"ABCDEFGHIJKLMNOPQRST", true},
                           Pasted{L"Zoe", true}}) {
        SCOPED_TRACE(testing::Message() << "pasted length " << std::wstring(p.text).size());
        entry.lineBox->SetText(p.text);
        ASSERT_EQ(entry.lineBox->GetText(), p.text);
        PressKey(SDL_SCANCODE_LEFT);  // the release checks the text
        EXPECT_EQ(entry.okButton->state, p.ok ? KAV::BS_NORMAL : KAV::BS_DISABLED);
    }
    // Over the limit the box keeps what it had.
    entry.lineBox->SetText(L"ABCDEFGHIJKLMNOPQRSTU");
    EXPECT_EQ(entry.lineBox->GetText(), L"Zoe");

    Click(kOkX, kOkY);
    ASSERT_TRUE(WaitHidden("Players_EditBox"));
    ASSERT_TRUE(WaitIdle());
    gcWindow_Players& players = Players();
    EXPECT_EQ(players.list->lines, (std::vector<std::wstring>{L"Ann", L"Zoe"}));
    EXPECT_EQ(*players.list->GetSelectedText(), L"Zoe");
    EXPECT_EQ(Saved().second, (std::vector<std::string>{"Ann", "Zoe"}));
}

// The validator every entry installs, and the callbacks that make a player from an
// accepted entry: names of 1 to 20 characters, none forbidden, not only blanks, free.
TEST_F(TitlePlayers, NamesAreFreeOnlyWhenAllowedAndTakenByNoPlayerExactly) {
    StartAtTitle();
    MakePlayers({L"Ann"});
    struct Case {
        std::wstring name;
        bool free;
    };
    const Case cases[] = {
        {L"", false},           {L"Ann", false},        {L"ann", true},
        {L"Anna", true},        {std::wstring(20, L'x'), true}, {std::wstring(21, L'x'), false},
        {L"   ", false},        {L"\t", false},         {L"%s", false},
        {L"Ann.", false},       {L"Ёжик", true},        {L"a b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.name.size());
        EXPECT_EQ(gcWindow_Players::IsNameFree(0, c.name), c.free);
        // A callback handed a refused name (the entry's OK forced) makes nobody.
        const size_t before = context().players.Players().size();
        const bool made = gcWindow_Players::CreateCurrentPlayer(c.name);
        EXPECT_EQ(made, c.free);
        EXPECT_EQ(context().players.Players().size(), before + (c.free ? 1u : 0u));
    }
}

// The greeting template is data: a template without "%s" or with a "%d" prints its own
// text, and a name holding "%" prints as it stands.
TEST_F(TitlePlayers, TheGreetingTemplatePrintsItsOwnTextForMissingOrMistypedConversions) {
    StartAtTitle();
    gcWindow_TitleTop& top = Top();
    struct Case {
        const wchar_t* greeting;
        const wchar_t* name;
        const wchar_t* line;
    };
    for (const Case c : {Case{L"Hello, %s!", L"Anna", L"Hello, Anna!"}, Case{L"Welcome back", L"Anna", L"Welcome back"},
                         Case{L"Player %d", L"Anna", L"Player %d"}, Case{L"%s %s", L"Anna", L"Anna "},
                         Case{L"Hi, %s", L"50%s", L"Hi, 50%s"}, Case{L"Hi, %s", L"%d%%", L"Hi, %d%%"}}) {
        top.greeting = c.greeting;
        top.playerName = c.name;
        EXPECT_EQ(top.GreetingLine(), c.line);
        Frames(1);
        EXPECT_GT(CountNear(300, int(top.AnchorY() + top.shift.y) - 14, 424, 28, kGreetingColour, 8), 20)
            << "nothing drawn for the template";
    }
}

}  // namespace
