/*
 * Puts the in-level controls into a working engine for each test and lets the test drive them by
 * frames and input. SetUp writes the pictures and windows and installs the input handlers. Build
 * must come next, since it makes the window manager and the control set that Frames, StartLevel
 * and DrawControls work on. The handlers are static functions, so they find the running test
 * through one shared pointer and keep the set's answers in that test.
 */
#include "ControlFixture.h"

#include <filesystem>

#include "engine/objects/MessageIds.h"
#include "engine/render/Render.h"
#include "engine/runtime/Delegates.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/windows/WindowRegistry.h"
#include "engine/windows/WindowSimple.h"
#include "support/RenderFixture.h"
#include "support/ResourcesFolder.h"

namespace gameplay_test {

namespace controls {
const std::vector<uint32_t> kCounterColors = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF,
                                              0xFFFF00FF, 0xFFFF8000, 0xFF8000FF, 0xFF00FF80, 0xFFFFFFFF};
}  // namespace controls

using namespace controls;

ControlTest* ControlTest::current_ = nullptr;

namespace {

// Serves both as the services' resource names and as the file names Build writes to, so the two
// agree. A key in `xml` that is absent here makes `at` throw.
const std::map<std::string, std::string> kResourceNames = {
    {"check_mode", "check_mode.xml"},   {"hint_button", "hint_button.xml"}, {"pause_button", "pause_button.xml"},
    {"store_button", "store_button.xml"}, {"reset_selection", "reset_selection.xml"}};

// The flag exists only so that its initialiser registers the window type before any test runs; the
// window documents below name that type.
const bool gSimpleWindows = [] {
    KAV::KCWindowRegistry::Register("G_WINDOW_SIMPLE", []() -> KAV::KCWindow* { return new KAV::KCWindow_Simple(); });
    return true;
}();

std::string WindowXml(const std::string& name, const std::string& extra = "") {
    return "<w _type='G_WINDOW_SIMPLE' _name='" + name +
           "' _typeOpen='SH_MOMENTAL' _typeClose='SH_MOMENTAL' _typePos='POS_IN_PIX' _position='0 0' " + extra +
           "/>";
}

}  // namespace

// Positions and colours must agree with the constants in the header, where tests sample pixels.
// Colours are alpha, red, green, blue: '255 128 128 128' is kBegin, 0xFF808080.
std::map<std::string, std::string> ControlTest::DefaultXml() {
    return {
        {"check_mode",
         "<check_mode><CHECKBOX_IOS ID='0' TX_PANEL='track.png' TX_BTN='knob.png'><POSITION>100 100</POSITION>"
         "</CHECKBOX_IOS></check_mode>"},
        {"hint_button",
         "<hint speed='0.5' delay='3'><TRANSFORM>0 0 0 0 0 0 0 0 0 1 1 1</TRANSFORM>"
         "<hint TEXTURE='bulb.png'><POS>300 150</POS><ANIMATION grid='1 1' frames='1' fps='1'/></hint>"
         "<button_sprite TEXTURE='counter.png' rows='2'><POS>300 200</POS></button_sprite></hint>"},
        {"pause_button", "<pause><BUTTON5 ID='1' TEXTURE='pause.png'><POSITION>500 100</POSITION></BUTTON5></pause>"},
        {"store_button",
         "<store speed='0.5'><BUTTON5 ID='1' TEXTURE='store.png'><POSITION>300 200</POSITION></BUTTON5></store>"},
        {"reset_selection",
         "<reset time='0' begin_color='255 128 128 128' mid_color='255 0 255 0' end_color='255 0 0 255'>"
         "<sprite TEXTURE='reset.png'><HOT_SPOT>HS_UL</HOT_SPOT><POS>700 100</POS>"
         "<ANIMATION grid='1 1' frames='1' fps='1'/></sprite></reset>"},
    };
}

void ControlTest::SetUp() {
    GuiFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here.
    if (HasFatalFailure()) return;
    current_ = this;
    gcGameplayServices services;
    services.bus = &bus;
    services.resources = kResourceNames;
    scope = std::make_unique<gcGameplayServicesScope>(services);
    WriteStrip("track.png", 80, 30, {0xFF404040});
    WriteStrip("knob.png", 30, 30, {0xFFFFFFFF});
    WriteStrip("bulb.png", 40, 40, {kHintColor});
    WriteStrip("pause.png", 40, 40, {0xFF00FFFF, 0xFF008080, 0xFF004040, 0xFF000080, 0xFF202020});
    WriteStrip("store.png", 40, 20, {kStoreColor, 0xFF800080, 0xFF400040, 0xFF000080, 0xFF202020});
    WriteStrip("reset.png", kResetSide, kResetSide, {0xFFFFFFFF});
    ASSERT_TRUE(KAV::test::WritePng(folder_->Path() + "counter.png", 5 * kCounterSide, 2 * kCounterSide,
                                    [](int x, int y) {
                                        // Frames run left to right, then down: pixel (45, 25)
                                        // gives 25 / 20 * 5 + 45 / 20 = 5 + 2, colour 7.
                                        return kCounterColors[size_t(y / kCounterSide * 5 + x / kCounterSide)];
                                    }));
    WriteFile("menu.xml", WindowXml("GP_Menu"));
    WriteFile("shop.xml", WindowXml("Shop"));
    WriteFile("feedback.xml", WindowXml("GP_FeedBack_Reset"));
    KAV::InstallDelegate(KAV::EngineDelegate::OnKeyDown, &ControlTest::OnDown);
    KAV::InstallDelegate(KAV::EngineDelegate::OnKeyUp, &ControlTest::OnUp);
    KAV::InstallDelegate(KAV::EngineDelegate::OnMouseMove, &ControlTest::OnMove);
}

