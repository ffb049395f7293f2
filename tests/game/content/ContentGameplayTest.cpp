// Checks of the level scene's shipped resources as the game reads them: the clue panels, the
// board's surroundings and the level effects, through the gameplay readers with the shipped
// fonts and pictures, laid out on a shipped level's board.
#include "ContentFiles.h"
#include "MountedResources.h"
#include "engine/objects/PropertyMap.h"
#include "engine/render/Animation.h"
#include "engine/render/FontList.h"
#include "engine/render/FontStyle.h"
#include "engine/render/Particles.h"
#include "engine/render/Render.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/TextConvert.h"
#include "engine/runtime/TextForms.h"
#include "game/gameplay/Ambient.h"
#include "game/gameplay/BoardLayout.h"
#include "game/gameplay/BonusEffect.h"
#include "game/gameplay/CluePanel.h"
#include "game/gameplay/Gameplay.h"
#include "game/app/GamePlayer.h"
#include "game/gameplay/Process.h"
#include "game/gameplay/GameplayServices.h"
#include "support/RenderFixture.h"
#include "tools/levelgen/BoardFit.h"
#include "tools/levelgen/LineSolver.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

// The parts of the level scene whose resources ship with the board (the in-level controls
// come with their own screens).
const char* const kBoardParts[] = {"settings", "numbers", "ambient", "effects"};

class ContentGameplay : public KAV::test::RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    files.Mount();
    ASSERT_TRUE(fonts.LoadXml("data/share/font fonts.xml"));
    gcGameplayServices services;
    services.fonts = &fonts;
    services.resources = files.GameplayResourceNames();
    ASSERT_FALSE(services.resources.empty());
    // Texts as the English table holds them; a key it lacks reads back marked.
    if (pugi::xml_document* strings = files.Xml("data/en strings.xml"))
      for (const auto& row : strings->select_nodes("//*[local-name()='Row']")) {
        const auto data = row.node().select_nodes(".//*[local-name()='Data']");
        if (data.size() >= 2) texts[data[0].node().child_value()] = data[1].node().child_value();
      }
    services.lookupString = [this](const std::string& key) {
      const auto it = texts.find(key);
      return it == texts.end() ? L"<missing " + KAV::Utf8ToWide(key) + L">" : KAV::Utf8ToWide(it->second);
    };
    scope = std::make_unique<gcGameplayServicesScope>(services);
  }
  void TearDown() override {
    scope.reset();
    fonts.ReleaseTextures();
    files.Unmount();
    RenderFixture::TearDown();
  }

  // The root of a gameplay resource, found the way the game finds it.
  pugi::xml_node Part(const std::string& key) {
    const std::string& name = GameplayServices().resources[key];
    pugi::xml_document* doc = files.Xml(name);
    EXPECT_NE(doc, nullptr) << "gameplay." << key << " names \"" << name << "\"";
    return doc != nullptr ? doc->document_element() : pugi::xml_node();
  }
  // The board of a shipped level, read by the board layout.
  void LoadBoard(gcBoardLayout& layout, const std::string& level) {
    pugi::xml_document* doc = files.Xml(level);
    ASSERT_NE(doc, nullptr) << level;
    ASSERT_TRUE(layout.Load(doc->document_element().child("settings"))) << layout.loadError;
  }
  void ExpectRealTexture(const KAV::G_SPRITE& sprite, const std::string& what) {
    EXPECT_FALSE(sprite.textureName.empty()) << what;
    EXPECT_TRUE(sprite.HasRealTexture()) << what << " (\"" << sprite.textureName << "\") has no picture";
  }

  content::MountedResources files;
  KAV::KCFontList fonts;
  std::map<std::string, std::string> texts;
  std::unique_ptr<gcGameplayServicesScope> scope;
};

TEST_F(ContentGameplay, EveryBoardPartIsNamedAndShipped) {
  for (const char* key : kBoardParts) {
    SCOPED_TRACE(key);
    ASSERT_FALSE(GameplayServices().resources[key].empty());
    EXPECT_TRUE(Part(key));
  }
}

