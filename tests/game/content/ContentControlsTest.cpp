// Checks of the shipped in-level controls as the game reads them: all five load through
// the set with the shipped string tables, every picture and label text is there, and each
// control stands in the column left of the board, clear of the others, of the error slots
// and the coin counter, beside every shipped board size.
#include "ContentFiles.h"
#include "MountedResources.h"
#include "engine/data/StringTable.h"
#include "engine/gui/Button5.h"
#include "engine/gui/CheckBoxIos.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/Label.h"
#include "engine/gui/WidgetConventions.h"
#include "engine/render/FontList.h"
#include "engine/render/Quad.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/TextConvert.h"
#include "engine/runtime/TransformMath.h"
#include "engine/windows/WindowManager.h"
#include "engine/windows/WindowSimple.h"
#include "game/gameplay/Ambient.h"
#include "game/gameplay/BoardLayout.h"
#include "game/gameplay/ControlButtonHint.h"
#include "game/gameplay/ControlButtonPause.h"
#include "game/gameplay/ControlButtonStore.h"
#include "game/gameplay/ControlCheckMode.h"
#include "game/gameplay/ControlResetSelection.h"
#include "game/gameplay/ControlSet.h"
#include "game/gameplay/GameplayServices.h"
#include "game/screens/GameWindowFactory.h"
#include "support/RenderFixture.h"
#include "tools/levelgen/BoardFit.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

struct Box {
  std::string what;
  float left, top, right, bottom;
  bool Overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << b.what << " [" << b.left << ", " << b.top << " .. " << b.right << ", " << b.bottom << "]";
}

// A centred quad (or sprite) of that size on the transform, where it is drawn.
Box CentredOn(const std::string& what, const KAV::KS_TRANSFORM3& transform, float width, float height) {
  const KAV::KS_TRANSFORM3 world = KAV::GetWorldTransform(transform);
  return {what, world.posX - width / 2, world.posY - height / 2, world.posX + width / 2, world.posY + height / 2};
}

Box SpriteBox(const std::string& what, const KAV::G_SPRITE& sprite) {
  const KAV::KS_TRANSFORM3 world = KAV::GetWorldTransform(*sprite.transform);
  const float left = world.posX - world.hotX, top = world.posY - world.hotY;
  return {what, left, top, left + sprite.width, top + sprite.height};
}

Box QuadBox(const std::string& what, const KAV::KC_QUAD* quad) {
  return CentredOn(what, *quad->transform, quad->QuadWidth(), quad->QuadHeight());
}

class ContentControls : public KAV::test::RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    files.Mount();
    ASSERT_TRUE(fonts.LoadXml("data/share/font fonts.xml"));
    for (const char* language : {"en", "ru"}) {
      tables[language] = std::make_unique<KAV::KCStringTable>();
      pugi::xml_document* sheet = files.Xml(std::string("data/") + language + " strings.xml");
      ASSERT_NE(sheet, nullptr) << language;
      ASSERT_GT(tables[language]->LoadWorkbook(sheet), 0) << language;
    }
    gcGameplayServices services;
    services.fonts = &fonts;
    services.resources = files.GameplayResourceNames();
    ASSERT_FALSE(services.resources.empty());
    scope = std::make_unique<gcGameplayServicesScope>(services);
  }
  void TearDown() override {
    scope.reset();
    fonts.ReleaseTextures();
    files.Unmount();
    RenderFixture::TearDown();
  }
  bool HasKey(const std::string& language, const std::string& key) {
    for (const auto& entry : tables[language]->entries)
      if (entry->key == key) return true;
    return false;
  }
  void ExpectKeyEverywhere(const std::string& key, const std::string& where) {
    for (const char* language : {"en", "ru"})
      EXPECT_TRUE(HasKey(language, key)) << where << ": \"" << key << "\" missing from " << language;
  }

  content::MountedResources files;
  KAV::KCFontList fonts;
  std::map<std::string, std::unique_ptr<KAV::KCStringTable>> tables;
  std::unique_ptr<gcGameplayServicesScope> scope;
};

