/*
 * Records the order in which calls reach each widget and lets a test choose the event that Update
 * and the mouse methods raise. Those methods log first and then hand the chosen event to Answer,
 * while the drawing and resource methods only log. Probes given the same log write one common
 * sequence, so the order between widgets shows too.
 */
#pragma once
// A widget that answers the walks with the events it is told to raise and writes every
// call it gets into a shared log ("down 12", "alpha 3", ...).
#include <string>
#include <vector>

#include "engine/gui/GuiObject.h"

namespace KAV::test {

using CallLog = std::vector<std::string>;

class ProbeWidget : public KC_GUI_OBJECT {
public:
    // Both pointers are borrowed and may be null. A flag given as destroyed must outlive the
    // widget, because the destructor writes to it.
    explicit ProbeWidget(int id, CallLog* log = nullptr, bool* destroyed = nullptr)
        : KC_GUI_OBJECT(id), log_(log), destroyed_(destroyed) {}
    ~ProbeWidget() override {
        if (destroyed_ != nullptr) *destroyed_ = true;
    }

    KSGuiPair* Update() override { return Answer("update", updateEvent); }
    KSGuiPair* OnMouseDown() override { return Answer("down", downEvent); }
    KSGuiPair* OnMouseUp() override { return Answer("up", upEvent); }
    KSGuiPair* OnMouseMove() override { return Answer("move", moveEvent); }
    void Draw() override { Note("draw"); }
    void ApplyAlpha(float) override { Note("alpha"); }
    void LoadResources() override { Note("load"); }
    void ReleaseResources() override { Note("release"); }
    KSTextureRecord* GetTexture() override { return texture; }

    int updateEvent = GE_NONE;
    int downEvent = GE_NONE;
    int upEvent = GE_NONE;
    int moveEvent = GE_NONE;
    KSTextureRecord* texture = nullptr;

private:
    KSGuiPair* Answer(const char* what, int event) {
        Note(what);
        // Written on every call, GE_NONE included, so an event from an earlier call can't stay
        // behind in the pair.
        pair.event = event;
        return Raised();
    }
    void Note(const char* what) {
        if (log_ != nullptr) log_->push_back(std::string(what) + " " + std::to_string(Id()));
    }

    CallLog* log_;
    bool* destroyed_;
};

}  // namespace KAV::test
