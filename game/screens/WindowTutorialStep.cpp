#include "game/screens/WindowTutorialStep.h"

#include <pugixml.hpp>

#include "engine/runtime/TextConvert.h"
#include "engine/windows/WindowManager.h"
#include "game/gameplay/GameplayServices.h"
#include "game/gameplay/MessageBot.h"
#include "game/app/TutorialManager.h"

using namespace KAV;

namespace {

std::vector<gcWindow_TutorialStep::Message> ReadMessages(const pugi::xml_node& list) {
    std::vector<gcWindow_TutorialStep::Message> messages;
    for (pugi::xml_node child = list.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        messages.push_back({child.attribute("value").value(), KAV::ReadFloat(child.attribute("delay").value())});
    }
    return messages;
}

}  // namespace

gcWindow_TutorialStep::~gcWindow_TutorialStep() { messageBots.DeleteAll(); }

void gcWindow_TutorialStep::LoadCustom(const pugi::xml_node& element) {
    startMessages = ReadMessages(element.child("messages_start"));
    endMessages = ReadMessages(element.child("messages_end"));
}

void gcWindow_TutorialStep::OnShowBegin() {
    for (const Message& message : startMessages) {
        if (message.delay == 0.0f) {
            RouteGameplayCommand(message.command);
        } else {
            messageBots.Add(new gcBot_Message(message.command, message.delay));
        }
    }
}

void gcWindow_TutorialStep::OnUpdate() { messageBots.Update(); }

void gcWindow_TutorialStep::OnHideBegin() {
    // A delayed start message must not act once its step has gone.
    messageBots.DeleteAll();
    for (const Message& message : endMessages) RouteGameplayCommand(message.command);
}

void gcWindow_TutorialStep::LoadSettings(const pugi::xml_node& element) { settings.LoadXml(element); }

bool gcWindow_TutorialStep::IsInStack() const { return settings.GetBool("is_in_stack"); }

void gcWindow_TutorialStep::Replay() {
    if (opened) Hide(true);
    if (manager != nullptr) manager->Open(name);
}

void gcWindow_TutorialStep::ShowNextStep() {
    if (tutorialManager == nullptr) return;
    // Copied: showing the next step changes the manager's fields.
    const std::string tutorial = tutorialManager->currentTutorial;
    tutorialManager->ShowStep(tutorial, tutorialManager->currentStepIndex + 1);
}

void gcWindow_TutorialStep::OnClick(int id) {
    if (settings.Has("button_next") && id == settings.GetInt("button_next")) ShowNextStep();
}

KCWindow* CreateWindow_TutorialStep() { return new gcWindow_TutorialStep(); }