// The level tool leaves room for each clue at the panels' intervals: other intervals would
// run the numbers off their strips or into each other.
TEST_F(ContentGameplay, CluePanelsLoadWithTheClueFontTheirCrossAndTheToolsIntervals) {
  const pugi::xml_node root = Part("numbers");
  struct Case {
    const char* element;
    int side;
    int interval;
  };
  for (const Case& c : {Case{"numbersLeft", gcCluePanel::LEFT, levelgen::kClueStepLeft},
                        Case{"numbersUp", gcCluePanel::TOP, levelgen::kClueStepTop}}) {
    SCOPED_TRACE(c.element);
    gcCluePanel panel(c.side);
    ASSERT_TRUE(panel.Load(root.child(c.element), -2, 30, 10, 5));
    EXPECT_EQ(panel.interval, c.interval);
    panel.FindFont();
    ASSERT_NE(panel.font, nullptr) << "no font \"" << panel.fontName << "\"";
    EXPECT_GT(panel.font->LineWidth(L"0123456789"), 0u);
    EXPECT_NE(panel.numberColor.GetARGB(), panel.crossColor.GetARGB()) << "a crossed clue would look open";
    // The nearest number stands clear of the board, inside the tool's margin plus one clue.
    const float across = c.side == gcCluePanel::LEFT ? panel.firstShift.x : panel.firstShift.y;
    EXPECT_GT(across, float(c.interval) / 2);
    EXPECT_LE(across, float(levelgen::kClueMargin + c.interval));
    panel.crossAnimation.AcquireTexture();
    ExpectRealTexture(panel.crossAnimation, "the cross");
    EXPECT_GT(panel.crossAnimation.frameCount, 1);
    EXPECT_LE(panel.crossAnimation.width, float(c.interval + 4)) << "the cross covers the neighbouring clue";
    panel.ReleaseResources();
  }
}

std::vector<std::string> ShippedLevels();

TEST_F(ContentGameplay, SurroundingsLoadAroundEveryBoardSizeAndKeepTheirPictures) {
  // The first shipped level of each board size, and the first levels of the tutorial and the
  // first pack.
  std::vector<std::string> levels = {"tutorial01 01.xml", "pack01 01.xml"};
  {
    std::set<std::string> sizes;
    for (const std::string& level : ShippedLevels()) {
      pugi::xml_document* doc = files.Xml(level);
      ASSERT_NE(doc, nullptr) << level;
      if (sizes.insert(doc->document_element().child("settings").attribute("grid").value()).second)
        levels.push_back(level);
    }
    ASSERT_GE(sizes.size(), 5u);
  }
  for (const std::string& level : levels) {
    SCOPED_TRACE(level);
    gcBoardLayout layout;
    LoadBoard(layout, level);
    gcAmbient ambient(&layout);
    ASSERT_TRUE(ambient.Load());
    ASSERT_NE(ambient.moneyStyle.font, nullptr) << "no font \"" << ambient.moneyStyle.fontName << "\"";
    ambient.LoadResources();

    const char* pieces[] = {"ul", "up", "ur", "rt", "dr", "dn", "dl", "lt"};
    for (int i = 0; i < 8; ++i) ExpectRealTexture(*ambient.border.frame.Piece(i), std::string("frame ") + pieces[i]);
    // The frame is drawn over the cells: a middle piece would hide them.
    EXPECT_FALSE(ambient.border.frame.Piece(8)->HasRealTexture());
    EXPECT_GE(ambient.border.frame.width, float(layout.width));
    EXPECT_GE(ambient.border.frame.height, float(layout.height));

    for (gcAmbientEar* ear : {&ambient.leftEar, &ambient.topEar}) {
      ExpectRealTexture(ear->background, "strip");
      ExpectRealTexture(ear->stick, "stick");
      ExpectRealTexture(ear->stickBlock, "block stick");
      // The strip fades out away from the board over exactly its thickness.
      EXPECT_EQ(ear->background.texture->height, ear->size);
      EXPECT_EQ(ear->stick.height, float(ear->size));
    }
    // The board and the strips beside and above it stay in the board's area beside the
    // controls, so no strip is cut at the screen's edge or runs under the controls.
    EXPECT_GE(layout.left - float(ambient.leftEar.size), float(levelgen::kAreaLeft));
    EXPECT_GE(layout.top - float(ambient.topEar.size), float(levelgen::kAreaTop));
    EXPECT_GE(layout.left, float(levelgen::kAreaLeft));
    EXPECT_LE(layout.left + float(layout.width), float(levelgen::kAreaRight));
    EXPECT_LE(layout.top + float(layout.height), float(levelgen::kAreaBottom));
    ExpectRealTexture(ambient.highlight.horizontal, "row highlight");
    ExpectRealTexture(ambient.highlight.vertical, "column highlight");
    EXPECT_EQ(ambient.highlight.horizontal.width, float(layout.width));
    EXPECT_EQ(ambient.highlight.vertical.height, float(layout.height));

    gcAmbientErrorPanel& errors = ambient.errorPanel;
    ExpectRealTexture(errors.mark, "error mark");
    ExpectRealTexture(errors.lock, "error lock");
    EXPECT_GT(errors.markWidth, 0.0f);
    // Every slot, locked or not, in the column left of the board's area and on screen.
    const KAV::KS_VECTOR2 last = errors.MarkPosition(errors.gridColumns * errors.gridRows - 1);
    EXPECT_GE(errors.position.x, 0.0f);
    EXPECT_LE(last.x + errors.markWidth, float(levelgen::kAreaLeft));
    EXPECT_LE(last.y + errors.markHeight, float(levelgen::kScreenHeight));
    EXPECT_LT(ambient.moneyPosition.x, float(levelgen::kAreaLeft));
    ambient.ReleaseResources();
  }
}

