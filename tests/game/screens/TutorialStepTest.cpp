// A tutorial step on its own: what each move and game event does under each finishing
// condition, the cells it waits for, its timed start messages, and the error flash as
// drawn. The commands it sends are recorded in place of the game's router.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GuiLayers.h"
#include "engine/gui/Image.h"
#include "engine/objects/MessageBus.h"
#include "engine/render/Render.h"
#include "engine/runtime/FrameTimer.h"
#include "game/app/TutorialManager.h"
#include "game/gameplay/Element.h"
#include "game/gameplay/GameplayServices.h"
#include "game/screens/WindowTutorialStep.h"
#include "support/GuiFixture.h"
#include "support/RenderFixture.h"

namespace {

using Commands = std::vector<std::string>;
constexpr const char* kUndo = "gameplay::process::undo";
constexpr int kImageX = 200;
constexpr int kImageY = 150;

class TutorialStepTest : public KAV::test::GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        if (HasFatalFailure()) return;
        WriteStrip("frame.png", 40, 40, {0xFFFFFFFF});
        LoadRepository();
        gcGameplayServices services = GameplayServices();
        services.bus = &bus;
        services.routeCommand = [this](const std::string& command) { routed.push_back(command); };
        scope = std::make_unique<gcGameplayServicesScope>(services);
        gcTutorialManager& tutorials = gcTutorialManager::Instance();
        tutorials.Clear();
        gcWindow_TutorialStep::hintCellPending = false;
        tutorials.tutorials["t"] = {"step", "second", "third"};
    }
    void TearDown() override {
        step.reset();
        cells.clear();
        gcTutorialManager::Instance().Clear();
        scope.reset();
        GuiFixture::TearDown();
    }

    // A step of `inside` (its "finish", messages and more) with an error image (id 5) that
    // flashes from red to blue and back over 2 x 0.5 s, shown as the manager's step 0.
    void Make(const std::string& inside, const std::string& moreSettings = std::string()) {
        step.reset();
        const std::string text =
            "<window _type='TWindow_TutorialStep' _name='step' _typeOpen='SH_MOMENTAL' _typeClose='SH_MOMENTAL'"
            " _typePos='POS_IN_PIX' _position='0 0'><GUI>"
            "<IMAGE ID='5' TEXTURE='frame.png' HOT_SPOT='HS_MID'><POSITION>" +
            std::to_string(kImageX) + " " + std::to_string(kImageY) + "</POSITION></IMAGE></GUI>" + inside +
            "<settings><param key='error_time' value='0.5'/><param key='error_color_start' value='FFFF0000'/>"
            "<param key='error_color_end' value='FF0000FF'/><param key='error_id' value='5'/>" +
            moreSettings + "</settings></window>";
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(text.c_str())) << text;
        step = std::make_unique<gcWindow_TutorialStep>();
        step->LoadXml(document.document_element());
        step->SetupPositions();
        step->Load();
        Show();
    }
    void Show() {
        gcTutorialManager& tutorials = gcTutorialManager::Instance();
        tutorials.currentTutorial = "t";
        tutorials.currentStepIndex = 0;
        tutorials.currentStep = step.get();
        // A hide ends on the next update.
        if (step->opened) Frames(2);
        ASSERT_FALSE(step->opened);
        step->Show(true);
        Frames(2);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            KAV::gFrameDelta = kFrameDelta;
            step->Update();
        }
    }
    // The manager moved on: the step hid itself and the next one is current.
    bool MovedOn() const { return gcTutorialManager::Instance().currentStepIndex == 1 && (step->IsHiding() || !step->opened); }
    bool Flashing() const { return step->errorImage != nullptr && step->errorImage->visible; }
    gcElement* Cell(int column, int row) {
        cells.push_back(std::make_unique<gcElement>(GEElement::FILL, row, column));
        return cells.back().get();
    }
    void Move(int id, const std::vector<std::pair<int, int>>& points) {
        std::vector<gcElement*> move;
        for (const auto& [column, row] : points) move.push_back(Cell(column, row));
        bus.PostCells(id, move);
    }
    Commands Take() {
        Commands out;
        out.swap(routed);
        return out;
    }
    uint32_t DrawnImageCentre() {
        if (KAV::gRender->FrameOpen()) KAV::gRender->EndFrame();
        step->gui->RebuildDepthLists();
        KAV::gRender->clearColor = 0xFF000000;
        EXPECT_EQ(KAV::gRender->BeginFrame(), 1);
        step->Draw();
        return Pixel(kImageX, kImageY);
    }

    KAV::KCMessageBus bus;
    Commands routed;
    std::unique_ptr<gcGameplayServicesScope> scope;
    std::unique_ptr<gcWindow_TutorialStep> step;
    std::vector<std::unique_ptr<gcElement>> cells;
};

