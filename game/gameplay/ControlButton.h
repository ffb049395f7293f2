#pragma once
// The one button widget the pause and store controls carry.
namespace KAV {
class KC_GUI_BUTTON5;
struct KS_TRANSFORM3;
}
namespace pugi {
class xml_node;
}

namespace gcControlButton {

// The element built as a widget, kept when it is a five-frame button and hung on the
// control's transform; null otherwise (the widget made is deleted).
KAV::KC_GUI_BUTTON5* Create(const pugi::xml_node& element, KAV::KS_TRANSFORM3& parent);

}  // namespace gcControlButton
