#pragma once
// One of the small controls drawn over the board (tool switch, hint, pause, store,
// reset selection): its command name, blocked and visible flags, its own placement and
// background, and the owners it reports to. Each joins the services' bus when made and
// is unblocked at every level start.
#include <string>
#include <vector>

#include "engine/objects/MessageBus.h"
#include "engine/runtime/Transform.h"

namespace KAV {
class G_SPRITE;
}
namespace pugi {
class xml_document;
class xml_node;
}

// What owns the controls (the level scene): told of the switch's tool (0) and of a
// reset of the selection (4).
class gcControl_Delegate {
public:
    virtual void OnControlEvent(int id) = 0;

protected:
    ~gcControl_Delegate() = default;
};

// The level scene's way of using a hint, called when the hint button's slide ends.
using gcHintAction = int (*)(void* scene);

class gcControl_Base : public KAV::gListener {
public:
    // The answer of MouseDown, ButtonUp and Update when the input goes no further.
    static constexpr int kHandled = -109;

    explicit gcControl_Base(const std::string& name);
    virtual ~gcControl_Base();
    gcControl_Base(const gcControl_Base&) = delete;
    gcControl_Base& operator=(const gcControl_Base&) = delete;

    // Reads the control's resource (once, at the game's start).
    virtual bool Load() = 0;
    virtual void SetBlocked(bool value);
    // The background with its transform, if any.
    virtual void Draw();
    // 0 (not handled) unless the control says otherwise.
    virtual int Update();
    virtual int MouseMove();
    // Button numbers as the input gives them: 1 left, 2 right, 4 middle.
    virtual int ButtonUp(int button);
    virtual int MouseDown(int button);
    // Position from the screen fractions of the transform.
    virtual void Relayout();
    virtual void LoadResources();
    virtual void ReleaseResources();
    // The words of one control command; the base knows "is_block" and "visible" for a
    // first word that is this control's name, matched exactly.
    virtual void OnCommand(const std::vector<std::string>& words);
    // The command text split on "::", then OnCommand.
    virtual void ExecuteCommand(const std::string& text);
    virtual void OnLevelStarted();

    // Appended once; null ignored.
    void AddDelegate(gcControl_Delegate* delegate);
    // OnControlEvent(id) to every delegate, in the order they came.
    void SendEvent(int id);

    std::string name;
    bool blocked = false;
    KAV::KS_TRANSFORM3_AUTO transform;
    KAV::G_SPRITE* background = nullptr;  // owned
    bool resourcesLoaded = false;
    bool visible = true;
    std::vector<gcControl_Delegate*> delegates;  // not owned

protected:
    // The control's document (one reference held until ReleaseControlXml) or the fatal
    // load report for "gameplay." + key.
    static pugi::xml_document* AcquireControlXml(const std::string& key);
    static void ReleaseControlXml(pugi::xml_document* document);
    // "background" (replacing or dropping the old one) and "TRANSFORM" of the root.
    void LoadBackground(const pugi::xml_node& root);
    // "buttonclick", as every button and switch of the screens answers a click.
    static void PlayClick();

private:
    static void HandleLevelStarted(void* control);
};

// Reading helpers the controls share.
namespace gcControlXml {

// The numbers of the transform text in their order (position, hot spot, rotation,
// scale); a text with fewer keeps the rest, a piece that is no number keeps its field.
// Then "auto_x" and "auto_y" as screen fractions.
void ReadTransform(const pugi::xml_node& node, KAV::KS_TRANSFORM3_AUTO& transform);
// A float attribute that is a finite number of at least 0; `fallback` otherwise.
float ReadSeconds(const pugi::xml_node& node, const char* name, float fallback);
// An "a r g b" attribute of four whole numbers, each kept to its low byte; white when
// absent or unreadable.
uint32_t ReadColor(const pugi::xml_node& node, const char* name);

}  // namespace gcControlXml
