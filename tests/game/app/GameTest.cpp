// The game object over a real window manager and real input: command routing, the
// purchase gate on input and on the frame, and how players are made and applied.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/objects/MessageBus.h"
#include "engine/objects/PropertyMap.h"
#include "engine/runtime/Delegates.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/windows/Window.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "support/GuiFixture.h"

namespace KAV::test {
namespace {

// The tests drive a gcGame on a gcContext through its own calls and through pushed mouse input.
// The fixture writes window files, loads them, and routes the engine's key and mouse delegates to
// the game by way of one static pointer. Frames then updates the game and runs the input step, and
// the results are read from the open window list, the collected event strings and listeners on the
// bus. The configuration is one shared instance, so it is saved before a test and put back after
// it.
const std::vector<uint32_t> kButtonFrames = {0xFF00FF00, 0xFF00C000, 0xFF008000, 0xFF004000, 0xFF002000};

// A momentary window at the origin with one 40 x 20 button centred on (100, 100).
std::string PanelWindow(const std::string& name) {
    // The window name and the button ID come back in the click event: a click at (100, 100) on the
    // window "Panel" is reported as "click.Panel.3".
    return "<w _type='G_WINDOW_SIMPLE' _name='" + name +
           "' _typeOpen='SH_MOMENTAL' _typeClose='SH_MOMENTAL' _typePos='POS_IN_PIX' _position='0 0'>"
           "<GUI><BUTTON5 ID='3' TEXTURE='button.png'><POSITION>100 100</POSITION></BUTTON5></GUI></w>";
}

class GameTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before going on.
        if (HasFatalFailure()) return;
        // Taken before the Set calls below, so that TearDown puts back the values from before this
        // test.
        savedEdition_ = Config().editionSettings;
        savedGame_ = Config().gameSettings;
        Config().editionSettings.Set("platform", std::string("PC"));
        // Applying a player applies the display mode too: windowed, so clicks land where pushed.
        Config().gameSettings.Set("fullscreen", false);
        context_ = std::make_unique<gcContext>();
        // The game is built on the context, so the context is made first here and released last in
        // TearDown.
        game_ = std::make_unique<gcGame>(*context_);
        context_->players.listener = game_.get();
        // The delegate lambdas capture nothing and find the game through this pointer, so it is
        // set before they are installed.
        current() = game_.get();
        // As the start-up feeds the game once loaded.
        InstallDelegate(EngineDelegate::OnKeyDown, [](intptr_t code) { return current()->OnButtonDown(int(code)); });
        InstallDelegate(EngineDelegate::OnKeyUp, [](intptr_t code) { return current()->OnButtonUp(int(code)); });
        InstallDelegate(EngineDelegate::OnMouseMove, [](intptr_t) { return current()->OnMouseMove(); });
        // The callback is a pair of an integer and a function. The integer carries the fixture's
        // address, which the function casts back to add the event to events_.
        context_->windows.event = {reinterpret_cast<uintptr_t>(this), [](uintptr_t user, const std::string& event) {
                                       reinterpret_cast<GameTest*>(user)->events_.push_back(event);
                                   }};
    }
    void TearDown() override {
        // Cleared first, so that the static pointer doesn't outlive the game it points to.
        current() = nullptr;
        game_.reset();
        context_.reset();
        Config().editionSettings = savedEdition_;
        Config().gameSettings = savedGame_;
        GuiFixture::TearDown();
    }
    static gcConfig& Config() { return gcConfig::Instance(); }
    // Returns a reference to a function-local static, so the same call both reads and assigns the
    // pointer. There is one pointer for the whole process.
    static gcGame*& current() {
        static gcGame* game = nullptr;
        return game;
    }
    // The order counts: the files are written, then the repository is loaded, and only then are
    // windows created by file name. A failing ASSERT ends this helper alone, not the test that
    // called it.
    void MakeWindows(const std::vector<std::string>& names) {
        WriteStrip("button.png", 40, 20, kButtonFrames);
        for (const std::string& name : names) WriteFile(name + ".xml", PanelWindow(name));
        LoadRepository();
        for (const std::string& name : names) ASSERT_NE(context_->windows.CreateWindowFromFile(name + ".xml"), nullptr);
    }
    // The names come in the manager's list order, and the tests compare that order too: with
    // "Panel" opened before "Levels", the expected list is "Levels", "Panel".
    std::vector<std::string> OpenNames() const {
        std::vector<std::string> names;
        for (KCWindow* window : context_->windows.openWindows) names.push_back(window->name);
        return names;
    }
    // Game frames at the fixed delta, with the main loop's input step after each.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            game_->Update();
            Step();
        }
    }
    // The swap leaves events_ empty, so each call returns only what came in since the one before.
    std::vector<std::string> TakeEvents() {
        std::vector<std::string> out;
        out.swap(events_);
        return out;
    }

    KCPropertyMap savedEdition_;
    KCPropertyMap savedGame_;
    std::unique_ptr<gcContext> context_;
    std::unique_ptr<gcGame> game_;
    std::vector<std::string> events_;
};

