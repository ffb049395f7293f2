/*
 * Runs a slider with a minus button, a plus button and a thumb on the line between two points.
 * Geometry flows one way: Place sets the centre and ends, Layout the buttons and direction,
 * SetRange the distance per unit, SetValue the thumb, each calling the next. Mouse input depends
 * on order as well: a move sets focus and hover, a press takes a hovered part, and a release
 * applies the change. The handlers share one event record, which each resets on entry.
 */
#include "engine/gui/BaseSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/HitZone.h"
#include "engine/gui/WidgetConventions.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/TransformMath.h"

namespace KAV {

namespace {
float Length(float x, float y) { return std::hypot(x, y); }

// The unit vector, or the vector itself when it has no length.
void Normalise(float& x, float& y) {
    const float length = Length(x, y);
    // Equal end points have no direction; dividing would turn the coordinates into NaN.
    if (length == 0.0f) return;
    x /= length;
    y /= length;
}
}  // namespace

KC_BASESLIDER::KC_BASESLIDER(float knob, float radius, int id, float buttonDistance, float minimum, float maximum,
                             float step, float value, float startX, float startY, float endX, float endY)
    : KC_GUI_OBJECT(id),
      minimum(minimum),
      maximum(maximum),
      step(step),
      value(value),
      startX(startX),
      startY(startY),
      endX(endX),
      endY(endY),
      buttonDistance(buttonDistance),
      radius(radius) {
    minusTransform = new KS_TRANSFORM3();
    plusTransform = new KS_TRANSFORM3();
    thumbTransform = new KS_TRANSFORM3();
    // Hanging the parts under the widget's transform makes their positions local to its centre, so
    // moving the widget carries them along.
    for (KS_TRANSFORM3* part : {minusTransform, plusTransform, thumbTransform}) part->parent = transform;
    minusZone = new KSHitZone{HZ_CIRCLE, radius, 0.0f, minusTransform};
    plusZone = new KSHitZone{HZ_CIRCLE, radius, 0.0f, plusTransform};
    thumbZone = new KSHitZone{HZ_CIRCLE, radius, 0.0f, thumbTransform};
    Place(std::trunc(knob), false);
}

KC_BASESLIDER::~KC_BASESLIDER() {
    delete minusZone;
    delete plusZone;
    delete thumbZone;
    delete minusTransform;
    delete plusTransform;
    delete thumbTransform;
    // Owned by the slider, so it must be allocated with new and not shared.
    delete valueChangedCallback;
}

// Pulls both ends in by half a knob and centres the widget between them. From x 0 to 200 with k
// 20, the ends become 10 and 190, the centre 100, and the local ends -90 and 90. With keep, those
// local ends replace the stored ones.
void KC_BASESLIDER::Place(float k, bool keep) {
    float ux = endX - startX, uy = endY - startY;
    Normalise(ux, uy);
    const float sx = startX + ux * k * 0.5f, sy = startY + uy * k * 0.5f;
    const float ex = endX - ux * k * 0.5f, ey = endY - uy * k * 0.5f;
    transform->posX = (sx + ex) * 0.5f;
    transform->posY = (sy + ey) * 0.5f;
    knobSize = k;
    // Must be set before Layout, because SetRange takes this gap off both ends of the track.
    arrowDistance = buttonDistance * knobSize;
    const float ax = sx - transform->posX, ay = sy - transform->posY;
    const float bx = ex - transform->posX, by = ey - transform->posY;
    if (keep) {
        startX = ax;
        startY = ay;
        endX = bx;
        endY = by;
    }
    Layout(ax, ay, bx, by);
}

void KC_BASESLIDER::Layout(float ax, float ay, float bx, float by) {
    minusTransform->posX = ax;
    minusTransform->posY = ay;
    minusTransform->posZ = 0.0f;
    plusTransform->posX = bx;
    plusTransform->posY = by;
    plusTransform->posZ = 0.0f;
    directionX = bx - ax;
    directionY = by - ay;
    Normalise(directionX, directionY);
    SetRange(minimum, maximum);
}

void KC_BASESLIDER::SetRange(float newMinimum, float newMaximum) {
    minimum = newMinimum;
    maximum = newMaximum;
    float tx = plusTransform->posX - minusTransform->posX;
    float ty = plusTransform->posY - minusTransform->posY;
    // An empty range moves the thumb by nothing (and a drag must not divide by it).
    const float perUnit = maximum == minimum ? 0.0f : (Length(tx, ty) - 2.0f * arrowDistance) / std::fabs(maximum - minimum);
    // Normalised after perUnit has used the full length. With local ends -90 and 90, a gap of 30
    // and a range of 0 to 100, perUnit is (180 - 60) / 100 = 1.2, and the thumb runs from -60 to
    // 60.
    Normalise(tx, ty);
    rangeStartX = arrowDistance * tx;
    rangeStartY = arrowDistance * ty;
    pixelsPerUnitX = perUnit * tx;
    pixelsPerUnitY = perUnit * ty;
    // Fits the current value into the new range and moves the thumb, which also fires the value
    // callback.
    SetValue(value);
}

void KC_BASESLIDER::SetValue(float v) {
    value = v;
    if (v > maximum) value = maximum;
    // Tested last, so the minimum wins if the limits are crossed.
    if (minimum > value) value = minimum;
    thumbTransform->posX = minusTransform->posX + rangeStartX + pixelsPerUnitX * (value - minimum);
    thumbTransform->posY = minusTransform->posY + rangeStartY + pixelsPerUnitY * (value - minimum);
    // Called on each SetValue, even for an unchanged value, once value and thumb agree.
    CallWithUser(valueChangedCallback);
}

void KC_BASESLIDER::CallWithUser(const KSCallback* record) {
    if (record == nullptr || record->function == nullptr) return;
    KSCallback::Call(record);
}

bool KC_BASESLIDER::IsCursorOnTrack() const {
    if (gMousePosition == nullptr) return false;
    const float px = float(gMousePosition->x), py = float(gMousePosition->y);
    const KS_TRANSFORM3 w = GetWorldTransform(*transform);
    const float ax = startX + w.posX, ay = startY + w.posY;
    const float bx = endX + w.posX, by = endY + w.posY;
    const float length = Length(bx - ax, by - ay);
    // Accepts points whose distances to both ends add up to at most 5% more than the track, an
    // ellipse around it. For a length of 200 that allows about 32 pixels sideways at the middle
    // but 5 beyond an end.
    return Length(ax - px, ay - py) + Length(bx - px, by - py) - length <= 0.05f * length;
}

void KC_BASESLIDER::HoverPart(int& state, const KSHitZone* zone) {
    // One move reports one event; a change on a later part waits for the next move. A pressed part
    // matches neither branch below and so stays pressed.
    if (pair.event != GE_NONE) return;
    const bool inside = zone->Contains(mouseX, mouseY);
    if (state == SP_IDLE && inside) {
        pair.event = GE_ENTER;
        state = SP_HOVERED;
    } else if (state == SP_HOVERED && !inside) {
        pair.event = GE_LEAVE;
        state = SP_IDLE;
        dragging = false;
    }
}

KSGuiPair* KC_BASESLIDER::OnMouseMove() {
    pair.event = GE_NONE;
    focused = IsCursorOnTrack();
    if (focused) {
        HoverPart(minusState, minusZone);
        HoverPart(plusState, plusZone);
        HoverPart(thumbState, thumbZone);
        if (pair.event != GE_NONE) return &pair;
        if (thumbState == SP_PRESSED && dragging) Drag();
    } else if (thumbState == SP_PRESSED) {
        // Leaving the track ends the drag. SetValue puts the thumb, which had followed the
        // pointer, on the exact place of its value and fires the value callback, which Drag does
        // not.
        dragging = false;
        thumbState = SP_HOVERED;
        SetValue(value);
        pair.event = GE_CHANGED;
    }
    return Raised();
}

void KC_BASESLIDER::Drag() {
    pair.event = GE_CHANGED;
    const KS_TRANSFORM3 minusWorld = GetWorldTransform(*minusTransform);
    const float mx = mouseX - minusWorld.posX, my = mouseY - minusWorld.posY;
    // Projects the pointer onto the track, so sideways movement has no effect; a pointer behind
    // the minus button counts as 0.
    const float along = std::max(0.0f, mx * directionX + my * directionY);
    thumbTransform->posX = minusTransform->posX + directionX * along;
    thumbTransform->posY = minusTransform->posY + directionY * along;
    const float perUnit = Length(pixelsPerUnitX, pixelsPerUnitY);
    float v = minimum;
    if (perUnit > 0.0f) {
        const float dist = Length(thumbTransform->posX - minusTransform->posX,
                                  thumbTransform->posY - minusTransform->posY) - arrowDistance;
        // With a gap of 30, 1.2 pixels per unit, range 0 to 100 and step 5, a pointer 100 along
        // gives 70 / 1.2 = 58.3, floored to 58 and snapped to 55. Snapping counts from zero, not
        // from the minimum, and a step below 1 snaps to whole numbers.
        v = std::floor(dist / perUnit + minimum);
        const float whole = std::trunc(step);
        // fmod keeps the sign of trunc(v), as the snap wants.
        if (whole != 0.0f) v -= std::fmod(std::trunc(v), whole);
    }
    value = v;
    // Makes a maximum off the step grid reachable: with maximum 98 and step 5, 95 is above 93 and
    // becomes 98.
    if (value > maximum - step) {
        value = maximum;
        thumbTransform->posX = plusTransform->posX - rangeStartX;
        thumbTransform->posY = plusTransform->posY - rangeStartY;
    }
    // Runs last, so the minimum wins when the range is shorter than a step.
    if (minimum + step > value || perUnit == 0.0f) {
        value = minimum;
        thumbTransform->posX = minusTransform->posX + rangeStartX;
        thumbTransform->posY = minusTransform->posY + rangeStartY;
    }
}

KSGuiPair* KC_BASESLIDER::OnMouseDown() {
    pair.event = GE_NONE;
    if (focused && LeftButtonWentDown()) {
        // Where zones overlap, the first hovered part in this order takes the press, so at most
        // one part is pressed per click.
        for (int* state : {&minusState, &plusState, &thumbState}) {
            if (*state != SP_HOVERED) continue;
            *state = SP_PRESSED;
            pair.event = GE_PRESS;
            dragging = true;
            break;
        }
    }
    if (pair.event != GE_NONE) CallWithUser(pressCallback);
    return Raised();
}

KSGuiPair* KC_BASESLIDER::OnMouseUp() {
    pair.event = GE_NONE;
    if (LeftButtonReleased()) {
        if (minusState == SP_PRESSED) {
            pair.event = GE_CHANGED;
            // SetValue clamps, so a step past a limit stops there. The part acts on release
            // wherever the pointer is by then, and the value callback runs before clickCallback.
            SetValue(value - step);
            dragging = false;
            minusState = SP_HOVERED;
        } else if (plusState == SP_PRESSED) {
            pair.event = GE_CHANGED;
            SetValue(value + step);
            dragging = false;
            plusState = SP_HOVERED;
        } else if (thumbState == SP_PRESSED) {
            dragging = false;
            // The value stays as Drag left it; this aligns the thumb with it and fires the value
            // callback.
            SetValue(value);
            pair.event = GE_CHANGED;
            thumbState = SP_HOVERED;
        }
    }
    if (pair.event != GE_NONE) CallWithUser(clickCallback);
    return Raised();
}

}  // namespace KAV
