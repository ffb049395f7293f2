#pragma once
// The engine's screen or dialog: a widget tree from GUI XML, an optional full-screen
// background, a show and a hide transition (jump, fade or slide), animator bots started
// on every show, click sounds by control id, a layer and a modal flag. Game screens
// derive from it and react through the virtual hooks and the callback pairs.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/objects/BotList.h"
#include "engine/objects/PropertyMap.h"
#include "engine/runtime/Callback.h"
#include "engine/runtime/Records.h"
#include "engine/runtime/Transform.h"

namespace pugi {
class xml_node;
}

namespace KAV {

class G_SPRITE;
class KCGuiLayers;
class KCWindowManager;
struct KSGuiPair;

enum WindowShowType : int {
    SH_MOMENTAL = 0,
    SH_FADE = 1,
    SH_MOVE_UP = 2,
    SH_MOVE_DOWN = 3,
    SH_MOVE_LEFT = 4,
    SH_MOVE_RIGHT = 5,
    SH_IN_PLACE = 6,  // any other text: a slide of zero length
};

enum WindowPositionType : int {
    POS_MIDDLE_SCREEN = 0,
    POS_IN_PIX = 1,
    POS_SCREEN_FRACTION = 2,  // any other text
};

// Exact, case-sensitive names; unknown texts give 6 and 2.
int ShowTypeFromName(const std::string& name);
int PositionTypeFromName(const std::string& name);

// A user word and a plain function, set by game code.
template <class Function>
struct KSWindowHook {
    uintptr_t user = 0;
    Function function = nullptr;
};

// What a press did to a window.
struct KSWindowPress {
    enum Kind : int { NONE = 0, HIT = 1, IN_TRANSITION = 2 };
    Kind kind = NONE;
    KSGuiPair* hit = nullptr;  // for HIT
    // Hit or in transition: the manager counts it as handled.
    bool Handled() const { return kind != NONE; }
};

class KCWindow {
public:
    using PlainFunction = void (*)(uintptr_t user);
    using ClickFunction = void (*)(uintptr_t user, int id);
    using HideStartedFunction = int (*)(uintptr_t user);
    using SoundFunction = void (*)(uintptr_t user, const std::string& soundName);

    // The defaults; the GUI container's root hangs on the window transform.
    KCWindow();
    virtual ~KCWindow();
    KCWindow(const KCWindow&) = delete;
    KCWindow& operator=(const KCWindow&) = delete;

    // ---- Virtual operations, in slot order ----
    // Background, GUI, the event bots' draw pass, then OnDrawAfter.
    virtual void Draw();
    virtual KSWindowPress OnMouseDown(int button);
    virtual KSGuiPair* OnMouseUp(int button);
    virtual KSGuiPair* OnMouseMove();
    virtual void LoadCustom(const pugi::xml_node& element) { (void)element; }
    virtual void OnGuiLoaded(const pugi::xml_node& gui) { (void)gui; }
    virtual void LoadSettings(const pugi::xml_node& settings) { (void)settings; }
    virtual void OnShowBegin() {}
    virtual void OnShowStarted() {}
    virtual void OnShown() {}
    virtual void OnHideBegin() {}
    virtual int OnHideStarted() { return 0; }
    virtual void OnHidden() {}
    virtual void OnDeactivate() {}
    virtual void OnActivate() {}
    virtual void Refresh() {}
    virtual void OnLoad() {}
    virtual void OnUnload() {}
    virtual void OnDrawAfter() {}
    virtual void OnUpdate() {}
    virtual void OnSecond() {}
    virtual void OnCommand(int first, int second) { (void)first, (void)second; }
    virtual void OnClick(int id) = 0;
    // 0 when closed, else 2.
    virtual int Update();

    // ---- Set-up ----
    // The window element: attributes, LoadCustom, "GUI", "background", "bots",
    // "sounds", "settings" (else "SETTINGS").
    void LoadXml(const pugi::xml_node& element);
    void LoadBackground(const pugi::xml_node& element);
    void LoadBots(const pugi::xml_node& element);
    void LoadSounds(const pugi::xml_node& element);
    // Start, shown and hidden positions; the window goes to its start position.
    void SetupPositions();