TEST_F(ContentControls, AllFiveLoadWithTheirPicturesAndTextsAndStandClearBesideEveryBoard) {
  gcControlSet set(nullptr, nullptr, nullptr, nullptr, tables["en"].get());
  ASSERT_TRUE(set.LoadAll());
  set.LoadResourcesAll();

  // Pictures.
  gcControl_CheckMode& tool = *set.CheckMode();
  auto* sw = dynamic_cast<KAV::KC_GUI_CHECKBOX_IOS*>(tool.checkBox);
  ASSERT_NE(sw, nullptr) << "the tool switch has no switch of id 0";
  EXPECT_TRUE(sw->IsChecked()) << "the fill tool first";
  for (const KAV::KC_QUAD* quad : {sw->track, sw->knob}) {
    ASSERT_NE(quad, nullptr);
    EXPECT_NE(quad->texture, KAV::GuiDefaultTexture()) << "the switch lacks a picture";
  }
  gcControl_ButtonHint& hint = *set.Hint();
  ASSERT_NE(hint.background, nullptr) << "the hint button has no background";
  EXPECT_TRUE(hint.background->HasRealTexture()) << hint.background->textureName;
  EXPECT_TRUE(hint.animation.HasRealTexture()) << hint.animation.textureName;
  EXPECT_TRUE(hint.counter.HasRealTexture()) << hint.counter.textureName;
  EXPECT_EQ(hint.rows, 2) << "the counter holds 0-9";
  EXPECT_EQ(hint.counter.texture->width % gcControl_ButtonHint::kCounterColumns, 0) << "frames cut unevenly";
  EXPECT_EQ(hint.counter.texture->height % hint.rows, 0) << "rows cut unevenly";
  EXPECT_GT(hint.speed, 0.0f);
  EXPECT_LT(hint.speed, 1.0f) << "a hint waits its slide";
  gcControl_ButtonPause& pause = *set.Pause();
  gcControl_ButtonStore& store = *set.Store();
  for (const KAV::KC_GUI_BUTTON5* button : {pause.button, store.button}) {
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->quad, nullptr);
    EXPECT_NE(button->quad->texture, KAV::GuiDefaultTexture()) << button->textureName;
  }
  gcControl_ButtonResetSelection& reset = *set.ResetSelection();
  EXPECT_TRUE(reset.usable);
  EXPECT_TRUE(reset.animation.HasRealTexture()) << reset.animation.textureName;
  std::set<uint32_t> colours = {reset.beginColor, reset.midColor, reset.endColor};
  EXPECT_EQ(colours.size(), 3u) << "the reset button's states must look different";

  // Texts: the labels name keys of every language, and show the English text.
  int labels = 0;
  for (KAV::KC_GUI_OBJECT* widget : tool.layers->root->children) {
    auto* label = dynamic_cast<KAV::KC_GUI_WLABEL*>(widget);
    if (label == nullptr) continue;
    ++labels;
    EXPECT_TRUE(label->loaded) << "no font for a switch label";
  }
  EXPECT_EQ(labels, 2) << "one label per side";
  for (const char* key : {"fill", "cross"}) ExpectKeyEverywhere(key, "tool switch");
  {
    std::set<std::wstring> shown;
    for (KAV::KC_GUI_OBJECT* widget : tool.layers->root->children)
      if (auto* label = dynamic_cast<KAV::KC_GUI_WLABEL*>(widget)) shown.insert(label->text);
    EXPECT_EQ(shown, (std::set<std::wstring>{tables["en"]->Get("fill"), tables["en"]->Get("cross")}));
  }

  // Places: every control in the column left of the board's area and on screen.
  std::vector<Box> boxes = {QuadBox("pause", pause.button->quad), SpriteBox("reset", reset.animation),
                            QuadBox("switch", sw->track)};
  for (KAV::KC_GUI_OBJECT* widget : tool.layers->root->children)
    if (auto* label = dynamic_cast<KAV::KC_GUI_WLABEL*>(widget))
      boxes.push_back(CentredOn("label " + KAV::WideToUtf8(label->text), *label->transform,
                                float(label->font.LineWidth(label->text)), float(label->font.lineHeight)));
  // The hint and the store share one place (one is shown at a time): they count as one.
  Box hintPlace = SpriteBox("hint", hint.animation);
  for (const Box& part : {SpriteBox("counter", hint.counter), SpriteBox("hint disc", *hint.background),
                          QuadBox("store", store.button->quad)}) {
    hintPlace.left = std::min(hintPlace.left, part.left);
    hintPlace.top = std::min(hintPlace.top, part.top);
    hintPlace.right = std::max(hintPlace.right, part.right);
    hintPlace.bottom = std::max(hintPlace.bottom, part.bottom);
  }
  // Hidden, the counter and the store stand one frame lower.
  hintPlace.bottom = std::max({hintPlace.bottom, hint.hiddenY + hint.counter.height / 2,
                               store.hiddenY + store.button->quad->QuadHeight() / 2});
  boxes.push_back(hintPlace);
  for (size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(testing::Message() << boxes[i]);
    EXPECT_GE(boxes[i].left, 0.0f);
    EXPECT_GE(boxes[i].top, 0.0f);
    EXPECT_LE(boxes[i].right, float(levelgen::kAreaLeft));
    for (size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(boxes[i].Overlaps(boxes[j])) << boxes[j];
  }

  // Clear of the error slots and the coin counter, beside every shipped board size.
  std::set<std::string> sizes;
  for (const std::string& file : content::Manifest()) {
    const auto space = file.find('/');
    if (space == std::string::npos || file.find('/', space + 1) != std::string::npos) continue;
    const std::string folder = file.substr(0, space);
    if (folder.rfind("pack", 0) != 0 && folder.rfind("tutorial", 0) != 0) continue;
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".xml") != 0) continue;
    pugi::xml_document* level = files.Xml(content::MountedResources::NameOf(file));
    ASSERT_NE(level, nullptr) << file;
    const pugi::xml_node settings = level->document_element().child("settings");
    if (!sizes.insert(settings.attribute("grid").value()).second) continue;
    SCOPED_TRACE(file);
    gcBoardLayout layout;
    ASSERT_TRUE(layout.Load(settings)) << layout.loadError;
    gcAmbient ambient(&layout);
    ASSERT_TRUE(ambient.Load());
    ambient.LoadResources();
    const gcAmbientErrorPanel& errors = ambient.errorPanel;
    const KAV::KS_VECTOR2 last = errors.MarkPosition(errors.gridColumns * errors.gridRows - 1);
    const Box slots{"error slots", errors.position.x, errors.position.y, last.x + errors.markWidth,
                    last.y + errors.markHeight};
    const float coinHalf = ambient.moneyStyle.font != nullptr ? float(ambient.moneyStyle.font->lineHeight) / 2 : 20;
    const Box coins{"coins", ambient.moneyPosition.x - 60, ambient.moneyPosition.y - coinHalf,
                    ambient.moneyPosition.x + 60, ambient.moneyPosition.y + coinHalf};
    const Box board{"board and strips", layout.left - float(ambient.leftEar.size),
                    layout.top - float(ambient.topEar.size), layout.left + float(layout.width),
                    layout.top + float(layout.height)};
    for (const Box& box : boxes)
      for (const Box& other : {slots, coins, board}) EXPECT_FALSE(box.Overlaps(other)) << box << " and " << other;
    ambient.ReleaseResources();
  }
  EXPECT_GE(sizes.size(), 5u);
  set.ReleaseResourcesAll();
}

