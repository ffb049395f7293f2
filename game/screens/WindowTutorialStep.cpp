#include "game/screens/WindowTutorialStep.h"

#include "engine/windows/WindowManager.h"
#include "game/app/TutorialManager.h"

using namespace KAV;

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
