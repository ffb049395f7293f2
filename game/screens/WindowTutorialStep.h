#pragma once
// One step of a level's tutorial: a window that teaches one move and leads on to the
// next step through its next button.
#include <string>
#include <vector>

#include "engine/objects/BotList.h"
#include "engine/objects/PropertyMap.h"
#include "engine/windows/Window.h"

class gcTutorialManager;

class gcWindow_TutorialStep : public KAV::KCWindow {
public:
    struct Message {
        std::string command;  // a game command text
        float delay = 0.0f;   // seconds after the step shows
    };

    ~gcWindow_TutorialStep() override;
    // "messages_start" and "messages_end": one message per child, in document order.
    void LoadCustom(const pugi::xml_node& element) override;
    // The start messages: at once, or after their delay.
    void OnShowBegin() override;
    void OnUpdate() override;
    // The end messages, at once.
    void OnHideBegin() override;
    // The "settings" element: "button_next", "button_start_game", "is_in_stack", ...
    void LoadSettings(const pugi::xml_node& settings) override;
    // The next button shows the manager's next step.
    void OnClick(int id) override;

    // Queued behind the windows waiting to open instead of shown at once.
    bool IsInStack() const;
    // The step shown again: hidden at once and opened anew.
    void Replay();
    void ShowNextStep();

    KAV::KCPropertyMap settings;
    KAV::KCBotList messageBots;  // delayed start messages
    std::vector<Message> startMessages;
    std::vector<Message> endMessages;
    gcTutorialManager* tutorialManager = nullptr;  // not owned
};

KAV::KCWindow* CreateWindow_TutorialStep();