TEST_F(ContentGameplay, EffectsHoldEveryNamedAnimationTheTimingsAndBothFlights) {
  const pugi::xml_node root = Part("effects");
  ASSERT_TRUE(root);
  std::map<std::string, KAV::G_ANIMATION> animations;
  for (pugi::xml_node child : root.child("animations").children()) {
    const std::string name = child.attribute("name").value();
    SCOPED_TRACE(name);
    EXPECT_FALSE(name.empty()) << child.name();
    EXPECT_EQ(animations.count(name), 0u) << "named twice";
    KAV::G_ANIMATION& animation = animations[name];
    ASSERT_TRUE(animation.LoadXml(child)) << "no ANIMATION element";
    animation.AcquireTexture();
    ExpectRealTexture(animation, name);
    EXPECT_GT(animation.fps, 0.0f);
    EXPECT_EQ(float(animation.texture->width / animation.gridColumns), animation.width) << "frames cut unevenly";
  }
  for (const char* name : {"square", "cross", "hint", "money", "end_level"})
    EXPECT_EQ(animations.count(name), 1u) << "the level uses \"" << name << "\"";

  KAV::KCFontStyle selection;
  EXPECT_TRUE(selection.ReadXml(root.child("font_selected"), &fonts)) << "no font for the selection numbers";

  KAV::KCPropertyMap settings;
  settings.LoadXml(root.child("settings"));
  for (const char* key : {"open_delay", "end_level_time"}) {
    float seconds = -1.0f;
    EXPECT_TRUE(settings.Has(key) && KAV::TryParseFloat(settings.Get(key).GetString(), seconds)) << key;
    EXPECT_GT(seconds, 0.0f) << key;
    EXPECT_LT(seconds, 5.0f) << key;
  }

  const pugi::xml_node hint = root.child("hint_fly");
  ASSERT_TRUE(hint);
  float speed = 0.0f;
  EXPECT_TRUE(KAV::TryParseFloat(hint.attribute("speed").value(), speed));
  EXPECT_GT(speed, 0.0f) << "the hint would never arrive";
  for (const char* name : {"particles_finish", "particles_follow"}) {
    KAV::G_PARTICLES particles;
    particles.LoadXml(hint.child(name));
    EXPECT_FALSE(particles.textureName.empty()) << name;
    particles.AcquireTexture();
    EXPECT_FALSE(particles.system.HasDefaultTexture()) << name << " has no picture";
  }

  GG_EFFECT_BONUS bonus;
  bonus.Load(root.child("bonus_effect"), animations["money"]);
  EXPECT_NE(bonus.style.font, nullptr) << "no font \"" << bonus.style.fontName << "\"";
  bonus.SetText(10);
  EXPECT_EQ(bonus.text.find(L"<missing"), std::wstring::npos) << KAV::WideToUtf8(bonus.text);
  EXPECT_NE(bonus.text.find(L"10"), std::wstring::npos) << KAV::WideToUtf8(bonus.text);
  EXPECT_GT(GG_EFFECT_BONUS::SharedValues().speed, 1.0f);
  EXPECT_GT(GG_EFFECT_BONUS::SharedValues().motionTime, 0.0f);
  EXPECT_FALSE(bonus.trail.textureName.empty());
  bonus.trail.AcquireTexture();
  EXPECT_FALSE(bonus.trail.system.HasDefaultTexture()) << "the coin's trail has no picture";

  // The coin flies into the coin counter.
  const pugi::xml_node money = Part("ambient").child("sunime");
  KAV::KS_VECTOR2 counter;
  KAV::ParseVector2(money.attribute("pos").value(), counter);
  EXPECT_EQ(GG_EFFECT_BONUS::SharedValues().endPos.x, counter.x);
  EXPECT_EQ(GG_EFFECT_BONUS::SharedValues().endPos.y, counter.y);
  for (auto& [name, animation] : animations) animation.ReleaseTexture();
}