// In the table the empty command alone answers 0. The others answer 1 even when they reach
// nothing, so the two lists are what tells a command that worked from one that was ignored.
struct RouteCase {
    std::string command;
    int answer;
    std::vector<std::string> bought;  // what the level scene's "buy" posted
    std::vector<std::string> open;    // open windows afterwards
};

TEST_F(GameTest, CommandsGoToTheLevelSceneOrTheWindowsOrNowhere) {
    MakeWindows({"Shop", "Options"});
    // The level scene's "buy" posts the item: what reached its interpreter shows there.
    struct Heard : gListener {
        std::vector<std::string> texts;
    } listener;
    // The unary plus turns the captureless lambda into a plain function pointer. The user pointer
    // is the listener itself, cast back inside.
    listener.AddHandler(MSG_COMMAND_TEXT, &listener,
                        +[](void* user, std::string text) { static_cast<Heard*>(user)->texts.push_back(text); });
    context_->bus.AddListener(&listener);
    // The first word picks the receiver, the second the action, the third its argument.
    // "gameplay::buy::error" posts "error", while "gameplay::buy" has no item and posts nothing.
    // Case matters, so "Windows::open::Shop" opens no window, and an empty first word, as in
    // "::gameplay::buy::error", reaches no receiver.
    const RouteCase cases[] = {
        {"", 0, {}, {}},
        {"gameplay::pause", 1, {}, {}},
        {"gameplay::buy::error", 1, {"error"}, {}},
        {"gameplay::buy", 1, {}, {}},
        {"gameplay", 1, {}, {}},
        {"windows::close::Options", 1, {}, {}},
        {"windows::open::Shop", 1, {}, {"Shop"}},
        {"windows::open", 1, {}, {}},
        {"windows::open::Nowhere", 1, {}, {}},
        {"windows::toggle::Shop", 1, {}, {}},
        {"windows::OPEN::Shop", 1, {}, {}},
        {"Windows::open::Shop", 1, {}, {}},
        {"windows::buy::error", 1, {}, {}},
        {"foo::bar", 1, {}, {}},
        {"foo::buy::error", 1, {}, {}},
        {"::gameplay::buy::error", 1, {}, {}},
        {std::string(200000, ':'), 1, {}, {}},
    };
    for (const RouteCase& c : cases) {
        // Cut to 40 characters because one command is 200000 colons long.
        SCOPED_TRACE(c.command.substr(0, 40));
        listener.texts.clear();
        // Each row must start with no window open. A row leaves at most one open, so the single
        // frame below is enough to take it off the list.
        for (KCWindow* window : context_->windows.openWindows) window->Hide(true);
        Frames(1);
        ASSERT_TRUE(OpenNames().empty());
        EXPECT_EQ(game_->RouteEvent(c.command), c.answer);
        Frames(1);
        EXPECT_EQ(listener.texts, c.bought);
        EXPECT_EQ(OpenNames(), c.open);
    }
    // Both halves of the window words: an open window closes with its transition.
    game_->RouteEvent("windows::open::Options");
    Frames(1);
    ASSERT_EQ(OpenNames(), std::vector<std::string>{"Options"});
    game_->RouteEvent("windows::close::Options");
    // This close runs the window's transition, unlike Hide(true) above, so it gets two frames.
    Frames(2);
    EXPECT_TRUE(OpenNames().empty());
    // The listener is a local while the bus lives until TearDown, so it must come off the bus
    // before the test returns.
    context_->bus.RemoveListener(&listener);
}