enum Outcome { Ignored, Punished, Finished };

struct MoveCase {
    const char* configuration;
    const char* finish;
    int event;
    Outcome outcome;
};

TEST_F(TutorialStepTest, EachMoveUnderEachFinishingCondition) {
    const char* const triggers = "<finish><action value='use_hint'/></finish>";
    const char* const elements = "<finish><elements value='0 0|1 0'/></finish>";
    const char* const both = "<finish><elements value='0 0|1 0'/><action value='use_hint'/></finish>";
    const char* const none = "";
    const char* const complete = "<finish><action value='level_did_complete'/></finish>";
    const MoveCase cases[] = {
        {"triggers", triggers, KAV::MSG_MOVE_RIGHT, Punished},
        {"triggers", triggers, KAV::MSG_MOVE_WRONG, Punished},
        {"elements", elements, KAV::MSG_MOVE_RIGHT, Finished},
        {"elements", elements, KAV::MSG_MOVE_WRONG, Punished},
        {"both", both, KAV::MSG_MOVE_RIGHT, Punished},
        {"both", both, KAV::MSG_MOVE_WRONG, Punished},
        {"none", none, KAV::MSG_MOVE_RIGHT, Ignored},
        {"none", none, KAV::MSG_MOVE_WRONG, Ignored},
        {"level_did_complete", complete, KAV::MSG_MOVE_RIGHT, Ignored},
        {"level_did_complete", complete, KAV::MSG_MOVE_WRONG, Punished},
    };
    for (const MoveCase& row : cases) {
        SCOPED_TRACE(std::string(row.configuration) + (row.event == KAV::MSG_MOVE_RIGHT ? " right" : " wrong"));
        Make(row.finish);
        Take();
        Move(row.event, {{0, 0}, {1, 0}});
        EXPECT_EQ(Take(), row.outcome == Punished ? Commands{kUndo} : Commands{});
        EXPECT_EQ(Flashing(), row.outcome == Punished);
        EXPECT_EQ(MovedOn(), row.outcome == Finished);
    }
}

struct EventCase {
    const char* trigger;
    int event;
    const char* text;  // for the command text event
};

TEST_F(TutorialStepTest, EachGameEventFinishesOnlyTheStepWaitingForIt) {
    const EventCase cases[] = {
        {"use_reset", KAV::MSG_SELECTION_RESET, nullptr},
        {"use_hint", KAV::MSG_HINT_USED, nullptr},
        {"use_store", KAV::MSG_STORE_OPENED, nullptr},
        {"close_store", KAV::MSG_STORE_CLOSED, nullptr},
        {"level_did_complete", KAV::MSG_LEVEL_FINISHED, nullptr},
        {"buy::refill_hint", KAV::MSG_COMMAND_TEXT, "refill_hint"},
    };
    const auto post = [this](const EventCase& event) {
        if (event.text != nullptr) {
            bus.PostText(event.text);
        } else {
            bus.Post(event.event);
        }
    };
    for (const EventCase& waited : cases) {
        for (const EventCase& event : cases) {
            SCOPED_TRACE(std::string(waited.trigger) + " hears " + event.trigger);
            Make(std::string("<finish><action value='") + waited.trigger + "'/></finish>");
            post(event);
            EXPECT_EQ(MovedOn(), &waited == &event);
            EXPECT_EQ(Take(), Commands{}) << "no undo for an event";
        }
    }
    // Another item bought is not the one waited for.
    Make("<finish><action value='buy::refill_hint'/></finish>");
    bus.PostText("life");
    EXPECT_FALSE(MovedOn());
    bus.PostText("refill_hint");
    EXPECT_TRUE(MovedOn());
}

