/*
 * Moves a target transform from page to page. A press inside the slide rectangle starts a drag,
 * moves shift the target, and the release picks a page for GoToPage. That queues a bot which
 * BM_UPDATE advances; the finish callback then commits currentPage and tells the delegate. SetHome
 * must come first, because GoToPage refuses a page without a stored position. After changing
 * slideRect or slideType call UpdateMargins, after pageCount or pageStep BuildPagePositions.
 */
#include "engine/data/SlideEffect.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/objects/TweenTransform.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/Input.h"

namespace KAV {

int SlideTypeFromName(const std::string& name) {
    if (name == "SLIDE_HORIZONTAL") return SLIDE_HORIZONTAL;
    if (name == "SLIDE_VERTICAL") return SLIDE_VERTICAL;
    return SLIDE_MOMENTAL;
}

KCSlideEffect::KCSlideEffect() {
    finish.user = reinterpret_cast<uintptr_t>(this);
    finish.function = &KCSlideEffect::OnSlideFinished;
    UpdateMargins();
}

// This body runs before the members are destroyed, so the bots go while the finish record they
// were given still exists.
KCSlideEffect::~KCSlideEffect() { bots.DeleteAll(); }

int KCSlideEffect::OnMessage(int msg, float, float, float, void*) {
    const int x = gMousePosition ? gMousePosition->x : 0;
    const int y = gMousePosition ? gMousePosition->y : 0;
    switch (msg) {
        case BM_UPDATE:
            bots.Update();
            return 0;
        case BM_MOUSE_DOWN:
            OnPress(x, y);
            return 0;
        case BM_MOUSE_UP:
            if (!dragging) return 0;
            dragging = false;
            return OnRelease(x, y) ? BM_REPLY_STOP : 0;
        case BM_MOUSE_MOVE:
            OnMove(x, y);
            return 0;
        default:
            return 0;
    }
}

void KCSlideEffect::UpdateMargins() {
    // The default rectangle is 200 wide, so q is 50 and the horizontal band runs from 462 to 562.
    const float q = std::fabs(slideRect.left - slideRect.right) * 0.25f;
    if (slideType == SLIDE_HORIZONTAL) {
        band = {slideRect.left + q, slideRect.top, slideRect.right - q, slideRect.bottom};
    } else if (slideType == SLIDE_VERTICAL) {
        band = {slideRect.left, slideRect.top + q, slideRect.right, slideRect.bottom - q};
    } else {
        band = {};
    }
}

void KCSlideEffect::SetHome(const KS_TRANSFORM3& position) {
    CopyTransform(home, position);
    home.parent = nullptr;
    BuildPagePositions();
}

// With a positive step, later pages lie further left: from a home x of 512 and a step of 1024,
// pages 0, 1 and 2 get 512, -512 and -1536.
void KCSlideEffect::BuildPagePositions() {
    pagePositions.clear();
    for (int i = 0; i < pageCount; ++i) {
        KS_TRANSFORM3 page;
        CopyTransform(page, home);
        page.parent = nullptr;
        // A page step from a file may reach past a float on later pages: the last float.
        const double x = double(home.posX) - double(i) * double(pageStep.x);
        page.posX = float(std::clamp(x, -double(FLT_MAX), double(FLT_MAX)));
        pagePositions.push_back(page);
    }
}

bool KCSlideEffect::GoToPage(int page) {
    if (page < 0 || page >= pageCount || page >= int(pagePositions.size()) || !target) return false;
    targetPage = page;
    const KS_TRANSFORM3& to = pagePositions[size_t(page)];
    float d = 0.0f;
    if (slideType == SLIDE_HORIZONTAL) d = to.posX - target->posX;
    if (slideType == SLIDE_VERTICAL) d = to.posY - target->posY;
    // Inside the update pass (a page change turning on) the list cannot be emptied.
    if (!bots.current) bots.DeleteAll();
    // Duration is distance over speed: 1024 / 1500 is about 0.68. SLIDE_MOMENTAL leaves d at 0, so
    // its duration is 0.
    auto* bot = new KC_BOT_TRANSFORM(std::fabs(d) / speed, target, to, 0.0f);
    bot->OnMessage(BM_SET_FINISH_CALLBACK, 0, 0, 0, &finish);
    bots.Add(bot);
    return true;
}

void KCSlideEffect::OnPress(int x, int y) {
    if (enabled != 1 || slideType == SLIDE_MOMENTAL) return;
    if (!(slideRect.left < float(x) && float(x) < slideRect.right && slideRect.top < float(y) &&
          float(y) < slideRect.bottom)) {
        return;
    }
    dragging = true;
    pressX = lastX = x;
    pressY = lastY = y;
    // Milliseconds to seconds, to match kSwipeTime. Without a timer both press and release read 0,
    // so the drag counts as quick.
    pressTime = gFrameTimer ? float(gFrameTimer->now) / 1000.0f : 0.0f;
    bots.DeleteAll();  // a running turn stops where it is
    if (delegate) delegate->OnSlideStarted();
}

void KCSlideEffect::OnMove(int x, int y) {
    if (!dragging || !target) return;
    // Adding the travel since the last event, not setting a position, lets a drag take over a
    // target stopped in mid-turn without a jump.
    if (slideType == SLIDE_HORIZONTAL) target->posX += float(x - lastX);
    if (slideType == SLIDE_VERTICAL) target->posY += float(y - lastY);
    lastX = x;
    lastY = y;
}

bool KCSlideEffect::OnRelease(int x, int) {
    if (Turning() || !target || currentPage < 0 || currentPage >= int(pagePositions.size())) return false;
    int b = currentPage;
    const KS_TRANSFORM3& at = pagePositions[size_t(currentPage)];
    // Measured from the page's position, not from the press. With page 1 at -512, a release at
    // -632 gives dx -120: page 2 if quick, else the pointer's place against the band decides.
    const float dx = target->posX - at.posX;
    const float m = std::fabs(dx);
    const bool moved = slideType == SLIDE_VERTICAL ? std::fabs(target->posY - at.posY) >= kClickSlack
                                                   : m >= kClickSlack;
    if (slideType == SLIDE_HORIZONTAL && m >= kSwipeDistance) {
        const float now = gFrameTimer ? float(gFrameTimer->now) / 1000.0f : 0.0f;
        if (now - pressTime <= kSwipeTime) {
            b += dx < 0.0f ? 1 : -1;
        } else if (float(x) < band.left) {
            b += 1;
        } else if (float(x) > band.right) {
            b -= 1;
        }
    }
    // A swipe back from page 0 asks for page -1, which is refused, so the target slides back to
    // page 0.
    if (!GoToPage(b)) GoToPage(currentPage);
    return moved;
}

// Also runs after a slide back to the same page, so the delegate can be told of the page it is
// already on.
int KCSlideEffect::OnSlideFinished(intptr_t user) {
    auto* effect = reinterpret_cast<KCSlideEffect*>(user);
    effect->currentPage = effect->targetPage;
    if (effect->delegate) effect->delegate->OnPageChanged(effect->currentPage);
    return 1;
}

}  // namespace KAV
