#pragma once
// The stock question: a text label (id 2) filled from a printf-style template, and up
// to three answers: yes (3), no (4) and a third button (5).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/runtime/WideFormat.h"
#include "engine/windows/Window.h"

namespace KAV {

class KC_GUI_WLABEL;

class KCWindow_Confirm : public KCWindow {
public:
    using AnswerFunction = void (*)(uintptr_t user, bool yes);
    using ResultFunction = void (*)(uintptr_t user, int result);
    // The longest text the label takes; longer results are cut.
    static constexpr std::size_t kMaxText = 511;

    ~KCWindow_Confirm() override;
    // The label is the widget with id 2 when it is a label.
    void OnGuiLoaded(const pugi::xml_node& gui) override;
    // 3, 4, 5: answer callback (true, false, false), result callback (1, -1, 0), then the
    // open window of this name hides. Other ids: nothing.
    void OnClick(int id) override;

    // The label's text becomes the template formatted with the arguments. The template
    // is the label's text at the first call and stays so. A conversion without its
    // argument prints nothing; one given another type prints its own text.
    template <class... A>
    void SetText(const A&... args) {
        if constexpr (sizeof...(A) == 0) {
            SetTextArgs(nullptr, 0);
        } else {
            const KSFormatArg list[] = {args...};
            SetTextArgs(list, sizeof...(A));
        }
    }
    void SetTextArgs(const KSFormatArg* args, std::size_t count);

    KSWindowHook<AnswerFunction> answer;
    KSWindowHook<ResultFunction> result;
    KC_GUI_WLABEL* textLabel = nullptr;  // not owned
    std::wstring textTemplate;
};

KCWindow* CreateWindow_Confirm();

}  // namespace KAV
