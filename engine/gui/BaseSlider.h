#pragma once
// The behaviour of a slider laid along a straight track at any angle: a minus arrow at
// the start, a plus arrow at the end and a thumb between them, each with a circle zone
// on a transform of its own. The arrows step the value, dragging the thumb sets it in
// whole steps, and each change calls the value-changed callback with its user word.
#include "engine/gui/GuiObject.h"

namespace KAV {

struct KSHitZone;

enum SliderPartState : int {
    SP_IDLE = 0,
    SP_HOVERED = 1,
    SP_PRESSED = 2,
};

class KC_BASESLIDER : public KC_GUI_OBJECT {
public:
    // Start and end are the absolute ends of the track; the provisional placement
    // pulls them in by half a knob and puts the widget at their midpoint.
    KC_BASESLIDER(float knobSize, float radius, int id, float buttonDistance, float minimum, float maximum,
                  float step, float value, float startX, float startY, float endX, float endY);
    ~KC_BASESLIDER() override;

    // Hover of the minus arrow, the plus arrow and the thumb (in that order, one event
    // per move) while the pointer is near the track; a pressed thumb follows it.
    // Leaving the track with the thumb pressed ends the drag and commits (10).
    KSGuiPair* OnMouseMove() override;
    // The left button going down near the track presses the hovered part (7).
    KSGuiPair* OnMouseDown() override;
    // The left release steps the value by a pressed arrow or commits the dragged
    // thumb (10), wherever the pointer is.
    KSGuiPair* OnMouseUp() override;

    // Clamped to the range (a minimum above the maximum wins), the thumb put at the
    // value, then the value-changed callback.
    virtual void SetValue(float v);
    // The arrows at a and b (relative to the widget), the direction between them,
    // then SetRange with the current range.
    void Layout(float ax, float ay, float bx, float by);
    // The thumb's pixels per unit for the range (0 when it is empty), then SetValue.
    void SetRange(float minimum, float maximum);
    // The pointer lies within the thin ellipse around the track: the distances to both
    // ends exceed the track's length by at most 5 %.
    bool IsCursorOnTrack() const;
    // One drag step of the pressed thumb: it follows the pointer along the track, the
    // value is snapped to whole steps counted from 0, and near the ends it snaps to them.
    void Drag();

    float arrowDistance = 0.0f;  // arrow centre to the end of the thumb's range
    float minimum = 0.0f;
    float maximum = 0.0f;
    float step = 0.0f;
    float value = 0.0f;
    float startX = 0.0f, startY = 0.0f;  // absolute until the first load, then relative
    float endX = 0.0f, endY = 0.0f;
    float knobSize = 0.0f;
    int minusState = SP_IDLE;
    int plusState = SP_IDLE;
    int thumbState = SP_IDLE;
    bool dragging = false;
    float pixelsPerUnitX = 0.0f, pixelsPerUnitY = 0.0f;
    float rangeStartX = 0.0f, rangeStartY = 0.0f;  // arrow distance along the direction
    float directionX = 0.0f, directionY = 0.0f;
    KSHitZone* minusZone = nullptr;  // owned circles on the part transforms
    KSHitZone* plusZone = nullptr;
    KSHitZone* thumbZone = nullptr;
    KS_TRANSFORM3* minusTransform = nullptr;  // owned, under the widget's transform
    KS_TRANSFORM3* plusTransform = nullptr;
    KS_TRANSFORM3* thumbTransform = nullptr;
    KSCallback* valueChangedCallback = nullptr;  // owned; called with its user word
    float buttonDistance = 0.0f;
    float radius = 0.0f;

protected:
    // Pulls the absolute ends in by half of knob size k, moves the widget to their
    // midpoint and lays the parts out; `keep` stores the relative ends.
    void Place(float k, bool keep);
    // The callback's function with its own user word, when both exist.
    static void CallWithUser(const KSCallback* record);

private:
    void HoverPart(int& state, const KSHitZone* zone);
};

}  // namespace KAV
