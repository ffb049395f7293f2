#include "SceneFixture.h"

#include "engine/objects/MessageIds.h"
#include "engine/render/Render.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/Delegates.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/Input.h"
#include "support/FontXml.h"
#include "support/RenderFixture.h"

namespace gameplay_test {

SceneTest* SceneTest::current_ = nullptr;

namespace {

constexpr int kCell = 30;
constexpr int kLabelX = 100;
constexpr int kLabelY = 700;
constexpr int kDigitGap = 2;

const char* kNumbersXml =
    "<numbers>"
    "<numbersLeft font='digits' font_color='FF00FF00' font_cross='FFFF0000' interval='16' shift_first='10 0'>"
    "<FILE>cross.png</FILE><ANIMATION grid='1 1' frames='1' fps='10'/></numbersLeft>"
    "<numbersUp font='digits' font_color='FF00FF00' font_cross='FFFF0000' interval='16' shift_first='0 10'>"
    "<FILE>cross.png</FILE><ANIMATION grid='1 1' frames='1' fps='10'/></numbersUp>"
    "</numbers>";

const char* kAmbientXml =
    "<ambient>"
    "<border ul='c.png' up='c.png' ur='c.png' lt='c.png' rt='c.png' dl='c.png' dn='c.png' dr='c.png'/>"
    "<left_ear size='20'><background TEXTURE='strip.png'/><stick TEXTURE='stick.png'/>"
    "<stickBlock TEXTURE='stick.png'/></left_ear>"
    "<up_ear size='20'><background TEXTURE='strip.png'/><stick TEXTURE='stick.png'/>"
    "<stickBlock TEXTURE='stick.png'/></up_ear>"
    "<highlight vertical='bar.png' horisontal='bar.png' shift='1 1'/>"
    "<error_panel pos='20 100' grid='3 2' interval='4 6' ping='0.1'>"
    "<sprite TEXTURE='mark.png'><HOT_SPOT>HS_UL</HOT_SPOT><ANIMATION/></sprite>"
    "<sprite_lock TEXTURE='lock.png'><HOT_SPOT>HS_UL</HOT_SPOT><ANIMATION/></sprite_lock>"
    "</error_panel>"
    "<sunime fntName='digits' fntColor='FF00FFFF' fntHotSpot='HS_MID' pos='100 700'/>"
    "</ambient>";

const char* kSettingsXml = "<settings sunime_one='1' sunime_bonus='10' max_hints='4'/>";

void WritePack(KAV::test::ResourcesFolder& folder, const std::string& name,
               const std::vector<std::vector<std::string>>& pictures) {
    const int levels = int(pictures.size());
    folder.Write(name + "/main/pack.xml",
                 "<pack size='100 50'><property><param key='background' value='back.png'/></property></pack>");
    std::string pages = "<pages cols='2' rows='2'>";
    for (int i = 0; i < levels; ++i) pages += "<cell size='40 30'/>";
    folder.Write(name + "/main/pages.xml", pages + "</pages>");
    for (int i = 1; i <= levels; ++i)
        folder.Write(name + "/0" + std::to_string(i) + ".xml", LevelXml(pictures[size_t(i - 1)]));
}

}  // namespace

std::string LevelXml(const std::vector<std::string>& picture) {
    const size_t rows = picture.size();
    const size_t columns = rows > 0 ? picture[0].size() : 0;
    std::string xml = "<level><settings elSize='30 30' grid='" + std::to_string(columns) + " " + std::to_string(rows) +
                      "' block='0 0' shiftBlock='0 0' position='512 384' bonuses='0'>"
                      "<block TEXTURE='block.png'/><selection_yes TEXTURE='yes.png'/>"
                      "<selection_no TEXTURE='no.png'/></settings><gElements>";
    for (const std::string& row : picture)
        for (char mark : row) xml += mark == '#' ? "<e type='100'/>" : "<e type='101'/>";
    return xml + "</gElements></level>";
}

void SceneTest::SetUp() {
    GuiFixture::SetUp();
    if (HasFatalFailure()) return;
    current_ = this;
    for (const auto& [name, w, h, color] : std::vector<std::tuple<std::string, int, int, uint32_t>>{
             {"cross.png", 4, 4, 0xFF0000FF},
             {"c.png", 8, 8, 0xFF00FFFF},
             {"strip.png", 8, 20, 0xFFFF00FF},
             {"stick.png", 2, 10, 0xFFFFFF00},
             {"bar.png", 4, 4, 0xFF008000},
             {"mark.png", 10, 10, 0xFFFF0000},
             {"lock.png", 10, 10, 0xFF0000FF},
             {"block.png", 90, 90, 0xFF202020},
             {"yes.png", 30, 30, 0xFF00FF00},
             {"no.png", 30, 30, 0xFFFF0000},
             {"back.png", 16, 16, 0xFF101040}}) {
        ASSERT_TRUE(KAV::test::WritePng(folder_->Path() + name, w, h, [color](int, int) { return color; }));
    }
    WriteFile("numbers.xml", kNumbersXml);
    WriteFile("ambient.xml", kAmbientXml);
    WriteFile("settings.xml", kSettingsXml);
    // The controls, above the board.
    WriteStrip("track.png", 80, 30, {0xFF404040});
    WriteStrip("knob.png", 30, 30, {0xFFFFFFFF});
    WriteStrip("button.png", 40, 40, {0xFF00FFFF, 0xFF008080, 0xFF004040, 0xFF000080, 0xFF202020});
    WriteStrip("counter.png", 20, 20, {0xFF101010, 0xFF202020, 0xFF303030, 0xFF404040, 0xFF505050});
    WriteFile("check_mode.xml", "<check_mode><CHECKBOX_IOS ID='0' TX_PANEL='track.png' TX_BTN='knob.png'>"
                                "<POSITION>100 100</POSITION></CHECKBOX_IOS></check_mode>");
    WriteFile("hint_button.xml", "<hint speed='0.5'><hint TEXTURE='button.png'><POS>300 150</POS>"
                                 "<ANIMATION grid='1 1' frames='1' fps='1'/></hint>"
                                 "<button_sprite TEXTURE='counter.png' rows='2'><POS>300 200</POS></button_sprite></hint>");
    WriteFile("pause_button.xml",
              "<pause><BUTTON5 ID='1' TEXTURE='button.png'><POSITION>500 100</POSITION></BUTTON5></pause>");
    WriteFile("store_button.xml",
              "<store speed='0.5'><BUTTON5 ID='1' TEXTURE='button.png'><POSITION>300 200</POSITION></BUTTON5></store>");
    WriteFile("reset_selection.xml", "<reset time='0'><sprite TEXTURE='button.png'><HOT_SPOT>HS_UL</HOT_SPOT>"
                                     "<POS>700 100</POS><ANIMATION grid='1 1' frames='1' fps='1'/></sprite></reset>");
    // Five cells in a row, the first three painted; twenty painted cells in a row.
    WritePack(*folder_, "pack1", {{"###.."}, {std::string(20, '#')}});
    WritePack(*folder_, "tutorial1", {{"###.."}});
    LoadRepository();
    ASSERT_TRUE(packs.LoadAll(nullptr, "pack.xml"));

    // Digits as solid bars of width 2 + 2 x digit with a gap after each.
    std::vector<KAV::test::GlyphSpec> glyphs;
    for (int d = 0; d < 10; ++d)
        glyphs.push_back({unsigned(L'0' + d), d * 24, 0, 2 + 2 * d, kDigitHeight, 0, 0, 2 + 2 * d + kDigitGap});
    ASSERT_TRUE(fontDoc_.load_string(KAV::test::FontXml(glyphs, {}, kDigitHeight, 256, 8).c_str()));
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
    record.resources = {{"numbers", "numbers.xml"}, {"ambient", "ambient.xml"}, {"settings", "settings.xml"}};
    for (const char* control : {"check_mode", "hint_button", "pause_button", "store_button", "reset_selection"})
        record.resources[control] = std::string(control) + ".xml";
    record.packs = &packs;
    record.currentPlayer = [this]() -> gcPlayer* { return havePlayer ? &player : nullptr; };
    scope = std::make_unique<gcGameplayServicesScope>(record);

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
    scene.reset();
    scene = std::make_unique<gcGameplay>();
    ASSERT_TRUE(scene->LoadSettings());
    ASSERT_TRUE(scene->controls.LoadAll());
    // After the scene, as the game's other listeners are.
    bus.AddListener(&ear_);
}

bool SceneTest::Start(const std::string& level) {
    packs.SelectLevel(level);
    const KAV::KCLevel* selected = packs.currentPack->currentLevel;
    const bool started = scene->StartLevel(selected->GetProperty("path").GetString());
    if (started) scene->Enter();
    return started;
}

void SceneTest::Frame(int count) {
    for (int i = 0; i < count; ++i) {
        KAV::gFrameDelta = kFrameDelta;
        scene->Update();
        bus.Flush();
        Step();
    }
}

KAV::KS_POINT SceneTest::CellCentre(int column, int row) const {
    const gcBoardLayout& layout = scene->layout;
    return KAV::KS_POINT{int(layout.originX) + kCell / 2 + kCell * column, int(layout.originY) + kCell / 2 + kCell * row};
}

void SceneTest::Drag(int c0, int r0, int c1, int r1, Uint8 button) {
    const KAV::KS_POINT from = CellCentre(c0, r0);
    const KAV::KS_POINT to = CellCentre(c1, r1);
    MoveTo(from.x, from.y);
    PressButton(button);
    MoveTo(to.x, to.y);
    ReleaseButton(button);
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
            const int digit = (run - 2) / 2;
            value = (value < 0 ? 0 : value * 10) + digit;
            run = 0;
        }
    }
    EndFrame();
    return value;
}

void SceneTest::Hear(void* test, int id) { static_cast<SceneTest*>(test)->heard.push_back(id); }

int SceneTest::OnDown(intptr_t) {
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