TEST_F(GameTest, TheBarsAndTheLevelPageHideAtOnceAndTheFirstOpenBarCallsBack) {
    MakeWindows({"Back", "Level_Title", "Levels", "Sumie", "Stars", "Heart", "Sidebar", "Panel"});
    auto openAll = [this](const std::vector<std::string>& names) {
        for (const std::string& name : names) context_->windows.Open(name);
        Frames(1);
    };
    // The bars go, the rest stays.
    openAll({"Back", "Sumie", "Stars", "Heart", "Sidebar", "Panel", "Levels"});
    // Five of the seven open windows are bars: "Back", "Sumie", "Stars", "Heart" and "Sidebar". At
    // one removal a frame they need five frames, which the eight below cover.
    game_->HideMenuBars();
    // Hidden at once; the manager takes one closed window off its list a frame.
    Frames(8);
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"Levels", "Panel"}));
    for (KCWindow* window : context_->windows.openWindows) window->Hide(true);
    Frames(8);

    // The level page and the bars; "Sumie" is closed, so "Stars" is the one that calls back.
    int called = 0;
    openAll({"Back", "Level_Title", "Levels", "Stars", "Heart", "Panel"});
    // The integer half of the callback holds the counter's address, so each call raises called by
    // one. Five windows close here and only "Panel" stays.
    game_->HideLevelsPage({reinterpret_cast<uintptr_t>(&called), [](uintptr_t user) { ++*reinterpret_cast<int*>(user); }});
    Frames(8);
    EXPECT_EQ(OpenNames(), std::vector<std::string>{"Panel"});
    EXPECT_EQ(called, 1);
    EXPECT_EQ(context_->windows.FindWindow("Heart")->hidden.function, nullptr) << "only the first open bar calls back";
}

TEST_F(GameTest, WhileAPurchaseRunsInputTheFrameAndTheLivesStand) {
    MakeWindows({"Panel"});
    context_->windows.Open("Panel");
    Frames(1);
    gcPlayer* player = game_->CreatePlayer(L"Ann");
    ASSERT_NE(player, nullptr);
    // Four lives with a refill running give a countdown that falls with the frames, which makes it
    // a probe for whether the lives' clock is stopped.
    player->items["life"] = 5;
    player->health.count = 4;
    player->health.refilling = true;
    player->health.countdown = 100.0;
    // A queued message and a listener for it.
    struct Heard : gListener {
        int count = 0;
    } listener;
    listener.AddHandler(MSG_GAMEPLAY_PAUSED, &listener, +[](void* user) { ++static_cast<Heard*>(user)->count; });
    context_->bus.AddListener(&listener);
    // Throws away the events from opening the window, so that the next check sees the click alone.
    TakeEvents();

    Click(100, 100);
    Frames(1);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"click.Panel.3"}) << "before the purchase";

    game_->OnPurchaseStarted();
    ASSERT_TRUE(game_->busy);
    // Posted after the purchase has started, so it has to wait in the queue: the listener's count
    // stays 0 and the id is still listed after five frames.
    context_->bus.Post(MSG_GAMEPLAY_PAUSED, true);
    const double countdown = player->health.countdown;
    // The click, the moves and the separate press and release go through all three installed
    // delegates: key down, key up and mouse move.
    Click(100, 100);
    MoveTo(300, 300);
    MoveTo(100, 100);
    PressButton();
    ReleaseButton();
    Frames(5);
    EXPECT_TRUE(TakeEvents().empty()) << "a press, release or move reached a window";
    EXPECT_EQ(player->health.countdown, countdown);
    EXPECT_EQ(listener.count, 0);
    EXPECT_EQ(context_->bus.QueuedIds(), std::vector<int>{MSG_GAMEPLAY_PAUSED});

    // The purchase over, everything moves again.
    game_->OnPurchaseFinished(nullptr, true);
    // The frame was held back, not thrown away: the queued message arrives on the next frame.
    // Input is different, as the clicks made during the purchase are not replayed and the later
    // list holds one click only.
    EXPECT_FALSE(game_->busy);
    Frames(1);
    EXPECT_EQ(listener.count, 1);
    EXPECT_LT(player->health.countdown, countdown);
    Click(100, 100);
    Frames(1);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"click.Panel.3"}) << "after the purchase";
    context_->bus.RemoveListener(&listener);
}

