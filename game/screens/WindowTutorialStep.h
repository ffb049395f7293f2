#pragma once
// One step of a level's tutorial: a window that sends scripted game commands when it
// starts and ends, waits for its finishing condition (cells opened or a game event),
// undoes the moves that do not belong to it with an error flash, and leads on to the
// next step or into the game through its buttons.
#include <string>
#include <vector>

#include "engine/objects/BotList.h"
#include "engine/objects/MessageBus.h"
#include "engine/objects/PropertyMap.h"
#include "engine/runtime/Records.h"
#include "engine/windows/Window.h"

class gcElement;

namespace KAV {
class KC_BASE;
class KC_GUI_IMAGE;
}  // namespace KAV

class gcWindow_TutorialStep : public KAV::KCWindow, public KAV::gListener {
public:
    struct Message {
        std::string command;  // a game command text
        float delay = 0.0f;   // seconds after the step shows
    };

    // The bus handlers go into the listener map here; the window joins the bus on show.
    gcWindow_TutorialStep();
    ~gcWindow_TutorialStep() override;

    // "messages_start", "messages_end" and "finish".
    void LoadCustom(const pugi::xml_node& element) override;
    // The "settings" element: "button_next", "button_start_game", "is_in_stack" and the
    // error flash ("error_time", "error_color_start", "error_color_end", "error_id").
    void LoadSettings(const pugi::xml_node& settings) override;
    // Joins the bus, takes the required cells afresh, hides the error image and sends the
    // start messages: at once, or after their delay.
    void OnShowBegin() override;
    void OnUpdate() override;
    // Pending delayed messages are dropped, then the end messages go out at once.
    void OnHideBegin() override;
    // Leaves the bus.
    void OnHidden() override;
    void OnClick(int id) override;

    // Queued behind the windows waiting to open instead of shown at once.
    bool IsInStack() const;
    // The step shown again while it shows: pending delayed messages dropped, the end
    // messages sent, then the start messages again. A step no longer on screen is opened.
    void Replay();
    // The tutorial manager's next step.
    void ShowNextStep();
    // Under the fade: the first level of the first normal pack, the tutorial left.
    void StartGame();
    // The move just made undone and the error image flashed.
    void ShowError();
    bool HasTrigger(const std::string& trigger) const;

    // The bus events.
    void OnMoveRight(const std::vector<gcElement*>& cells);
    void OnMoveWrong();
    void OnTrigger(const std::string& trigger);
    void OnHintStarted();
    void OnHintUsed();
    void OnCommandText(const std::string& text);

    // "c r|c r|...": the pairs of two whole numbers; any other piece is dropped, and when
    // one is, one standard-error line names `source`.
    static std::vector<KAV::KS_POINT> ReadCells(const std::string& text, const std::string& source);
    // Hexadecimal ARGB ("AARRGGBB", optional "0x") as four channels in 0..1; anything
    // else is opaque white.
    static KAV::KS_COLORf ReadColor(const std::string& text);

    KAV::KCPropertyMap settings;
    KAV::KCBotList messageBots;  // delayed start messages
    std::vector<Message> startMessages;
    std::vector<Message> endMessages;
    bool elementsMode = false;
    std::vector<KAV::KS_POINT> requiredCells;
    std::vector<KAV::KS_POINT> remainingCells;
    std::vector<std::string> triggers;
    KAV::KC_GUI_IMAGE* errorImage = nullptr;  // not owned; a widget of the window
    float errorTime = 0.0f;
    KAV::KS_COLORf errorStartColor{1.0f, 1.0f, 1.0f, 1.0f};
    KAV::KS_COLORf errorEndColor{1.0f, 1.0f, 1.0f, 1.0f};
    // From a hint's flight start until the move that opens its cell: that move is the
    // hint's, not the player's. The hint is used (and its step may move on) before or after
    // the cell's move arrives, so the next step may be the one to hear it: shared by all.
    static bool hintCellPending;
    // Between the flight start and the hint's use (the player's input is locked then).
    bool hintFlying = false;
    KAV::KC_BASE* flashBot = nullptr;  // the running half of the flash, in the window bots

private:
    static void OnFlashColor(void* step, KAV::KS_COLORf* color);
    static void OnFlashHalfway(void* step);
    static void OnFlashDone(void* step);
    static void OnStartGameFade(uintptr_t step);
    // The flash half from one colour to the other; `then` after it.
    void StartFlashHalf(const KAV::KS_COLORf& from, const KAV::KS_COLORf& to, void (*then)(void*));
    void SendStartMessages();
    void SendEndMessages();
    // Neither hiding nor hidden: a step on its way out no longer takes events.
    bool TakesEvents() const;
};

KAV::KCWindow* CreateWindow_TutorialStep();
