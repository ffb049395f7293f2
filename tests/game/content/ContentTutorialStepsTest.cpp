// The shipped tutorial steps as scripts: every step file loads as its own step window; its
// finishing condition is cells, then known triggers; every command it sends is one the
// game's command grammar takes; the cells it waits for are painted cells of its level; and
// each lesson the tutorial promises is there (welcome, cross tool, hint, store, the end).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "MountedWindows.h"
#include "engine/data/PackManager.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/runtime/TextConvert.h"
#include "game/app/TutorialManager.h"
#include "game/screens/WindowTutorialStep.h"

namespace {

// The heads of the commands the game routes: its own words, then the level scene's, then
// the puzzle's.
const std::set<std::string> kGameWords = {"gameplay", "windows"};
const std::set<std::string> kGameplayWords = {"pause",   "resume", "close",   "restart",  "buy",     "add_money",
                                              "control", "ambient", "process", "tutorial", "max_hint"};
const std::set<std::string> kProcessWords = {"effect_start", "effect_end", "fill", "selection", "make_bonus",
                                             "undo",         "block",      "is_block", "reset_selection"};
const std::set<std::string> kTriggers = {"use_reset", "use_hint", "use_store", "close_store", "level_did_complete"};

bool IsTrigger(const std::string& trigger) { return kTriggers.count(trigger) != 0 || trigger.rfind("buy::", 0) == 0; }

class ContentTutorialSteps : public content::MountedWindowsTest {
protected:
  void TearDown() override {
    gcTutorialManager::Instance().Clear();
    windows.DeleteAll();
    packs.UnloadAll();
    MountedWindowsTest::TearDown();
  }

  // Painted cells of the level's built file: "column row".
  std::set<std::string> PaintedCells(const std::string& levelFile, int& columns, int& rows) {
    std::set<std::string> painted;
    pugi::xml_document* document = files.Xml(levelFile);
    EXPECT_NE(document, nullptr) << levelFile;
    if (document == nullptr) return painted;
    const pugi::xml_node root = document->document_element();
    columns = rows = 0;
    EXPECT_EQ(std::sscanf(root.child("settings").attribute("grid").value(), "%d %d", &columns, &rows), 2);
    int index = 0;
    for (pugi::xml_node cell : root.child("gElements").children("e")) {
      if (std::string(cell.attribute("type").value()) == "100" && columns > 0)
        painted.insert(std::to_string(index % columns) + " " + std::to_string(index / columns));
      ++index;
    }
    return painted;
  }