TEST_F(GameTest, TheFirstPlayerMadeBecomesCurrentAndIsAppliedTheOthersAreNot) {
    // Switched off so that the players in this test are just the ones it makes itself.
    Config().editionSettings.Set("default_player", false);
    game_->templatePlayer.gameCursor = false;
    game_->templatePlayer.items["life"] = 5;
    // Statistic changes of the applied player reach the bus.
    struct Heard : gListener {
        std::vector<std::string> keys;
    } listener;
    listener.AddHandler(MSG_PLAYER_PROPERTY_CHANGED, &listener,
                        +[](void* user, std::string key, const KCProperty*) {
                            static_cast<Heard*>(user)->keys.push_back(key);
                        });
    context_->bus.AddListener(&listener);

    gcPlayer* first = game_->CreatePlayer(L"Ann");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(context_->players.currentPlayer, first);
    EXPECT_EQ(first->items["life"], 5) << "a copy of the template";
    EXPECT_FALSE(game_->drawGameCursor) << "the player's cursor setting applied";
    first->AddStatistic("hint_use", 1);
    EXPECT_EQ(listener.keys, std::vector<std::string>{"hint_use"});

    // The template now differs from the first player. Had the second player been applied,
    // drawGameCursor would have turned true.
    game_->templatePlayer.gameCursor = true;
    gcPlayer* second = game_->CreatePlayer(L"Bob");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(context_->players.currentPlayer, first);
    EXPECT_FALSE(game_->drawGameCursor) << "the second player was applied";
    listener.keys.clear();
    second->AddStatistic("hint_use", 1);
    EXPECT_TRUE(listener.keys.empty());

    // A name already taken gives a null pointer and adds no player; the name list below still
    // holds "Ann" once, in order of creation.
    EXPECT_EQ(game_->CreatePlayer(L"Ann"), nullptr);
    EXPECT_NE(game_->CreatePlayer(L"ann"), nullptr) << "names are told apart by case";
    EXPECT_EQ(context_->players.GetPlayerNames(), (std::vector<std::wstring>{L"Ann", L"Bob", L"ann"}));
    context_->bus.RemoveListener(&listener);
}

TEST_F(GameTest, WithoutPlayersTheTemplateCursorAppliesAndTheDefaultPlayerIsMadeOnlyWhenAsked) {
    for (bool makeOne : {false, true}) {
        SCOPED_TRACE(makeOne);
        Config().editionSettings.Set("default_player", makeOne);
        // Each pass builds its own context and game, so the player made in one pass can't be seen
        // in the other.
        gcContext context;
        gcGame game(context);
        context.players.listener = &game;
        // The template says false while the game's flag starts true, so a false flag at the end
        // proves that the setting was applied, in both passes.
        game.templatePlayer.gameCursor = false;
        game.drawGameCursor = true;
        // Called directly with an empty player set, as after a load that found none. With the
        // setting on, one player named "player" is made and becomes current.
        game.OnPlayersLoaded(&context.players);
        if (makeOne) {
            ASSERT_EQ(context.players.GetPlayerNames(), std::vector<std::wstring>{L"player"});
            EXPECT_EQ(context.players.currentPlayer, context.players.Players().front());
        } else {
            EXPECT_TRUE(context.players.Players().empty());
        }
        EXPECT_FALSE(game.drawGameCursor);
    }
}

}  // namespace
}  // namespace KAV::test
