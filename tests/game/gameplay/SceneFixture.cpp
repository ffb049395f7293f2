/*
 * Builds a playable level scene for each test and drives it with simulated mouse input. SetUp
 * writes the scene files, loads packs and a digit font, fills the services record and opens its
 * scope before MakeScene creates the scene, and TearDown undoes this with the scene going before
 * the scope. Mouse events reach the scene through static delegates that look up the running
 * fixture in current_. Frame advances the scene, the bus and the engine in that order, while
 * MoneyShown reads a number back from drawn pixels.
 */
#include "SceneFixture.h"

#include "engine/objects/MessageIds.h"
#include "engine/render/Render.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/Delegates.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/Input.h"
#include "support/FontXml.h"
#include "support/LevelSceneFiles.h"
#include "support/RenderFixture.h"

namespace gameplay_test {

// The delegates are plain functions with no user pointer, so this is how they find the fixture.
SceneTest* SceneTest::current_ = nullptr;

namespace {

constexpr int kCell = 30;
constexpr int kLabelX = 100;
constexpr int kLabelY = 700;
constexpr int kDigitGap = 2;

}  // namespace

void SceneTest::SetUp() {
    GuiFixture::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so it has to be checked
    // here before going on.
    if (HasFatalFailure()) return;
    current_ = this;
    KAV::test::WriteLevelSceneFiles(*folder_);
    LoadRepository();
    ASSERT_TRUE(packs.LoadAll(nullptr, "pack.xml"));

    // Digits as solid bars of width 2 + 2 x digit with a gap after each.
    std::vector<KAV::test::GlyphSpec> glyphs;
    // Glyphs start 24 columns apart and the widest, 9, takes 20, so neighbours never touch in the
    // 256-wide image.
    for (int d = 0; d < 10; ++d)
        glyphs.push_back({unsigned(L'0' + d), d * 24, 0, 2 + 2 * d, kDigitHeight, 0, 0, 2 + 2 * d + kDigitGap});
    ASSERT_TRUE(fontDoc_.load_string(KAV::test::FontXml(glyphs, {}, kDigitHeight, 256, 8).c_str()));
    // The image is wholly opaque white, so each glyph rectangle is a solid bar.
    const auto png = KAV::test::EncodeImage(KAV::test::ImageFormat::Png, 256, 8,
                                            std::vector<uint32_t>(256 * 8, 0xFFFFFFFF));
    auto font = std::make_unique<KAV::KCFont>();
    ASSERT_TRUE(font->Load(fontDoc_, KAV::gRender->LoadTextureFromMemory(png.data(), png.size()),
                           KAV::KCFontList::kFontCapacity));
    fonts.fonts["digits"] = std::move(font);

    player.items["error"] = 3;
    player.items["hint_start"] = 2;
    record.bus = &bus;
    record.fonts = &fonts;
    record.resources = KAV::test::LevelSceneResourceNames();
    record.packs = &packs;
    // Reads havePlayer on every call, so a test can flip it without applying the record again.
    record.currentPlayer = [this]() -> gcPlayer* { return havePlayer ? &player : nullptr; };
    scope = std::make_unique<gcGameplayServicesScope>(record);

    // The handler receives only the target pointer, so each message needs its own lambda with the
    // id written in.
    ear_.AddHandler(KAV::MSG_LEVEL_STARTED, this, +[](void* t) { Hear(t, KAV::MSG_LEVEL_STARTED); });
    ear_.AddHandler(KAV::MSG_LEVEL_ENDED, this, +[](void* t) { Hear(t, KAV::MSG_LEVEL_ENDED); });
    ear_.AddHandler(KAV::MSG_GAMEPLAY_PAUSED, this, +[](void* t) { Hear(t, KAV::MSG_GAMEPLAY_PAUSED); });
    ear_.AddHandler(KAV::MSG_GAMEPLAY_RESUMED, this, +[](void* t) { Hear(t, KAV::MSG_GAMEPLAY_RESUMED); });
    ear_.AddHandler(KAV::MSG_CURSOR_ON_BOARD, this, +[](void* t) { Hear(t, KAV::MSG_CURSOR_ON_BOARD); });
    ear_.AddHandler(KAV::MSG_CURSOR_OFF_BOARD, this, +[](void* t) { Hear(t, KAV::MSG_CURSOR_OFF_BOARD); });
    MakeScene();
    bus.AddListener(&ear_);
    KAV::InstallDelegate(KAV::EngineDelegate::OnKeyDown, &SceneTest::OnDown);
    KAV::InstallDelegate(KAV::EngineDelegate::OnKeyUp, &SceneTest::OnUp);
    KAV::InstallDelegate(KAV::EngineDelegate::OnMouseMove, &SceneTest::OnMove);
}

void SceneTest::TearDown() {
    // Delegates go first, so no mouse event reaches a scene that is being closed.
    KAV::test::ClearDelegates();
    if (scene) {
        scene->CloseLevel();
        scene->Leave();
    }
    scene.reset();
    scope.reset();
    packs.UnloadAll();
    fonts.ReleaseTextures();
    current_ = nullptr;
    GuiFixture::TearDown();
}

void SceneTest::ApplyServices() { GameplayServices() = record; }

void SceneTest::MakeScene() {
    if (scene) {
        scene->CloseLevel();
        scene->Leave();
    }
    bus.RemoveListener(&ear_);
    // Destroys the old scene before the next is constructed; assigning alone would have both alive
    // for a moment.
    scene.reset();
    scene = std::make_unique<gcGameplay>();
    ASSERT_TRUE(scene->LoadSettings());
    ASSERT_TRUE(scene->controls.LoadAll());
    ASSERT_TRUE(scene->LoadEffects());
    // After the scene, as the game's other listeners are.
    bus.AddListener(&ear_);
}

bool SceneTest::Start(const std::string& level) {
    packs.SelectLevel(level);
    const KAV::KCLevel* selected = packs.currentPack->currentLevel;
    const bool started = scene->StartLevel(selected->GetProperty("path").GetString());
    // A level that fails to start is never entered, and the caller gets false.
    if (started) scene->Enter();
    return started;
}

void SceneTest::Frame(int count) {
    for (int i = 0; i < count; ++i) {
        // Set on each pass, so every scene update sees the same fixed delta.
        KAV::gFrameDelta = kFrameDelta;
        scene->Update();
        bus.Flush();
        Step();
    }
}

KAV::KS_POINT SceneTest::CellCentre(int column, int row) const {
    const gcBoardLayout& layout = scene->layout;
    // Half a cell moves from the corner to the centre: column 2 gives originX + 15 + 60.
    return KAV::KS_POINT{int(layout.originX) + kCell / 2 + kCell * column, int(layout.originY) + kCell / 2 + kCell * row};
}

void SceneTest::Drag(int c0, int r0, int c1, int r1, Uint8 button) {
    const KAV::KS_POINT from = CellCentre(c0, r0);
    const KAV::KS_POINT to = CellCentre(c1, r1);
    MoveTo(from.x, from.y);
    PressButton(button);
    MoveTo(to.x, to.y);
    ReleaseButton(button);
    // One frame per cell step plus three: from (0,0) to (2,1) runs 6 frames, a tap runs 3.
    Frame(std::abs(c1 - c0) + std::abs(r1 - r0) + 3);
}

int SceneTest::MoneyShown() {
    DrawFrame();
    scene->Draw();
    // The bars of the digits, left to right, each its own run of inked columns.
    int value = -1;
    int run = 0;
    for (int x = kLabelX - 60; x <= kLabelX + 60; ++x) {
        bool inked = false;
        for (int y = kLabelY - 4; y <= kLabelY + 4 && !inked; ++y)
            inked = KAV::test::ColorNear(Pixel(x, y), kMoneyColor, 8);
        if (inked) {
            ++run;
        } else if (run > 0) {
            // Inverts the bar width set in SetUp: a run of 8 columns gives (8 - 2) / 2 = 3.
            const int digit = (run - 2) / 2;
            // The first digit replaces the -1, so runs of 8 and 2 read as 3, then 30.
            value = (value < 0 ? 0 : value * 10) + digit;
            run = 0;
        }
    }
    EndFrame();
    return value;
}

void SceneTest::Hear(void* test, int id) { static_cast<SceneTest*>(test)->heard.push_back(id); }

int SceneTest::OnDown(intptr_t) {
    // The scene is null while MakeScene swaps it, and lastDown then keeps its earlier value.
    if (current_ != nullptr && current_->scene) current_->lastDown = current_->scene->OnMouseDown(KAV::gInput->pressCode);
    return 1;
}

int SceneTest::OnUp(intptr_t) {
    if (current_ != nullptr && current_->scene) current_->scene->OnMouseUp(KAV::gInput->releaseCode);
    return 1;
}

int SceneTest::OnMove(intptr_t) {
    if (current_ != nullptr && current_->scene) current_->scene->OnMouseMove();
    return 1;
}

}  // namespace gameplay_test