    // ---- Life ----
    // Acquires the resources once.
    void Load();
    // Releases them now (the manager defers this while a transition runs).
    void ReleaseNow();
    // Nothing while opened (hiding included). Instant forces the momentary show.
    void Show(bool instant = false);
    // 0 and nothing when not opened. Instant forces the momentary hide. While hiding, a
    // second hide does nothing, an instant one finishes the running hide at once.
    int Hide(bool instant = false);
    // Shows again once the running hide has finished (the manager's Open of a hiding
    // window): the hide still ends with its callbacks.
    void ShowAfterHide(bool instant);
    void StartBots();
    // The finish callbacks of the transition sleeps; the user word is the window.
    static int OnShowFinished(intptr_t window);
    static int OnHideFinished(intptr_t window);
    // Alpha on the GUI root and its whole subtree.
    static void SetWindowAlpha(void* window, float* value);
    // The sound of a control id, empty when none.
    std::string GetSoundName(int id) const;

    bool IsHiding() const { return hiding; }

    KCWindowManager* manager = nullptr;  // set by the manager
    KCGuiLayers* gui = nullptr;          // owned
    KSGuiPair* lastHit = nullptr;        // not owned
    G_SPRITE* background = nullptr;      // owned
    std::string name = "gWidnow";
    KS_TRANSFORM3_AUTO* transform = nullptr;  // owned
    KS_TRANSFORM3_AUTO startTransform;
    KS_TRANSFORM3_AUTO shownTransform;
    KS_TRANSFORM3_AUTO hiddenTransform;
    KCBotList windowBots;
    KCBotList eventBots;
    int openType = SH_MOVE_DOWN;
    int closeType = SH_MOVE_DOWN;
    int positionType = POS_MIDDLE_SCREEN;
    bool closed = false;
    bool modal = false;
    bool opened = false;
    bool loaded = false;
    bool inTransition = false;
    bool unloadPending = false;
    uint32_t layer = 0;
    float showTime = 0.5f;
    float hideTime = 0.5f;
    float showDelay = 0.0f;
    float hideDelay = 0.0f;
    KS_COLOR backgroundStart = KS_COLOR::FromARGB(0xFFFFFFFF);
    KS_COLOR backgroundEnd = KS_COLOR::FromARGB(0xFFFFFFFF);
    std::vector<KCPropertyMap> botDescriptions;
    KCBotList transitionBots;
    KSCallback hideFinished;
    KSCallback showFinished;
    std::map<int, std::string> sounds;
    float secondAccumulator = 0.0f;
    KS_VECTOR2 position;  // "_position"

    KSWindowHook<ClickFunction> click;
    KSWindowHook<PlainFunction> showBegin;
    KSWindowHook<PlainFunction> showStarted;
    KSWindowHook<PlainFunction> shown;
    KSWindowHook<PlainFunction> hideBegin;
    KSWindowHook<HideStartedFunction> hideStarted;
    KSWindowHook<PlainFunction> hidden;
    KSWindowHook<PlainFunction> deactivated;
    KSWindowHook<PlainFunction> activated;
    KSWindowHook<SoundFunction> sound;

protected:
    static void Call(const KSWindowHook<PlainFunction>& hook) {
        if (hook.function != nullptr) hook.function(hook.user);
    }

private:
    // A widget's click (on a release, or a switch's press): the control's sound, then
    // OnClick, then the click callback.
    void DeliverClick(int id);
    // Transition bots are dropped; while their own pass runs (a finish callback showing
    // or hiding the window) they are only taken out and deleted after the pass.
    void ClearTransitionBots();
    // The shown position of the window and the slide bot to a point.
    void AddSlide(float x, float y, float time, float delay);

    bool hiding = false;
    bool showAfterHide = false;
    bool showAfterHideInstant = false;
    bool updatingTransitions = false;
    std::vector<KC_BASE*> retired;  // taken out during the transition pass
};

}  // namespace KAV
