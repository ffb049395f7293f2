/*
 * Moves a runner along a track and keeps its position and the value in step. LoadResources builds
 * the quads and the hit zone and derives the travel length; drags and, once loaded, SetValue go
 * through SetRunnerX, which clamps, rounds and stores the value. Before that SetValue only keeps
 * the number, and LoadResources places the runner from it. Draw uses the one track quad twice, for
 * the empty and the filled half of its texture.
 */
#include "engine/gui/SimpleSlider.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/gui/HitZone.h"
#include "engine/gui/WidgetConventions.h"
#include "engine/render/Quad.h"
#include "engine/runtime/TransformMath.h"

namespace KAV {

namespace {
// The runner never leaves its track: a value off 0..1 (or not a number) is its nearest end.
float OnTrack(float v) { return v >= 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f); }

// A screen x for SetRunnerX from a track placed anywhere: kept inside an int.
int ScreenX(float x) {
    // Both bounds are values a float holds exactly, while INT_MAX itself would round up to
    // 2147483648. NaN fails the first comparison and becomes 0.
    const float t = std::trunc(x);
    if (!(t > -2147483648.0f)) return t != t ? 0 : INT_MIN;
    return t < 2147483648.0f ? int(t) : INT_MAX;
}
}  // namespace

KC_GUI_SIMPLE_SLIDER::KC_GUI_SIMPLE_SLIDER(int id, const std::string& trackName, const std::string& runnerName)
    : KC_GUI_OBJECT(id), trackTextureName(trackName), runnerTextureName(runnerName) {
    kind = GK_PLAIN;
}

KC_GUI_SIMPLE_SLIDER::~KC_GUI_SIMPLE_SLIDER() { Destroy(); }

void KC_GUI_SIMPLE_SLIDER::Destroy() {
    delete zone;
    zone = nullptr;
    delete runner;
    runner = nullptr;
    delete track;
    track = nullptr;
}

void KC_GUI_SIMPLE_SLIDER::SetRunnerX(int x) {
    const float trackX = track != nullptr ? GetWorldTransform(*track->transform).posX : 0.0f;
    // The left end of the centre's travel. With the track at 100 and length 80 it is 60, so x = 75
    // gives value 15 / 80 = 0.1875 and a local posX of 15 - 40 = -25.
    const float c = trackX - length / 2.0f;
    const float x1 = std::trunc(std::max(float(x), c));
    const float x2 = std::trunc(std::min(c + length, x1));
    // No travel: nothing to divide by.
    value = length > 0.0f ? (x2 - c) / length : 0.0f;
    if (runner != nullptr) {
        runner->transform->posX = length > 0.0f ? value * length - length / 2.0f : 0.0f;
        runner->transform->posY = 0.0f;
        runner->transform->posZ = 0.0f;
    }
}

void KC_GUI_SIMPLE_SLIDER::SetValue(float v) {
    v = OnTrack(v);
    value = v;
    if (track == nullptr) return;
    const float trackX = GetWorldTransform(*track->transform).posX;
    // Going through whole pixels can change the value just stored: track at 100, length 80 and v =
    // 0.33 give 86.4, cut to 86, and the value becomes 26 / 80 = 0.325.
    SetRunnerX(ScreenX(trackX - length / 2.0f + v * length));
}

// The arguments are fractions of the texture frame along screen x, and track must not be null. In
// a turned frame the range flips: 0.5 to 1 takes the first half of v.
void KC_GUI_SIMPLE_SLIDER::SetTrackPart(float from, float to) {
    const float du = track->uvRight - track->uvLeft;
    const float dv = track->uvBottom - track->uvTop;
    if (!track->rotated)
        track->SetQuadUV(track->uvLeft + from * du, track->uvTop, track->uvLeft + to * du, track->uvBottom);
    else  // turned frame: screen x runs along v from the far edge
        track->SetQuadUV(track->uvLeft, track->uvTop + (1.0f - to) * dv, track->uvRight,
                         track->uvTop + (1.0f - from) * dv, true);
}