TEST_F(TutorialStepTest, TheHintsOwnCellIsNoMoveOfThePlayers) {
    Make("<finish><action value='use_hint'/></finish>");
    bus.Post(KAV::MSG_HINT_STARTED);
    Move(KAV::MSG_MOVE_RIGHT, {{2, 2}});
    EXPECT_EQ(Take(), Commands{});
    EXPECT_FALSE(Flashing());
    bus.Post(KAV::MSG_HINT_USED);
    EXPECT_TRUE(MovedOn());
    // Before a flight and after its landing the player's moves count again.
    Make("<finish><action value='use_hint'/></finish>");
    Move(KAV::MSG_MOVE_RIGHT, {{2, 2}});
    EXPECT_EQ(Take(), Commands{kUndo});

    // The hint used first and its cell's move after it: the step after the hint step hears
    // that move, and takes it for no move of the player's either; the next one counts.
    Make("<finish><action value='use_hint'/></finish>");
    bus.Post(KAV::MSG_HINT_STARTED);
    bus.Post(KAV::MSG_HINT_USED);
    EXPECT_TRUE(MovedOn());
    Make("<finish><action value='use_store'/></finish>");
    Move(KAV::MSG_MOVE_RIGHT, {{2, 3}});
    EXPECT_EQ(Take(), Commands{});
    EXPECT_FALSE(Flashing());
    Move(KAV::MSG_MOVE_RIGHT, {{2, 4}});
    EXPECT_EQ(Take(), Commands{kUndo});
}

TEST_F(TutorialStepTest, TheRequiredCellsAreTakenOffOneByOne) {
    // The step waits for both cells; an extra cell is ignored.
    Make("<finish><elements value='0 0|1 0'/></finish>");
    Move(KAV::MSG_MOVE_RIGHT, {{0, 0}});
    Move(KAV::MSG_MOVE_RIGHT, {{5, 5}});
    EXPECT_FALSE(MovedOn());
    EXPECT_EQ(step->remainingCells.size(), 1u);
    Move(KAV::MSG_MOVE_RIGHT, {{1, 0}, {4, 4}});
    EXPECT_TRUE(MovedOn());
    EXPECT_EQ(Take(), Commands{});

    // A cell named twice is waited for once: it can be opened only once.
    Make("<finish><elements value='0 0|0 0|1 0'/></finish>");
    Move(KAV::MSG_MOVE_RIGHT, {{0, 0}, {1, 0}});
    EXPECT_TRUE(MovedOn());

    // Shown again, the step waits for every cell again.
    Make("<finish><elements value='0 0|1 0'/></finish>");
    Move(KAV::MSG_MOVE_RIGHT, {{0, 0}});
    step->Hide(true);
    Show();
    EXPECT_EQ(step->remainingCells.size(), 2u);

    // An empty list: the first right move finishes; a wrong one is still an error.
    Make("<finish><elements value=''/></finish>");
    Move(KAV::MSG_MOVE_WRONG, {{3, 3}});
    EXPECT_EQ(Take(), Commands{kUndo});
    EXPECT_FALSE(MovedOn());
    Move(KAV::MSG_MOVE_RIGHT, {{3, 4}});
    EXPECT_TRUE(MovedOn());
}

TEST_F(TutorialStepTest, AStepOnItsWayOutTakesNoMoreEvents) {
    Make("<finish><elements value=''/></finish>");
    step->closeType = KAV::SH_FADE;
    step->hideTime = 0.5f;
    // The manager of this test has no windows to show: the step hides by its fade.
    step->Hide();
    ASSERT_TRUE(step->IsHiding());
    gcTutorialManager::Instance().currentStepIndex = 1;
    Move(KAV::MSG_MOVE_RIGHT, {{0, 1}});
    Move(KAV::MSG_MOVE_WRONG, {{0, 2}});
    EXPECT_EQ(gcTutorialManager::Instance().currentStepIndex, 1) << "the next step skipped";
    EXPECT_EQ(Take(), Commands{});
}