// Every level file of the packs and the tutorial, as repository names, sorted.
std::vector<std::string> ShippedLevels() {
  namespace fs = std::filesystem;
  std::vector<std::string> levels;
  for (const auto& pack : fs::directory_iterator(content::ResourcesDir())) {
    const std::string name = pack.path().filename().string();
    if (!pack.is_directory() || (name.rfind("pack", 0) != 0 && name.rfind("tutorial", 0) != 0)) continue;
    for (const auto& file : fs::directory_iterator(pack.path()))
      if (file.is_regular_file() && file.path().extension() == ".xml")
        levels.push_back(name + " " + file.path().filename().string());
  }
  std::sort(levels.begin(), levels.end());
  return levels;
}

// Every shipped level as the level scene loads it: its board, then the puzzle with the
// shipped clue panels, one cell per grid place and the clues its picture gives.
TEST_F(ContentGameplay, EveryLevelLoadsIntoThePuzzleWithItsClues) {
  const std::vector<std::string> levels = ShippedLevels();
  ASSERT_FALSE(levels.empty());
  // An empty line shows its one clue 0.
  const auto shown = [](levelgen::Clues clues) { return clues.empty() ? levelgen::Clues{0} : clues; };
  const auto values = [](const std::vector<gcClue*>& line) {
    levelgen::Clues out;
    for (const gcClue* clue : line) out.push_back(clue != nullptr ? int(clue->value) : -1);
    return out;
  };
  for (const std::string& level : levels) {
    SCOPED_TRACE(level);
    gcBoardLayout layout;
    LoadBoard(layout, level);
    // The level's own pieces at its cell size: markers on one cell, a block over its cells
    // and the gap on each side, so the block grid steps as the cells do.
    const int w = layout.cellWidth, h = layout.cellHeight;
    EXPECT_EQ(layout.selection_yes.width, float(w));
    EXPECT_EQ(layout.selection_yes.height, float(h));
    EXPECT_EQ(layout.selection_no.width, float(w));
    EXPECT_EQ(layout.selection_no.height, float(h));
    EXPECT_EQ(layout.block.width + float(layout.shiftX), float(layout.blockColumns * w - layout.shiftX));
    EXPECT_EQ(layout.block.height + float(layout.shiftY), float(layout.blockRows * h - layout.shiftY));
    gcProcess process(&layout);
    const pugi::xml_node elements = files.Xml(level)->document_element().child("gElements");
    ASSERT_TRUE(process.Load(elements)) << process.loadError;
    const int columns = layout.columns, rows = layout.rows;
    ASSERT_EQ(process.List(gcProcess::ALL).size(), size_t(columns * rows));
    std::vector<bool> picture;
    for (const gcElement* cell : process.List(gcProcess::ALL)) picture.push_back(cell->type == GEElement::FILL);
    EXPECT_EQ(process.List(gcProcess::PAINTED).size(), size_t(std::count(picture.begin(), picture.end(), true)));
    const auto rowClues = levelgen::RowClues(picture, columns, rows);
    const auto columnClues = levelgen::ColumnClues(picture, columns, rows);
    ASSERT_EQ(process.tracker.RowClues().size(), size_t(rows));
    ASSERT_EQ(process.tracker.ColumnClues().size(), size_t(columns));
    for (int r = 0; r < rows; ++r) EXPECT_EQ(values(process.tracker.RowClues()[r]), shown(rowClues[r])) << "row " << r;
    for (int c = 0; c < columns; ++c)
      EXPECT_EQ(values(process.tracker.ColumnClues()[c]), shown(columnClues[c])) << "column " << c;
    EXPECT_EQ(process.leftPanel.lines, rows);
    EXPECT_EQ(process.topPanel.lines, columns);
    EXPECT_EQ(process.leftPanel.interval, levelgen::kClueStepLeft);
    EXPECT_EQ(process.topPanel.interval, levelgen::kClueStepTop);
    // Whatever cell size the level has, the nearest number of a line (its cross goes where
    // the number is) stands on the line's centre.
    const KAV::KS_TRANSFORM3& leftOwn = *process.leftPanel.crossAnimation.transform;
    const KAV::KS_TRANSFORM3& topOwn = *process.topPanel.crossAnimation.transform;
    for (int r = 0; r < rows; ++r) {
      const gcClue* nearest = process.tracker.RowClues()[r].back();
      ASSERT_NE(nearest, nullptr);
      EXPECT_EQ(nearest->crossAnimation.transform->posY - leftOwn.posY,
                process.CellAt(KAV::KS_POINT{0, r})->transform.posY)
          << "row " << r;
    }
    for (int c = 0; c < columns; ++c) {
      const gcClue* nearest = process.tracker.ColumnClues()[c].back();
      ASSERT_NE(nearest, nullptr);
      EXPECT_EQ(nearest->crossAnimation.transform->posX - topOwn.posX,
                process.CellAt(KAV::KS_POINT{c, 0})->transform.posX)
          << "column " << c;
    }
  }
}

