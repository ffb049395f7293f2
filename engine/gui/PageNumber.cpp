/*
 * Turns clicks on two arrow buttons into a current page number and draws that number as a row of
 * dots. Page count and current page live in the pager, which its owner writes directly; in this
 * code only an arrow click calls Refresh, so whoever changes either number must call it to bring
 * the arrows back in line. A click goes through OnMouseUp, which steps the page, refreshes and
 * then tells the owner through the chosen callback.
 */
#include "engine/gui/PageNumber.h"

#include <pugixml.hpp>

#include "engine/gui/Button5.h"
#include "engine/runtime/TextConvert.h"
#include "engine/runtime/TransformMath.h"

namespace KAV {

namespace {

// Only the first character decides: "true", "Yes" and "1" are true, while "on" and an empty text
// are false.
bool XmlBool(const char* text) {
    const char c = text[0];
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

// Attribute or child element text.
std::string Text(const pugi::xml_node& element, const char* name) {
    // An attribute that is present wins even when its value is empty; the child element is read
    // only without one.
    if (const pugi::xml_attribute a = element.attribute(name)) return a.value();
    return element.child(name).text().get();
}

KC_GUI_BUTTON5* MakeArrow(const pugi::xml_node& node, KS_TRANSFORM3* parent) {
    auto* button = new KC_GUI_BUTTON5(ReadInt(Text(node, "ID")), Text(node, "TEXTURE"));
    if (const pugi::xml_node t = node.child("TRANSFORM")) {
        KS_TRANSFORM3_AUTO read;
        read.ReadXml(t);
        CopyTransform(*button->transform, read);
    }
    // Set after the copy, so the arrow hangs under the widget's transform whatever the copy wrote.
    button->transform->parent = parent;
    return button;
}

}  // namespace

KCGUI_PageNumber::KCGUI_PageNumber(const pugi::xml_node& element)
    : KC_GUI_OBJECT(ReadInt(Text(element, "ID"))), pager(new Pager()) {
    kind = GK_PLAIN;
    pager->dot.textureName = Text(element, "FILE");
    pager->dotsTransform.parent = transform;
    const std::string draw = Text(element, "DRAW_PAGINATION");
    // A missing or empty setting draws the dots; only a text that XmlBool reads as false turns
    // them off.
    pager->drawDots = draw.empty() || XmlBool(draw.c_str());
    const pugi::xml_node buttons = element.child("BUTTONS");
    const pugi::xml_node first = buttons.first_child();
    pager->previous = MakeArrow(first, transform);
    pager->next = MakeArrow(first.next_sibling(), transform);
}

KCGUI_PageNumber::~KCGUI_PageNumber() {
    // Called while the pager still exists, so the owner can drop its pointer before the memory
    // goes.
    if (pager->released) pager->released(pager->chosenUser);
    delete pager->previous;
    delete pager->next;
    delete pager;
}

void KCGUI_PageNumber::Refresh() {
    // Wide: the owner writes both numbers, and a page at the end of an int must not wrap.
    const long long count = pager->pageCount, page = pager->currentPage;
    // With 3 pages, page 2 disables next (3 <= 3) and page 1 does not (3 <= 2 fails). With no
    // pages both arrows are disabled at page 0.
    pager->next->SetState(count <= page + 1 ? BS_DISABLED : BS_NORMAL);
    pager->next->DispatchMouseMove();
    pager->previous->SetState(pager->currentPage <= 0 ? BS_DISABLED : BS_NORMAL);
    pager->previous->DispatchMouseMove();
}

KSGuiPair* KCGUI_PageNumber::Update() {
    pager->previous->DispatchUpdate();
    pager->next->DispatchUpdate();
    return nullptr;
}

void KCGUI_PageNumber::Draw() {
    if (pager->drawDots && pager->pageCount >= 2) {
        G_SPRITE& dot = pager->dot;
        const KS_TRANSFORM3 p = GetWorldTransform(pager->dotsTransform);
        const float dw = dot.width;
        // The halving is in whole dots: 5 pages with dots 10 wide start 20 left of the position,
        // and so do 4 pages.
        const float x0 = p.posX - float(pager->pageCount / 2) * dw;
        for (int i = 0; i < pager->pageCount; ++i) {
            if (i == pager->currentPage) dot.SetQuadUV(0.0f, 0.0f, 0.5f, 1.0f);
            else dot.SetQuadUV(0.5f, 0.0f, 1.0f, 1.0f);
            DrawQuadAt(dot, x0 + float(i) * dw, p.posY, 0.0f, 1.0f, 1.0f);
        }
    }
    pager->previous->DrawTree();
    pager->next->DrawTree();
}

KSGuiPair* KCGUI_PageNumber::OnMouseUp() {
    pair.event = GE_NONE;
    int delta = 0;
    KSGuiPair* r = pager->previous->DispatchMouseUp();
    // The next arrow hears the release only when the previous one did not report a click.
    if (r != nullptr && r->event == GE_CLICK) {
        delta = -1;
    } else {
        r = pager->next->DispatchMouseUp();
        if (r == nullptr || r->event != GE_CLICK) return nullptr;
        delta = 1;
    }
    const long long p = (long long)pager->currentPage + delta;
    // A step outside the range leaves the page unchanged, yet the refresh and the chosen callback
    // still follow.
    if (p >= 0 && p < pager->pageCount) pager->currentPage = int(p);
    Refresh();
    if (pager->chosen != nullptr) pager->chosen(pager->chosenUser);
    return &pair;
}

KSGuiPair* KCGUI_PageNumber::OnMouseDown() {
    if (pager->previous->DispatchMouseDown() != nullptr || pager->next->DispatchMouseDown() != nullptr) {
        pair.event = GE_NONE;
        return &pair;
    }
    return nullptr;
}

KSGuiPair* KCGUI_PageNumber::OnMouseMove() {
    // Both arrows hear every move, so the one the pointer left goes back to normal.
    const bool a = pager->previous->DispatchMouseMove() != nullptr;
    const bool b = pager->next->DispatchMouseMove() != nullptr;
    if (a || b) {
        pair.event = GE_NONE;
        return &pair;
    }
    return nullptr;
}

void KCGUI_PageNumber::LoadResources() {
    G_SPRITE& dot = pager->dot;
    dot.AcquireTexture();
    // The texture holds two pictures side by side, so one dot is half as wide: a 32-wide texture
    // gives dots of 16, which is also their spacing in Draw.
    if (dot.texture != nullptr) dot.SetSize(float(dot.texture->width / 2), dot.height);
    dot.SetHotSpotCode(HS_ML);
    pager->previous->LoadTree();
    pager->next->LoadTree();
}

void KCGUI_PageNumber::ReleaseResources() {
    pager->dot.ReleaseTexture();
    pager->previous->ReleaseTree();
    pager->next->ReleaseTree();
}

void KCGUI_PageNumber::ApplyAlpha(float value) {
    pager->previous->SetAlpha(value);
    pager->next->SetAlpha(value);
}

}  // namespace KAV
