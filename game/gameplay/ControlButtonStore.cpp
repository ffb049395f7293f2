/*
 * Runs the button that stands in once the hints are gone: count gates drawing and input, while a
 * move bot carries the button between its shown and hidden places. Load reads both places from the
 * button's own position, and LoadResources lowers the hidden one, because the button's height is
 * read from its quad. The bots hold the button's transform, so they must go before the button
 * does.
 */
#include "game/gameplay/ControlButtonStore.h"

#include <pugixml.hpp>

#include "engine/gui/Button5.h"
#include "engine/objects/TweenMove.h"
#include "engine/render/Quad.h"
#include "engine/windows/WindowManager.h"
#include "game/gameplay/ControlButton.h"

gcControl_ButtonStore::gcControl_ButtonStore(KAV::KCWindowManager* windows)
    : gcControl_Base("store"), windows(windows) {}

gcControl_ButtonStore::~gcControl_ButtonStore() {
    // The slides point at the button's transform.
    bots.DeleteAll();
    delete button;
}

bool gcControl_ButtonStore::Load() {
    pugi::xml_document* document = AcquireControlXml("store_button");
    const pugi::xml_node root = document->document_element();
    LoadBackground(root);
    speed = gcControlXml::ReadSeconds(root, "speed", 1.0f);
    // Moves left from an earlier load still point at the old button's transform, so they are
    // dropped before it is deleted.
    bots.DeleteAll();
    if (button != nullptr) button->ReleaseTree();
    delete button;
    button = gcControlButton::Create(root.child("BUTTON5"), transform);
    if (button != nullptr) {
        shownX = hiddenX = button->transform->posX;
        shownY = hiddenY = button->transform->posY;
    }
    ReleaseControlXml(document);
    return true;
}

void gcControl_ButtonStore::LoadResources() {
    if (resourcesLoaded) return;
    gcControl_Base::LoadResources();
    // Starts again from the shown place, so repeated loads do not add up and a button without a
    // quad keeps both places equal. With shownY 500 and a quad 80 high, hiddenY becomes 580.
    hiddenY = shownY;
    if (button != nullptr) {
        button->LoadTree();
        if (button->quad != nullptr) hiddenY = shownY + button->quad->QuadHeight();
    }
    if (count == 0)
        SlideIn();
    else
        SlideOut();
}

void gcControl_ButtonStore::ReleaseResources() {
    gcControl_Base::ReleaseResources();
    if (button != nullptr) button->ReleaseTree();
}

void gcControl_ButtonStore::Draw() {
    // Any non-zero count hides the button at once, so the slide out is not seen; it puts the
    // button low, ready for the next slide in.
    if (!visible || count != 0) return;
    gcControl_Base::Draw();
    if (button != nullptr) button->DrawTree();
}

int gcControl_ButtonStore::Update() {
    bots.Update();
    return 0;
}

int gcControl_ButtonStore::MouseMove() {
    if (Active() && button != nullptr) button->DispatchMouseMove();
    return 0;
}

int gcControl_ButtonStore::MouseDown(int) {
    if (!Active() || button == nullptr) return 0;
    const KAV::KSGuiPair* hit = button->DispatchMouseDown();
    if (hit == nullptr) return 0;
    const KAV::KCWindow* opened = windows != nullptr ? windows->Open("Shop") : nullptr;
    if (opened != nullptr) PlayClick();
    // Without a window manager, or when the window does not open, the press stays unhandled and
    // passes to the next control.
    return opened != nullptr ? kHandled : 0;
}

int gcControl_ButtonStore::ButtonUp(int) {
    if (Active() && button != nullptr) button->DispatchMouseUp();
    return 0;
}

void gcControl_ButtonStore::SlideIn() { Slide(shownX, shownY); }

void gcControl_ButtonStore::SlideOut() { Slide(hiddenX, hiddenY); }

void gcControl_ButtonStore::Slide(float x, float y) {
    if (button == nullptr) return;
    // The current z is passed as the target, so the slide changes only x and y.
    bots.Add(new KAV::KC_BOT_MOVE(speed, 0.0f, button->transform, x, y, button->transform->posZ, 0.0f));
}
