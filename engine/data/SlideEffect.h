#pragma once
// Turns the pages of a grid: slides its transform to a page's position by code, or by a
// drag of the pointer inside the slide rectangle (a quick swipe or a drag past the band).
#include <vector>

#include "engine/objects/Base.h"
#include "engine/objects/BotList.h"
#include "engine/runtime/Callback.h"
#include "engine/runtime/Records.h"
#include "engine/runtime/Transform.h"

namespace KAV {

class KCSlideEffectDelegate {
public:
    virtual void OnSlideStarted() {}
    virtual void OnPageChanged(int page) {}

protected:
    ~KCSlideEffectDelegate() = default;  // not deleted through the interface
};

enum SlideType : int { SLIDE_HORIZONTAL = 0, SLIDE_VERTICAL = 1, SLIDE_MOMENTAL = 2 };

// "SLIDE_HORIZONTAL" 0, "SLIDE_VERTICAL" 1, anything else 2.
int SlideTypeFromName(const std::string& name);

class KCSlideEffect : public KC_BASE {
public:
    static constexpr float kSwipeDistance = 100.0f;  // pixels
    static constexpr float kSwipeTime = 0.5f;        // seconds
    static constexpr float kClickSlack = 4.0f;       // a smaller drag is still a click

    KCSlideEffect();
    ~KCSlideEffect() override;
    KCSlideEffect(const KCSlideEffect&) = delete;
    KCSlideEffect& operator=(const KCSlideEffect&) = delete;

    // 1 update the turn, 47 press, 48 release (while dragging: -109 when the drag took the
    // click), 49 move; the pointer is gMousePosition.
    int OnMessage(int msg, float a, float b, float c, void* data) override;

    // The inner band: the slide rectangle less a quarter of its width on the sides.
    void UpdateMargins();
    // One position per page, built from the home position (the target as page 0 left it).
    void BuildPagePositions();
    void SetHome(const KS_TRANSFORM3& home);
    // False outside 0 .. page count - 1; else a turn to that page at `speed`.
    bool GoToPage(int page);
    void OnPress(int x, int y);
    void OnMove(int x, int y);
    bool OnRelease(int x, int y);
    static int OnSlideFinished(intptr_t user);
    bool Turning() const { return !bots.Empty(); }

    KCBotList bots;
    int enabled = 1;
    int slideType = SLIDE_HORIZONTAL;
    int pageCount = 1;
    float speed = 1500.0f;
    KS_RECTf slideRect{412.0f, 284.0f, 612.0f, 484.0f};
    KS_VECTOR2 pageStep{1024.0f, 768.0f};
    KCSlideEffectDelegate* delegate = nullptr;  // not owned
    KS_TRANSFORM3* target = nullptr;            // not owned
    KSCallback finish;
    bool dragging = false;
    int currentPage = 0;
    int targetPage = 0;
    int pressX = 0, pressY = 0;
    int lastX = 0, lastY = 0;
    float pressTime = 0.0f;
    std::vector<KS_TRANSFORM3> pagePositions;
    KS_RECTf band{};
    KS_TRANSFORM3 home;  // the target on page 0, without parent
};

}  // namespace KAV
