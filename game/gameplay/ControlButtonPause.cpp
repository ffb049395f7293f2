/*
 * Wraps a single five-frame button read from XML and hands it the draw, update and pointer calls.
 * A press is only claimed here; the window opens on the release, once the button itself reports a
 * click. None of the handlers looks at the blocked flag, so the button keeps working while the
 * other controls are blocked.
 */
#include "game/gameplay/ControlButtonPause.h"

#include <pugixml.hpp>

#include <cstdio>

#include "engine/gui/Button5.h"
#include "engine/gui/GuiReader.h"
#include "engine/windows/WindowManager.h"
#include "game/gameplay/ControlButton.h"

gcControl_ButtonPause::gcControl_ButtonPause(KAV::KCWindowManager* windows)
    : gcControl_Base("pause"), windows(windows) {}

gcControl_ButtonPause::~gcControl_ButtonPause() { delete button; }

bool gcControl_ButtonPause::Load() {
    // The old button's pictures go back to the repository with it.
    if (button != nullptr) button->ReleaseTree();
    delete button;
    button = nullptr;
    pugi::xml_document* document = AcquireControlXml("pause_button");
    const pugi::xml_node root = document->document_element();
    LoadBackground(root);
    const pugi::xml_node element = root.child("BUTTON5");
    button = gcControlButton::Create(element, transform);
    ReleaseControlXml(document);
    // Both tests ask only whether the node handle is set, so they read nothing from the document
    // released above.
    if (!element) std::fprintf(stderr, "gameplay.pause_button: no BUTTON5 element\n");
    return bool(element);
}

void gcControl_ButtonPause::Draw() {
    if (button != nullptr) button->DrawTree();
}

int gcControl_ButtonPause::Update() {
    if (button != nullptr) button->DispatchUpdate();
    return 0;
}

int gcControl_ButtonPause::MouseMove() {
    if (button != nullptr) button->DispatchMouseMove();
    return 0;
}

int gcControl_ButtonPause::MouseDown(int) {
    if (button == nullptr) return 0;
    return button->DispatchMouseDown() != nullptr ? kHandled : 0;
}

int gcControl_ButtonPause::ButtonUp(int) {
    if (button == nullptr) return 0;
    const KAV::KSGuiPair* hit = button->DispatchMouseUp();
    // A release that is no click answers 0, which lets gcControlSet::ButtonUpAll go on to the
    // store and reset buttons.
    if (hit == nullptr || hit->event != KAV::GE_CLICK) return 0;
    PlayClick();
    if (windows != nullptr) windows->Open("GP_Menu");
    return kHandled;
}

void gcControl_ButtonPause::LoadResources() {
    // Tested before the base runs, so the tree is loaded only when the flag was still clear on
    // entry.
    if (resourcesLoaded) return;
    gcControl_Base::LoadResources();
    if (button != nullptr) button->LoadTree();
}

void gcControl_ButtonPause::ReleaseResources() {
    gcControl_Base::ReleaseResources();
    if (button != nullptr) button->ReleaseTree();
}