// The shipped clue font printed on the boards with the smallest and the largest cells: the
// ink of the number nearest the board is centred on its row or column, within the 2 px
// that the glyphs' side bearings move it.
TEST_F(ContentGameplay, ClueNumbersInkCentresOnItsLineAtTheSmallestAndLargestCells) {
  std::map<int, std::string> bySize;  // cell size -> first level of that size
  for (const std::string& level : ShippedLevels()) {
    gcBoardLayout layout;
    LoadBoard(layout, level);
    bySize.emplace(layout.cellWidth, level);
  }
  ASSERT_FALSE(bySize.empty());
  for (const std::string& level : {bySize.begin()->second, bySize.rbegin()->second}) {
    SCOPED_TRACE(level);
    gcBoardLayout layout;
    LoadBoard(layout, level);
    gcProcess process(&layout);
    ASSERT_TRUE(process.Load(files.Xml(level)->document_element().child("gElements"))) << process.loadError;
    process.LoadResources();
    ASSERT_NE(process.leftPanel.font, nullptr);
    ASSERT_NE(process.topPanel.font, nullptr);
    // The ink's box in a window (anything brighter than the black behind it).
    const auto ink = [this](int x, int y, int w, int h) {
      int left = x + w, top = y + h, right = x - 1, bottom = y - 1;
      const std::vector<uint32_t> pixels = Pixels(x, y, w, h);
      for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
          if ((pixels[size_t(j * w + i)] & 0x00C0C0C0) != 0) {
            left = std::min(left, x + i), right = std::max(right, x + i);
            top = std::min(top, y + j), bottom = std::max(bottom, y + j);
          }
      return std::array<int, 4>{left, top, right, bottom};  // right, bottom inclusive
    };
    Begin(0xFF000000);
    process.leftPanel.DrawRowNumbers();
    process.topPanel.DrawColumnNumbers();
    const int cell = layout.cellWidth;
    const int rowX = int(layout.left - process.leftPanel.firstShift.x);
    const int columnY = int(layout.top - process.topPanel.firstShift.y);
    for (int r = 0; r < layout.rows; ++r) {
      const int centre = int(process.CellAt(KAV::KS_POINT{0, r})->transform.posY);
      const int half = process.leftPanel.interval / 2;
      const auto box = ink(rowX - half, centre - cell / 2, 2 * half, cell);
      ASSERT_LE(box[1], box[3]) << "row " << r << ": no number";
      EXPECT_LE(std::abs(box[1] + box[3] - 2 * centre), 4) << "row " << r << ": ink " << box[1] << ".." << box[3];
    }
    for (int c = 0; c < layout.columns; ++c) {
      const int centre = int(process.CellAt(KAV::KS_POINT{c, 0})->transform.posX);
      const int half = process.topPanel.interval / 2;
      const auto box = ink(centre - cell / 2, columnY - half, cell, 2 * half);
      ASSERT_LE(box[0], box[2]) << "column " << c << ": no number";
      EXPECT_LE(std::abs(box[0] + box[2] - 2 * centre), 4) << "column " << c << ": ink " << box[0] << ".." << box[2];
    }
    End();
    process.ReleaseResources();
  }
}

} // namespace