TEST_F(TutorialStepTest, TheFinishElementIsReadInDocumentOrder) {
    struct Case {
        const char* finish;
        bool elementsMode;
        std::vector<std::string> triggers;
    };
    const Case cases[] = {
        {"<finish><elements value='1 2'/><action value='use_hint'/><action value='close_store'/></finish>", true,
         {"use_hint", "close_store"}},
        // Behind an action, "elements" is one more trigger (its value as the text).
        {"<finish><action value='use_hint'/><elements value='1 2'/></finish>", true, {"use_hint", "1 2"}},
        // Comments are not kept by the parse, so they add nothing.
        {"<finish><!-- before --><action value='use_store'/><!-- after --></finish>", false, {"use_store"}},
        {"<finish><action/></finish>", false, {""}},
        {"<finish/>", false, {}},
        {"", false, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.finish);
        Make(row.finish);
        EXPECT_EQ(step->elementsMode, row.elementsMode);
        EXPECT_EQ(step->triggers, row.triggers);
    }
}

TEST_F(TutorialStepTest, BadValuesReadAsTheirDefaults) {
    Make("<messages_start><m value='a'/><m value='b' delay='soon'/><m value='c' delay='-2'/><m value='d' delay='0.25'/>"
         "</messages_start><finish><elements value='0 0|x 1|2|3 4 5|6 7|1.5 2'/></finish>",
         "<param key='error_color_start' value='red'/>");
    ASSERT_EQ(step->startMessages.size(), 4u);
    EXPECT_EQ(step->startMessages[0].delay, 0.0f);
    EXPECT_EQ(step->startMessages[1].delay, 0.0f);
    EXPECT_EQ(step->startMessages[2].delay, 0.0f);
    EXPECT_EQ(step->startMessages[3].delay, 0.25f);
    ASSERT_EQ(step->requiredCells.size(), 2u);
    EXPECT_EQ(step->requiredCells[1].x, 6);
    EXPECT_EQ(step->requiredCells[1].y, 7);

    struct ColorCase {
        const char* text;
        uint32_t argb;
    };
    const ColorCase colors[] = {
        {"FF00FF00", 0xFF00FF00}, {"0x80FF0000", 0x80FF0000}, {"ff", 0x000000FF},
        {"red", 0xFFFFFFFF},      {"", 0xFFFFFFFF},           {"1FF00FF00", 0xFFFFFFFF},
        {"0x", 0xFFFFFFFF},       {"-1", 0xFFFFFFFF},
    };
    for (const ColorCase& row : colors)
        EXPECT_EQ(KAV::ColorToARGB(gcWindow_TutorialStep::ReadColor(row.text)), row.argb) << row.text;

    // Without its image the error is the undo alone; a missing next id does nothing.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<window _type='TWindow_TutorialStep' _name='bare'><finish><action value='use_hint'/>"
                                     "</finish><settings><param key='error_time' value='0.5'/>"
                                     "<param key='error_id' value='9'/></settings></window>"));
    step = std::make_unique<gcWindow_TutorialStep>();
    step->LoadXml(document.document_element());
    step->SetupPositions();
    Show();
    EXPECT_EQ(step->errorImage, nullptr);
    Take();
    Move(KAV::MSG_MOVE_RIGHT, {{0, 0}});
    EXPECT_EQ(Take(), Commands{kUndo});
    step->OnClick(3);
    EXPECT_TRUE(step->opened);
}