void KC_GUI_SIMPLE_SLIDER::Draw() {
    if (track != nullptr) {
        SetTrackPart(0.0f, 0.5f);
        // Needed on every call, since the filled pass below leaves the shared quad narrowed.
        track->SetQuadSize(trackWidth, trackHeight);
        DrawGuiQuad(track);
        if (runner != nullptr && trackWidth > 0.0f) {
            const float runnerX = GetWorldTransform(*runner->transform).posX;
            const float trackX = GetWorldTransform(*track->transform).posX;
            // Measured over the whole track width, not the travel. For a track 100 wide centred at
            // 100 and a runner at 75, f is 25 / 100, so the texture part is 0.5 to 0.625 and the
            // quad 25 wide.
            const float f = std::clamp((runnerX - (trackX - trackWidth / 2.0f)) / trackWidth, 0.0f, 1.0f);
            SetTrackPart(0.5f, 0.5f + f * 0.5f);
            track->SetQuadSize(trackWidth * f, trackHeight);
            DrawGuiQuad(track);
        }
    }
    DrawGuiQuad(runner);
}

KSGuiPair* KC_GUI_SIMPLE_SLIDER::OnMouseDown() {
    pair.event = GE_NONE;
    if (zone != nullptr && zone->Contains(mouseX, mouseY)) {
        dragging = true;
        pair.event = GE_PRESS;
    }
    return Raised();
}

KSGuiPair* KC_GUI_SIMPLE_SLIDER::OnMouseMove() {
    pair.event = GE_NONE;
    if (dragging) {
        SetRunnerX(ScreenX(mouseX));
        pair.event = GE_DRAG;
    }
    return Raised();
}

KSGuiPair* KC_GUI_SIMPLE_SLIDER::OnMouseUp() {
    pair.event = GE_NONE;
    if (dragging) {
        dragging = false;
        pair.event = GE_CLICK;
    }
    return Raised();
}

void KC_GUI_SIMPLE_SLIDER::LoadResources() {
    KSTextureRecord* runnerTexture = AcquireGuiTexture(runnerTextureName);
    KSTextureRecord* trackTexture = AcquireGuiTexture(trackTextureName);
    if (track != nullptr && runner != nullptr && zone != nullptr) {
        // Holding them already (a second load without a release): give the new ones back.
        if (track->texture != GuiDefaultTexture() && track->texture != nullptr) ReleaseGuiTexture(trackTexture);
        else track->SetTexture(trackTexture);
        if (runner->texture != GuiDefaultTexture() && runner->texture != nullptr) ReleaseGuiTexture(runnerTexture);
        else runner->SetTexture(runnerTexture);
        ApplyAlpha(alpha);
        return;
    }
    Destroy();
    track = new KC_QUAD(trackTexture, nullptr);
    track->transform->parent = transform;
    trackWidth = track->QuadWidth() / 2.0f;
    trackHeight = track->QuadHeight();
    track->SetQuadSize(trackWidth, trackHeight);
    track->SetHotSpot(0.0f, 0.0f, HS_MID);

    runner = new KC_QUAD(runnerTexture, nullptr);
    runner->transform->parent = track->transform;
    runner->SetHotSpot(0.0f, 0.0f, HS_MID);
    runnerWidth = runner->QuadWidth();
    runnerHeight = runner->QuadHeight();
    // Half a runner stays free at each end: 100 - 20 = 80 lets the centre go from -40 to 40 around
    // the track's.
    length = trackWidth - runnerWidth;

    zone = new KSHitZone();
    zone->kind = HZ_RECTANGLE;
    zone->a = runnerWidth;
    zone->b = runnerHeight;
    zone->transform = runner->transform;

    const float trackX = GetWorldTransform(*track->transform).posX;
    SetRunnerX(ScreenX(trackX - length / 2.0f + length * value));
    ApplyAlpha(alpha);
}

void KC_GUI_SIMPLE_SLIDER::ReleaseResources() {
    ReleaseQuadTexture(track);
    ReleaseQuadTexture(runner);
}

void KC_GUI_SIMPLE_SLIDER::ApplyAlpha(float a) {
    ApplyQuadAlpha(track, a);
    ApplyQuadAlpha(runner, a);
}

}  // namespace KAV
