#pragma once
// The page switcher of a paged grid: a row of page dots between a previous and a next
// arrow button. The arrows are the widget's own, not children in the tree: it forwards
// input, drawing, resources and alpha to them itself.
#include <cstdint>

#include "engine/gui/GuiObject.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Transform.h"

namespace pugi {
class xml_node;
}

namespace KAV {

class KC_GUI_BUTTON5;

class KCGUI_PageNumber : public KC_GUI_OBJECT {
public:
    struct Pager {
        bool drawDots = true;
        G_SPRITE dot;  // left half: the current page, right half: the others
        KS_TRANSFORM3 dotsTransform;
        int pageCount = 0;
        int currentPage = 0;
        KC_GUI_BUTTON5* previous = nullptr;  // owned
        KC_GUI_BUTTON5* next = nullptr;      // owned
        uintptr_t chosenUser = 0;  // pointer-sized: the owner hands itself over
        void (*chosen)(uintptr_t user) = nullptr;
        void (*released)(uintptr_t user) = nullptr;  // the widget goes: the owner lets go
    };

    // "ID", "FILE" (the dot texture), "DRAW_PAGINATION" and "BUTTONS" (its first child
    // the previous arrow, the next sibling the next arrow; missing ones are id 0 with
    // the default texture).
    explicit KCGUI_PageNumber(const pugi::xml_node& element);
    ~KCGUI_PageNumber() override;

    // Each arrow disabled at its end, enabled otherwise, its hover tested again.
    void Refresh();

    KSGuiPair* Update() override;
    // The dots (two or more pages), then the arrows.
    void Draw() override;
    // An arrow's click moves the page within 0..count - 1, refreshes and calls the
    // page-chosen function; the answer is the widget's own pair with event 0.
    KSGuiPair* OnMouseUp() override;
    KSGuiPair* OnMouseDown() override;
    KSGuiPair* OnMouseMove() override;
    void LoadResources() override;
    void ReleaseResources() override;
    void ApplyAlpha(float value) override;

    Pager* pager = nullptr;  // owned
};

}  // namespace KAV