  KAV::KCPackManager packs;
};

TEST_F(ContentTutorialSteps, EveryStepIsAScriptTheGameCanFollow) {
  ASSERT_TRUE(packs.LoadAll(nullptr, "pack.xml"));
  gcTutorialManager& tutorials = gcTutorialManager::Instance();
  ASSERT_TRUE(tutorials.Load(packs, windows, "_pc"));
  std::set<std::string> names;
  std::set<std::string> lessons;  // what the steps teach, over the whole tutorial
  for (KAV::KCPack& pack : packs.GetPacks(KAV::PACK_TUTORIAL)) {
    for (size_t i = 0; i < pack.LevelCount(); ++i) {
      auto* level = dynamic_cast<KAV::KCLevel*>(pack.GetLevel(i));
      ASSERT_NE(level, nullptr);
      const std::string levelName = level->GetProperty("name").GetString();
      const std::string path = level->GetProperty("path").GetString();
      int columns = 0, rows = 0;
      const std::set<std::string> painted = PaintedCells(path, columns, rows);
      const std::vector<std::string> stepFiles = level->GetTutorialFiles();
      const std::vector<std::string>& steps = tutorials.tutorials[levelName];
      ASSERT_EQ(steps.size(), stepFiles.size()) << levelName;
      for (size_t s = 0; s < steps.size(); ++s) {
        const std::string& file = stepFiles[s];
        SCOPED_TRACE(file);
        auto* step = dynamic_cast<gcWindow_TutorialStep*>(windows.FindWindow(steps[s]));
        ASSERT_NE(step, nullptr);
        EXPECT_NE(step->name, "gWidnow");
        EXPECT_TRUE(names.insert(step->name).second) << "a second step named " << step->name;

        // "finish": an optional "elements" first, then only actions with known triggers.
        pugi::xml_document* document = files.Xml(file);
        ASSERT_NE(document, nullptr);
        const pugi::xml_node finish = document->document_element().child("finish");
        bool first = true;
        for (pugi::xml_node node = finish.first_child(); node; node = node.next_sibling()) {
          const std::string kind = node.name();
          if (kind == "elements") {
            EXPECT_TRUE(first) << "\"elements\" behind an action is taken for a trigger";
          } else {
            EXPECT_EQ(kind, "action");
            EXPECT_TRUE(IsTrigger(node.attribute("value").value())) << node.attribute("value").value();
          }
          first = false;
        }

        // Every command is one of the grammar's; a scripted drag never runs beside a
        // condition it would meet or break itself.
        bool scriptedDrag = false;
        for (const auto* list : {&step->startMessages, &step->endMessages}) {
          for (const gcWindow_TutorialStep::Message& message : *list) {
            const std::vector<std::string> words = KAV::SplitStringBy(message.command, "::");
            ASSERT_GE(words.size(), 2u) << message.command;
            EXPECT_EQ(kGameWords.count(words[0]), 1u) << message.command;
            if (words[0] != "gameplay") continue;
            EXPECT_EQ(kGameplayWords.count(words[1]), 1u) << message.command;
            if (words[1] != "process") continue;
            ASSERT_GE(words.size(), 3u) << message.command;
            EXPECT_EQ(kProcessWords.count(words[2]), 1u) << message.command;
            scriptedDrag = scriptedDrag || words[2] == "fill";
          }
        }
        EXPECT_FALSE(scriptedDrag && (step->elementsMode || !step->triggers.empty()));

        // The cells waited for are painted cells of the board, and they are the ones the
        // step opens to the player and points out.
        if (step->elementsMode) {
          EXPECT_FALSE(step->requiredCells.empty());
          std::string list;
          for (const KAV::KS_POINT& cell : step->requiredCells) {
            EXPECT_TRUE(cell.x >= 0 && cell.x < columns && cell.y >= 0 && cell.y < rows) << cell.x << " " << cell.y;
            EXPECT_EQ(painted.count(std::to_string(cell.x) + " " + std::to_string(cell.y)), 1u)
                << cell.x << " " << cell.y << " is not painted";
            list += (list.empty() ? "" : "|") + std::to_string(cell.x) + " " + std::to_string(cell.y);
          }
          std::set<std::string> commands;
          for (const auto& message : step->startMessages) commands.insert(message.command);
          EXPECT_EQ(commands.count("gameplay::process::is_block::true"), 1u);
          EXPECT_EQ(commands.count("gameplay::process::block::" + list + "::false"), 1u);
          EXPECT_EQ(commands.count("gameplay::process::effect_start::cell::cell::" + list + "::0::0::0.4::pulse"), 1u);
          lessons.insert("elements");
        }
        // A step that closes the board opens it again as it ends.
        bool closes = false, reopens = false;
        for (const auto& message : step->startMessages) closes = closes || message.command == "gameplay::process::is_block::true";
        for (const auto& message : step->endMessages) reopens = reopens || message.command == "gameplay::process::is_block::false";
        EXPECT_EQ(closes, reopens);
        // Every step can flash its error.
        EXPECT_NE(step->errorImage, nullptr);
        // A step that neither waits for anything nor can be left holds up the tutorial.
        EXPECT_TRUE(step->elementsMode || !step->triggers.empty() || step->settings.Has("button_next"));
        for (const char* key : {"button_next", "button_start_game"})
          if (step->settings.Has(key)) {
            EXPECT_NE(step->gui->root->FindChildById(step->settings.GetInt(key)), nullptr) << key;
          }

        if (s == 0 && i == 0 && step->settings.Has("button_next") && !step->elementsMode && step->triggers.empty())
          lessons.insert("welcome");
        if (scriptedDrag) {
          for (const auto& message : step->startMessages)
            if (message.command.find("::cross") != std::string::npos) lessons.insert("cross");
        }
        for (const std::string& trigger : step->triggers) lessons.insert(trigger);
        const bool lastStep = s + 1 == steps.size();
        if (lastStep) {
          EXPECT_TRUE(step->HasTrigger("level_did_complete")) << "a level's last step waits for its end";
        }
        if (lastStep && i + 1 == pack.LevelCount()) {
          EXPECT_TRUE(step->settings.Has("button_start_game"));
          lessons.insert("start_game");
        }
      }
    }
  }
  const std::set<std::string> promised = {"welcome", "elements",  "cross",       "use_hint",
                                          "use_store", "close_store", "level_did_complete", "start_game"};
  for (const std::string& lesson : promised) EXPECT_EQ(lessons.count(lesson), 1u) << lesson;
  // The store closes on the step after the one it opens on.
  bool storeInOrder = false;
  for (const auto& [level, steps] : tutorials.tutorials)
    for (size_t s = 0; s + 1 < steps.size(); ++s) {
      auto* opens = dynamic_cast<gcWindow_TutorialStep*>(windows.FindWindow(steps[s]));
      auto* closes = dynamic_cast<gcWindow_TutorialStep*>(windows.FindWindow(steps[s + 1]));
      storeInOrder = storeInOrder || (opens->HasTrigger("use_store") && closes->HasTrigger("close_store"));
    }
  EXPECT_TRUE(storeInOrder);
}

}  // namespace