TEST_F(TutorialStepTest, ABadCellListIsReportedOnceByItsSource) {
    testing::internal::CaptureStderr();
    const auto cells = gcWindow_TutorialStep::ReadCells("1 1|bad|2 q|3 3", "the file");
    const std::string report = testing::internal::GetCapturedStderr();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[1].x, 3);
    EXPECT_NE(report.find("the file"), std::string::npos) << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
    testing::internal::CaptureStderr();
    EXPECT_EQ(gcWindow_TutorialStep::ReadCells("1 1|2 2", "the file").size(), 2u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(TutorialStepTest, ADelayedStartMessageGoesOutWhenItsDelayHasRun) {
    Make("<messages_start><m value='now' delay='0'/><m value='later' delay='1.5'/></messages_start>"
         "<messages_end><m value='end' delay='3'/></messages_end>");
    EXPECT_EQ(Take(), Commands{"now"});
    // Two frames ran in Show: 1.5 s is 90 frames.
    Frames(86);
    EXPECT_EQ(Take(), Commands{});
    Frames(4);
    EXPECT_EQ(Take(), Commands{"later"});
    Frames(200);
    EXPECT_EQ(Take(), Commands{});

    // Replay: the pending message dropped, the end messages, then the start ones again.
    Make("<messages_start><m value='now' delay='0'/><m value='later' delay='1.5'/></messages_start>"
         "<messages_end><m value='end' delay='3'/></messages_end>");
    Take();
    Frames(30);
    step->Replay();
    EXPECT_EQ(Take(), (Commands{"end", "now"}));
    Frames(86);
    EXPECT_EQ(Take(), Commands{}) << "the first delay was dropped";
    Frames(6);
    EXPECT_EQ(Take(), Commands{"later"});

    // Replayed once hidden, a step without a manager to open it sends nothing.
    step->Hide(true);
    Frames(2);
    Take();
    step->Replay();
    EXPECT_EQ(Take(), Commands{});
    EXPECT_TRUE(step->messageBots.Empty());
    Show();
    Take();

    // Hidden before its delay: the message never comes, not even on the next show.
    step->Replay();
    Take();
    Frames(30);
    step->Hide(true);
    EXPECT_EQ(Take(), Commands{"end"});
    Show();
    EXPECT_EQ(Take(), Commands{"now"});
    Frames(86);
    EXPECT_EQ(Take(), Commands{}) << "a stale message of the first show";
    Frames(4);
    EXPECT_EQ(Take(), Commands{"later"});
}

TEST_F(TutorialStepTest, TheErrorImageFlashesToTheEndColourAndBack) {
    Make("<finish><action value='use_hint'/></finish>");
    EXPECT_TRUE(KAV::test::ColorNear(DrawnImageCentre(), 0xFF000000)) << "hidden until an error";
    Move(KAV::MSG_MOVE_WRONG, {{0, 0}});
    EXPECT_TRUE(KAV::test::ColorNear(DrawnImageCentre(), 0xFFFF0000, 8)) << std::hex << DrawnImageCentre();
    Frames(30);
    EXPECT_TRUE(KAV::test::ColorNear(DrawnImageCentre(), 0xFF0000FF, 24)) << std::hex << DrawnImageCentre();
    Frames(15);
    const uint32_t between = DrawnImageCentre();
    EXPECT_TRUE(KAV::test::ColorNear(between, 0xFF800080, 40)) << std::hex << between;
    Frames(20);
    EXPECT_TRUE(KAV::test::ColorNear(DrawnImageCentre(), 0xFFFF0000, 8)) << std::hex << DrawnImageCentre();
    // It stays at the start colour until the step shows again.
    Frames(60);
    EXPECT_TRUE(KAV::test::ColorNear(DrawnImageCentre(), 0xFFFF0000, 8));
    step->Hide(true);
    Show();
    EXPECT_TRUE(KAV::test::ColorNear(DrawnImageCentre(), 0xFF000000));

    // The window's fade dims the colour; a second error starts the flash again.
    Move(KAV::MSG_MOVE_WRONG, {{0, 0}});
    Frames(30);
    Move(KAV::MSG_MOVE_WRONG, {{0, 0}});
    EXPECT_TRUE(KAV::test::ColorNear(DrawnImageCentre(), 0xFFFF0000, 8)) << std::hex << DrawnImageCentre();
    step->gui->root->SetAlpha(0.5f);
    EXPECT_TRUE(KAV::test::ColorNear(DrawnImageCentre(), 0xFF800000, 8)) << std::hex << DrawnImageCentre();
    EndFrame();
}

}  // namespace
