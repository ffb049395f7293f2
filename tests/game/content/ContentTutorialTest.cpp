// The shipped tutorial: every level of the tutorial pack has its steps, in name order, each
// a step window with its text in both languages and a next button; the question before the
// first level and the two purchase notes are confirm windows with their texts and answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "MountedWindows.h"
#include "engine/data/PackManager.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/Label.h"
#include "engine/runtime/TextConvert.h"
#include "engine/windows/WindowConfirm.h"
#include "game/app/TutorialManager.h"
#include "game/screens/WindowTutorialStep.h"

namespace {

constexpr const char* kWindowList = "data/share/main/other scenes.xml";

class ContentTutorial : public content::MountedWindowsTest {
protected:
  void SetUp() override {
    MountedWindowsTest::SetUp();
    english = files.Strings("data/en strings.xml");
    russian = files.Strings("data/ru strings.xml");
  }
  void TearDown() override {
    gcTutorialManager::Instance().Clear();
    windows.DeleteAll();
    packs.UnloadAll();
    MountedWindowsTest::TearDown();
  }
  // Every label of the window is a key of both strings files.
  void ExpectTexts(const KAV::KCWindow& window) {
    for (const KAV::KC_GUI_OBJECT* child : window.gui->root->children) {
      const auto* label = dynamic_cast<const KAV::KC_GUI_WLABEL*>(child);
      if (label == nullptr) continue;
      const std::string key = KAV::WideToUtf8(label->text);
      EXPECT_EQ(english.count(key), 1u) << window.name << ": " << key;
      EXPECT_EQ(russian.count(key), 1u) << window.name << ": " << key;
    }
  }

  KAV::KCPackManager packs;
  std::map<std::string, std::string> english, russian;
};

TEST_F(ContentTutorial, EveryTutorialLevelHasItsStepsInNameOrder) {
  ASSERT_TRUE(packs.LoadAll(nullptr, "pack.xml"));
  ASSERT_FALSE(packs.GetPacks(KAV::PACK_TUTORIAL).empty());
  gcTutorialManager& tutorials = gcTutorialManager::Instance();
  ASSERT_TRUE(tutorials.Load(packs, windows, "_pc"));
  for (KAV::KCPack& pack : packs.GetPacks(KAV::PACK_TUTORIAL)) {
    ASSERT_GT(pack.LevelCount(), 0u);
    for (size_t i = 0; i < pack.LevelCount(); ++i) {
      auto* level = dynamic_cast<KAV::KCLevel*>(pack.GetLevel(i));
      ASSERT_NE(level, nullptr);
      const std::string name = level->GetProperty("name").GetString();
      SCOPED_TRACE(name);
      std::vector<std::string> files = level->GetTutorialFiles();
      ASSERT_GE(files.size(), 2u) << "a tutorial level teaches in at least two steps";
      EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
      const auto found = tutorials.tutorials.find(name);
      ASSERT_NE(found, tutorials.tutorials.end());
      ASSERT_EQ(found->second.size(), files.size()) << "a step file made no step";
      for (size_t step = 0; step < found->second.size(); ++step) {
        auto* window = dynamic_cast<gcWindow_TutorialStep*>(windows.FindWindow(found->second[step]));
        ASSERT_NE(window, nullptr) << files[step];
        // The tutorial's first step, the welcome, is left by its next button; the others
        // may wait for cells or events.
        if (i == 0 && step == 0) {
          ASSERT_TRUE(window->settings.Has("button_next")) << files[step];
        }
        if (window->settings.Has("button_next")) {
          EXPECT_NE(window->gui->root->FindChildById(window->settings.GetInt("button_next")), nullptr) << files[step];
        }
        // The cells are open to the player while a step shows, or once it ends.
        bool opens = false;
        for (const auto* list : {&window->startMessages, &window->endMessages})
          for (const auto& message : *list) opens = opens || message.command == "gameplay::process::is_block::false";
        EXPECT_TRUE(opens) << files[step];
        ExpectTexts(*window);
      }
    }
  }
}

TEST_F(ContentTutorial, TheTutorialQuestionAndThePurchaseNotesAreConfirmWindows) {
  ASSERT_TRUE(windows.LoadList(kWindowList));
  struct Question {
    const char* name;
    std::set<int> buttons;
  };
  const Question questions[] = {
      {"GP_Tutorial_Question", {3, 4, 5}},
      {"purchase_success", {3}},
      {"purchase_fail", {3}},
  };
  for (const Question& question : questions) {
    SCOPED_TRACE(question.name);
    auto* confirm = dynamic_cast<KAV::KCWindow_Confirm*>(windows.FindWindow(question.name));
    ASSERT_NE(confirm, nullptr) << "not a confirm window";
    ASSERT_NE(confirm->textLabel, nullptr);
    EXPECT_TRUE(confirm->modal);
    std::set<int> answers;
    for (int id : {3, 4, 5})
      if (confirm->gui->root->FindChildById(id) != nullptr) answers.insert(id);
    EXPECT_EQ(answers, question.buttons);
    ExpectTexts(*confirm);
  }
}

}  // namespace