TEST_F(ContentGameplay, EveryLevelStartsInTheLevelSceneWithTheTemplatePlayerAndCloses) {
  pugi::xml_document* templateXml = files.Xml("data/share/main/other player.xml");
  ASSERT_NE(templateXml, nullptr);
  gcPlayer player;
  player.LoadXml(templateXml->document_element());
  KAV::KCMessageBus bus;
  GameplayServices().bus = &bus;
  GameplayServices().currentPlayer = [&player] { return &player; };
  {
    gcGameplay scene;
    ASSERT_TRUE(scene.LoadSettings());
    ASSERT_TRUE(scene.LoadEffects());
    ASSERT_TRUE(scene.controls.LoadAll());
    EXPECT_TRUE(scene.layout.GetAnimation("square").HasRealTexture());
    EXPECT_TRUE(scene.layout.GetAnimation("cross").HasRealTexture());
    EXPECT_GT(scene.layout.effects.Get("open_delay").GetFloat(), 0.0f);
    EXPECT_NE(scene.layout.selectionFont.font, nullptr);
    EXPECT_EQ(scene.settings.sunimeOne, 1);
    EXPECT_EQ(scene.settings.sunimeBonus, 10);
    EXPECT_EQ(scene.settings.maxHints, 3u);
    const std::vector<std::string> levels = ShippedLevels();
    ASSERT_FALSE(levels.empty());
    for (const std::string& level : levels) {
      SCOPED_TRACE(level);
      ASSERT_TRUE(scene.StartLevel(level));
      EXPECT_TRUE(scene.IsRunning());
      EXPECT_EQ(scene.LevelName(), level);
      const gcBoardLayout& layout = scene.layout;
      EXPECT_EQ(scene.process.List(gcProcess::ALL).size(), size_t(layout.columns) * size_t(layout.rows));
      EXPECT_EQ(scene.runningSettings.maxErrors, player.GetItemCount("error"));
      EXPECT_EQ(scene.ambient.errorPanel.limit, player.GetItemCount("error"));
      EXPECT_EQ(scene.Result().hints, player.GetItemCount("hint_start"));
      // The board and the strips beside and above it inside the screen.
      EXPECT_GE(layout.left - float(scene.ambient.leftEar.size), 0.0f);
      EXPECT_GE(layout.top - float(scene.ambient.topEar.size), 0.0f);
      EXPECT_LE(layout.left + float(layout.width), float(levelgen::kScreenWidth));
      EXPECT_LE(layout.top + float(layout.height), float(levelgen::kScreenHeight));
      EXPECT_TRUE(scene.CloseLevel());
      EXPECT_FALSE(scene.IsRunning());
      EXPECT_TRUE(scene.process.List(gcProcess::ALL).empty());
    }
  }
  GameplayServices().bus = nullptr;
  GameplayServices().currentPlayer = nullptr;
}
