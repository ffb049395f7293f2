// The shipped pieces of a level's end and of a hint: the four questions after a loss as
// confirm windows with their texts in every language and their answer buttons on the
// button art, drawn over the frame; and the effects as the level scene loads them, with
// every animation, sound and flight value the end and the hint use.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <set>
#include <string>

#include "ContentFiles.h"
#include "MountedResources.h"
#include "MountedWindows.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/Label.h"
#include "engine/objects/MessageBus.h"
#include "engine/render/FontList.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/TextConvert.h"
#include "engine/windows/WindowConfirm.h"
#include "engine/windows/WindowManager.h"
#include "game/app/GamePlayer.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/GameplayServices.h"
#include "game/screens/GameWindowFactory.h"
#include "support/RenderFixture.h"

namespace {

constexpr const char* kWindowList = "data/share/main/other scenes.xml";
constexpr uint32_t kPanel = 0xFFFFF7EC;  // the panel's cream

struct Question {
  const char* name;
  std::set<int> buttons;
};
const Question kQuestions[] = {
    {"Confirm_SecondChance", {3, 4, 5}},
    {"Confirm_SecondChanceBuy", {3, 4}},
    {"Confirm_Restart_Finish", {3, 4}},
    {"confirm_restart_health_is_empty", {3}},
};

using ContentLevelEnd = content::MountedWindowsTest;

TEST_F(ContentLevelEnd, TheQuestionsAfterALossAreConfirmWindowsWithTheirTextsAndAnswers) {
  ASSERT_TRUE(windows.LoadList(kWindowList));
  const auto english = files.Strings("data/en strings.xml");
  const auto russian = files.Strings("data/ru strings.xml");
  ASSERT_FALSE(english.empty());
  ASSERT_FALSE(russian.empty());
  for (const Question& question : kQuestions) {
    SCOPED_TRACE(question.name);
    auto* confirm = dynamic_cast<KAV::KCWindow_Confirm*>(windows.FindWindow(question.name));
    ASSERT_NE(confirm, nullptr) << "not a confirm window";
    ASSERT_NE(confirm->textLabel, nullptr) << "no text label 2";
    EXPECT_TRUE(confirm->modal);
    std::set<int> answers;
    for (int id : {3, 4, 5})
      if (confirm->gui->root->FindChildById(id) != nullptr) answers.insert(id);
    EXPECT_EQ(answers, question.buttons);
    // Every label is a key of both tables.
    for (const KAV::KC_GUI_OBJECT* child : confirm->gui->root->children) {
      const auto* label = dynamic_cast<const KAV::KC_GUI_WLABEL*>(child);
      if (label == nullptr) continue;
      const std::string key = KAV::WideToUtf8(label->text);
      EXPECT_EQ(english.count(key), 1u) << key;
      EXPECT_EQ(russian.count(key), 1u) << key;
    }
  }
  // The price goes into the buy question's one "%s"; the others take no argument.
  for (const auto* texts : {&english, &russian}) {
    for (const Question& question : kQuestions) {
      auto* confirm = dynamic_cast<KAV::KCWindow_Confirm*>(windows.FindWindow(question.name));
      ASSERT_NE(confirm, nullptr);
      const std::string text = texts->at(KAV::WideToUtf8(confirm->textLabel->text));
      const size_t percent = text.find('%');
      if (std::string(question.name) == "Confirm_SecondChanceBuy") {
        ASSERT_NE(percent, std::string::npos) << text;
        EXPECT_EQ(text.compare(percent, 2, "%s"), 0) << text;
        EXPECT_EQ(text.find('%', percent + 1), std::string::npos) << text;
      } else {
        EXPECT_EQ(percent, std::string::npos) << question.name << ": " << text;
      }
    }
  }
}

TEST_F(ContentLevelEnd, AQuestionShowsItsPanelAndButtonsOverTheFrame) {
  ASSERT_TRUE(windows.LoadList(kWindowList));
  ASSERT_NE(windows.Open("Confirm_SecondChance"), nullptr);
  for (int i = 0; i < 30; ++i) {
    KAV::gFrameDelta = 1.0f / 30.0f;
    windows.Update();
  }
  Begin(0xFF000000);
  windows.Draw();
  const uint32_t panel = Pixel(512, 280);
  const uint32_t button = Pixel(320, 452);
  const uint32_t outside = Pixel(100, 100);
  End();
  EXPECT_TRUE(KAV::test::ColorNear(panel, kPanel, 6)) << std::hex << panel;
  // Coral: much more red than blue.
  EXPECT_GT(int((button >> 16) & 0xFF), int(button & 0xFF) + 80) << std::hex << button;
  // Outside the card, the level's frame (black here) under the 40 % night dim.
  EXPECT_TRUE(KAV::test::ColorNear(outside, 0xFF0F131E, 3)) << std::hex << outside;
}

TEST_F(ContentLevelEnd, TheLevelSceneLoadsEveryEffectTheEndAndTheHintUse) {
  KAV::KCFontList fonts;
  ASSERT_TRUE(fonts.LoadXml("data/share/font fonts.xml"));
  KAV::KCMessageBus bus;
  gcGameplayServices services;
  services.bus = &bus;
  services.fonts = &fonts;
  pugi::xml_document* settings = files.Xml("data/share/main/other gameplay.xml");
  ASSERT_NE(settings, nullptr);
  for (pugi::xml_node param : settings->document_element().children("param"))
    services.resources[param.attribute("key").value()] = param.attribute("value").value();
  gcGameplayServicesScope scope(services);
  {
    gcGameplay scene;
    ASSERT_TRUE(scene.LoadEffects());
    for (const char* name : {"hint", "money", "end_level", "square", "cross"})
      EXPECT_TRUE(scene.GetAnimation(name).HasRealTexture()) << name;
    const KAV::G_ANIMATION& hint = scene.GetAnimation("hint");
    ASSERT_NE(hint.vertices, nullptr);
    EXPECT_EQ(hint.vertices[0].color, 0x00FFFFFFu) << "the hint shows before it flies";
    EXPECT_NE(scene.deflection1, 0);
    EXPECT_GT(scene.hintSpeed, 0.0f);
    scene.LoadEffectResources();
    EXPECT_FALSE(scene.finishParticles.system.HasDefaultTexture());
    EXPECT_FALSE(scene.followParticles.system.HasDefaultTexture());
    EXPECT_GT(scene.layout.effects.GetFloat("end_level_time"), 0.0f);
    scene.ReleaseEffectResources();
  }
  fonts.ReleaseTextures();

  // The sounds of the end and of the hint in the group the scene plays them from.
  pugi::xml_document* sounds = files.Xml("data/share/main/other sound.xml");
  ASSERT_NE(sounds, nullptr);
  std::set<std::string> names;
  for (const auto& item : sounds->select_nodes("//*[@name='sounds']/item")) names.insert(item.node().attribute("name").value());
  for (const char* name : {"hint", "levelwin", "levelloose"}) EXPECT_EQ(names.count(name), 1u) << name;
}

}  // namespace