// The note the reset button shows: a simple window of the window list, made as the game
// makes it, with its picture and a text every language has.
TEST_F(ContentControls, FeedbackWindowLoads) {
  RegisterGameWindows();
  KAV::KCWindowManager windows(tables["en"].get());
  windows.SetFallbackFactory(&CreateGameWindow);
  ASSERT_TRUE(windows.LoadList("data/share/main/other scenes.xml"));
  KAV::KCWindow* window = windows.FindWindow(gcControl_ButtonResetSelection::kFeedbackWindow);
  ASSERT_NE(window, nullptr) << "not in the window list";
  EXPECT_EQ(typeid(*window), typeid(KAV::KCWindow_Simple));
  std::vector<KAV::KC_GUI_WLABEL*> labels;
  for (KAV::KC_GUI_OBJECT* widget : window->gui->root->children)
    if (auto* label = dynamic_cast<KAV::KC_GUI_WLABEL*>(widget)) labels.push_back(label);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->text, tables["en"]->Get("gp_feedback_reset")) << "localised as the window opens";
  ExpectKeyEverywhere("gp_feedback_reset", "feedback note");
  window->Load();
  EXPECT_TRUE(labels[0]->loaded) << "no font";
  // Closes itself once shown: the hide waits a moment so the note can be read.
  EXPECT_GT(window->hideDelay, 0.5f);
  EXPECT_LT(window->hideDelay + window->showTime + window->hideTime, 3.0f);
  windows.DeleteAll();
}

// The column drawn on the level's night background, once with hints left and once with
// none (the store in the hint's place, the reset button armed); both pictures are written
// into the build folder to be looked at.
TEST_F(ContentControls, DrawnInTheColumn) {
  gcControlSet set(nullptr, nullptr, nullptr, nullptr, tables["en"].get());
  ASSERT_TRUE(set.LoadAll());
  set.LoadResourcesAll();
  const float savedDelta = KAV::gFrameDelta;
  struct Shot {
    const char* file;
    int hints;
    bool armed;
  };
  for (const Shot& shot : {Shot{"controls_hints.png", 3, false}, Shot{"controls_store.png", 0, true}}) {
    SCOPED_TRACE(shot.file);
    set.SetHintCount(shot.hints);
    if (shot.armed) set.ResetSelection()->Arm();
    KAV::gFrameDelta = 1.0f / 60.0f;
    for (int i = 0; i < 60; ++i) set.UpdateAll();
    Begin(0xFF2E3A59);
    set.DrawAll();
    const std::vector<uint32_t> pixels = Pixels(0, 0, 1024, 768);
    KAV::test::WriteFile(std::string(KAVRO_BINARY_DIR) + "/" + shot.file,
                         KAV::test::EncodeImage(KAV::test::ImageFormat::Png, 1024, 768, pixels));
    // The pause button's teal face and the switch's fill square (coral) under the knob.
    EXPECT_TRUE(KAV::test::ColorNear(Pixel(52, 40), 0xFF4AC2BA, 24));
    EXPECT_TRUE(KAV::test::ColorNear(Pixel(72, 176), 0xFFFF8A5B, 24));
    // The counter badge's berry (hints) or the store's coral disc (none), never both.
    const uint32_t below = Pixel(140, 352);
    EXPECT_EQ(KAV::test::ColorNear(Pixel(132, 364), 0xFFE63946, 24), shot.hints > 0);
    EXPECT_EQ(KAV::test::ColorNear(below, 0xFFFF8A5B, 40) || KAV::test::ColorNear(below, 0xFFFFA27F, 40),
              shot.hints == 0);
    End();
  }
  KAV::gFrameDelta = savedDelta;
  set.ReleaseResourcesAll();
}

}  // namespace