void ControlTest::TearDown() {
    // Handlers go first, so no input reaches a set that is being taken down.
    KAV::test::ClearDelegates();
    current_ = nullptr;
    // A test that stops between DrawControls and EndFrame leaves its frame open.
    if (KAV::gRender != nullptr && KAV::gRender->FrameOpen()) KAV::gRender->EndFrame();
    if (set != nullptr) set->ReleaseResourcesAll();
    // The set holds plain pointers to the windows and sounds, so it goes before them.
    set.reset();
    if (windows != nullptr) windows->DeleteAll();
    windows.reset();
    if (KAV::KCSoundGroup* group = sounds.FindGroup("sounds")) group->Release();
    sounds.Clear();
    scope.reset();
    GuiFixture::TearDown();
}

// With `load` false the answer is false too, yet the set is made and ready for the test to load
// itself.
bool ControlTest::Build(bool load, bool start) {
    for (const auto& [key, text] : xml) WriteFile(kResourceNames.at(key), text);
    LoadRepository();
    windows = std::make_unique<KAV::KCWindowManager>(nullptr);
    for (const char* file : {"menu.xml", "shop.xml", "feedback.xml"}) windows->CreateWindowFromFile(file);
    set = std::make_unique<gcControlSet>(this, &ControlTest::UseHint, windows.get(), &sounds, nullptr);
    set->AddDelegate(&events);
    if (!load) return false;
    const bool loaded = set->LoadAll();
    if (!loaded) return false;
    set->LoadResourcesAll();
    if (start) StartLevel();
    return true;
}

void ControlTest::StartLevel() { bus.Post(KAV::MSG_LEVEL_STARTED); }

// `self` is the test that Build handed to the set. A count of 0 is also applied; only a negative
// one leaves the set alone.
int ControlTest::UseHint(void* self) {
    auto* test = static_cast<ControlTest*>(self);
    test->hintsUsedAt.push_back(test->elapsed);
    if (test->hintCountAfterUse >= 0) test->set->SetHintCount(test->hintCountAfterUse);
    return 1;
}

void ControlTest::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        KAV::gFrameDelta = kFrameDelta;
        // Time advances before the update, so a hint used in the first frame is logged at one
        // kFrameDelta, not 0.
        elapsed += kFrameDelta;
        set->UpdateAll();
        windows->Update();
        // Input is pumped after the updates, so a press arriving here is first seen by UpdateAll
        // in the next frame.
        Step();
    }
}

// The frame stays open so that the test can read pixels; the test ends it, or the next call does.
void ControlTest::DrawControls() {
    if (KAV::gRender->FrameOpen()) KAV::gRender->EndFrame();
    KAV::gRender->clearColor = 0xFF000000;
    ASSERT_EQ(KAV::gRender->BeginFrame(), 1);
    set->DrawAll();
    windows->Draw();
}

void ControlTest::SaveFrame(const std::string& name) {
    const int w = 1024, h = 768;
    const std::vector<uint32_t> pixels = KAV::gRender->ReadBackBuffer(0, 0, w, h);
    KAV::test::WriteFile(std::string(KAVRO_BINARY_DIR) + "/" + name,
                         KAV::test::EncodeImage(KAV::test::ImageFormat::Png, w, h, pixels));
}

int ControlTest::OnDown(intptr_t code) {
    // Before Build there is no set, so the press is dropped and downAnswer keeps its earlier
    // value.
    if (current_ != nullptr && current_->set != nullptr) current_->downAnswer = current_->set->MouseDownAll(int(code));
    return 1;
}

int ControlTest::OnUp(intptr_t code) {
    if (current_ != nullptr && current_->set != nullptr) current_->upAnswer = current_->set->ButtonUpAll(int(code));
    return 1;
}

int ControlTest::OnMove(intptr_t) {
    if (current_ != nullptr && current_->set != nullptr) current_->set->MouseMoveAll();
    return 1;
}

}  // namespace gameplay_test
