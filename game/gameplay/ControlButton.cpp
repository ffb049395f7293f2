/*
 * Builds a widget from an XML element and passes it to the caller, who then owns it.
 */
#include "game/gameplay/ControlButton.h"

#include <pugixml.hpp>

#include "engine/gui/Button5.h"
#include "engine/gui/GuiReader.h"

namespace gcControlButton {

KAV::KC_GUI_BUTTON5* Create(const pugi::xml_node& element, KAV::KS_TRANSFORM3& parent) {
    if (!element) return nullptr;
    KAV::KC_GUI_OBJECT* made = KAV::CreateGuiObject(element);
    auto* button = dynamic_cast<KAV::KC_GUI_BUTTON5*>(made);
    // Also reached when nothing was made; deleting null does nothing.
    if (button == nullptr) {
        delete made;
        return nullptr;
    }
    button->transform->parent = &parent;
    return button;
}

}  // namespace gcControlButton
