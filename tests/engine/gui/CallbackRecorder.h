#pragma once
// Callback records that write which callback fired for which widget: "e" enter,
// "l" leave, "p" press, "c" click.
#include <string>
#include <utility>
#include <vector>

#include "engine/gui/GuiObject.h"

namespace KAV::test {

inline std::vector<std::pair<char, const KC_GUI_OBJECT*>> gWidgetCalls;

template <char Tag>
int RecordWidgetCall(intptr_t widget) {
    gWidgetCalls.push_back({Tag, reinterpret_cast<const KC_GUI_OBJECT*>(widget)});
    return 1;
}

inline void InstallRecorders(KC_GUI_OBJECT& widget) {
    KC_GUI_OBJECT::ReplaceCallback(widget.enterCallback, KSCallback::Create(&RecordWidgetCall<'e'>));
    KC_GUI_OBJECT::ReplaceCallback(widget.leaveCallback, KSCallback::Create(&RecordWidgetCall<'l'>));
    KC_GUI_OBJECT::ReplaceCallback(widget.pressCallback, KSCallback::Create(&RecordWidgetCall<'p'>));
    KC_GUI_OBJECT::ReplaceCallback(widget.clickCallback, KSCallback::Create(&RecordWidgetCall<'c'>));
}

// The tags fired for that widget since the last call, in order; forgets all calls.
inline std::string TakeCalls(const KC_GUI_OBJECT* widget) {
    std::string out;
    for (const auto& [tag, who] : gWidgetCalls)
        if (who == widget) out += tag;
    gWidgetCalls.clear();
    return out;
}

}  // namespace KAV::test
