/*
 * Plays a sprite as a flipbook: the texture is a grid of equal cells and the quad's texture
 * coordinates pick one. Update gathers frame time and, when a step is due, has ShowFrame set the
 * coordinates and then moves currentFrame on, so between steps the index names the frame to show
 * next. The flags loop, ping_pong and reverese decide what happens at either end. Grid and frame
 * count are kept at 1 or more, since both are divisors.
 */
#include "engine/render/Animation.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <utility>

#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/TextConvert.h"

namespace KAV {

namespace {
// Zero, negative or missing grid sizes and frame counts read as 1: every one of them
// is a divisor of the frame arithmetic.
int AtLeastOne(int value) { return value < 1 ? 1 : value; }
}  // namespace

G_ANIMATION::G_ANIMATION() { Reset(); }

G_ANIMATION::G_ANIMATION(const std::string& name) : G_SPRITE(name) { Reset(); }

// Reset comes first because LoadXml changes only what the node names; without an ANIMATION child
// the defaults stay.
G_ANIMATION::G_ANIMATION(const pugi::xml_node& node) {
    Reset();
    G_ANIMATION::LoadXml(node);
}

G_ANIMATION::G_ANIMATION(const G_ANIMATION& other) : G_SPRITE(other) {
    CopyAnimationFields(other);
    startDelay = 0.0f;
}

G_ANIMATION& G_ANIMATION::operator=(const G_ANIMATION& other) {
    if (this == &other) return *this;
    G_SPRITE::operator=(other);
    CopyAnimationFields(other);
    return *this;
}

G_ANIMATION::~G_ANIMATION() = default;

// The start delay is not among these fields: the copy constructor clears it. playing and
// accumulator are, so a copy of a running animation runs on from the same point.
void G_ANIMATION::CopyAnimationFields(const G_ANIMATION& other) {
    reverese = other.reverese;
    ping_pong = other.ping_pong;
    loop = other.loop;
    flip = other.flip;
    playing = other.playing;
    gridColumns = other.gridColumns;
    gridRows = other.gridRows;
    currentFrame = other.currentFrame;
    frameCount = other.frameCount;
    step = other.step;
    fps = other.fps;
    accumulator = other.accumulator;
    invColumns = other.invColumns;
    invRows = other.invRows;
    // The sprite copy starts on the whole texture, which on a frame grid draws every
    // frame squeezed into one cell until the next step. Show the source's frame instead:
    // its coordinates, as the index may already point at the frame after it.
    if (vertices != nullptr && other.vertices != nullptr && vertexCount == kQuadVertexCount &&
        other.vertexCount == kQuadVertexCount) {
        for (int i = 0; i < kQuadVertexCount; ++i) {
            vertices[i].u = other.vertices[i].u;
            vertices[i].v = other.vertices[i].v;
        }
    }
}

void G_ANIMATION::Reset() {
    renderState.value &= ~KSRenderState::kAddressMask;
    // The grid must be set before ShowFrame below, which reads the inverse sizes.
    SetGrid(1, 1);
    frameCount = 1;
    fps = 1.0f;
    step = 1;
    currentFrame = 0;
    reverese = 1;
    ping_pong = 0;
    loop = 1;
    flip = 0;
    accumulator = 0.0f;
    playing = 0;
    ShowFrame(0);
    startDelay = 0.0f;
}

void G_ANIMATION::SetGrid(int columns, int rows) {
    gridColumns = AtLeastOne(columns);
    gridRows = AtLeastOne(rows);
    invColumns = 1.0f / float(gridColumns);
    invRows = 1.0f / float(gridRows);
    // A 1 x 1 grid leaves the sprite's size alone. Otherwise the sprite becomes one cell: a 256 x
    // 128 texture on a 4 x 2 grid gives 64 x 64. Without a texture the size waits for
    // AcquireTexture.
    if ((gridColumns != 1 || gridRows != 1) && texture != nullptr) {
        SetSize(float(texture->width / gridColumns), float(texture->height / gridRows));
    }
}

void G_ANIMATION::SetFrameCount(int count) { frameCount = AtLeastOne(count); }

void G_ANIMATION::ShowFrame(int index) {
    frameCount = AtLeastOne(frameCount);
    gridColumns = AtLeastOne(gridColumns);
    // With 8 frames on a 4 x 2 grid, index -1 becomes 7: column 3, row 1, so u runs from 0.75 to 1
    // and v from 0.5 to 1. With flip, u runs from 1 to 0.75.
    index %= frameCount;
    // A negative index counts back from the last frame: its remainder alone would name a
    // cell left of or above the texture.
    if (index < 0) index += frameCount;
    accumulator = 0.0f;
    currentFrame = index;
    const int column = index % gridColumns;
    const int row = index / gridColumns;
    float left = float(column) * invColumns;
    float right = float(column + 1) * invColumns;
    if (flip) std::swap(left, right);
    SetQuadUV(left, float(row) * invRows, right, float(row + 1) * invRows);
}

int G_ANIMATION::Update() {
    const float delta = gFrameDelta;
    if (!playing || delta == 0.0f) return 0;
    if (startDelay > 0.0f) {
        startDelay -= delta;
        if (startDelay > 0.0f) return 0;
    }
    accumulator += fps * delta;
    // The sum must exceed 1: at 4 fps and 0.125 s per call it grows by 0.5, so the third call
    // steps. ShowFrame then clears it, so surplus time is dropped and one call advances by one
    // frame at most.
    if (!(accumulator > 1.0f)) return 0;

    ShowFrame(currentFrame);
    currentFrame += step;

    if (std::abs(currentFrame) > frameCount - 1) {
        // With 4 frames, after showing 3 the index is 4; the step turns to -1 and the index
        // becomes 2.
        if (ping_pong && (loop || reverese)) {
            step = -step;
            currentFrame += 2 * step;  // the end frame is not shown twice
        } else if (loop && reverese) {
            currentFrame = 0;
        } else if (!loop && (ping_pong || reverese)) {
            // The last frame stays on the quad, although currentFrame is now one past it.
            playing = 0;
        }
        // Otherwise the index stays and the next ShowFrame wraps it.
    }

    if (currentFrame < 0) {
        // After frame 0 the index is -1; the step turns to 1 and frame 1 comes next.
        if (loop && ping_pong) {
            step = -step;
            currentFrame = 1;
        } else if (loop && !reverese) {
            currentFrame = frameCount - 1;
        } else if (!loop && ping_pong && reverese) {
            // Ends a single trip there and back: 0 1 2 3 2 1 0 with 4 frames.
            if (step == -1) playing = 0;
        } else if (!loop && ping_pong) {
            step = -step;
            currentFrame += 2 * step;
        } else if (!loop && !ping_pong && !reverese) {
            playing = 0;
        }
    }
    return 1;
}

bool G_ANIMATION::LoadXml(const pugi::xml_node& node) {
    if (!G_SPRITE::LoadXml(node)) return false;
    const pugi::xml_node animation = node.child("ANIMATION");
    if (!animation) return false;

    if (pugi::xml_attribute a = animation.attribute("loop")) loop = a.as_bool() ? 1 : 0;
    if (pugi::xml_attribute a = animation.attribute("flip")) flip = a.as_bool() ? 1 : 0;
    if (pugi::xml_attribute a = animation.attribute("ping_pong")) ping_pong = a.as_bool() ? 1 : 0;
    if (pugi::xml_attribute a = animation.attribute("reverese")) reverese = a.as_bool() ? 1 : 0;
    // Columns come first; "4" alone means 4 x 1.
    if (pugi::xml_attribute a = animation.attribute("grid")) {
        const std::vector<std::string> pieces = SplitString(a.value(), ' ');
        const int columns = pieces.size() > 0 ? ReadInt(pieces[0]) : 1;
        const int rows = pieces.size() > 1 ? ReadInt(pieces[1]) : 1;
        SetGrid(columns, rows);
    }
    if (pugi::xml_attribute a = animation.attribute("frames")) SetFrameCount(ReadInt(a.value()));
    if (pugi::xml_attribute a = animation.attribute("fps")) fps = ReadFloat(a.value());

    // Comes last because flip, grid and frame count all shape the quad; it also wraps an index
    // that a smaller count has left out of range.
    ShowFrame(currentFrame);
    return true;
}

void G_ANIMATION::AcquireTexture() {
    G_SPRITE::AcquireTexture();
    // The cell size depends on the texture's dimensions, so the grid is applied again now that one
    // may be there.
    SetGrid(gridColumns, gridRows);
}

void G_ANIMATION::ReleaseTexture() { G_SPRITE::ReleaseTexture(); }

void StartAnimation(G_ANIMATION& animation) {
    animation.playing = 1;
    animation.step = 1;
    animation.startDelay = 0.0f;
    // Clears the accumulator too, so the first step is a full interval away.
    animation.ShowFrame(animation.reverese ? 0 : animation.frameCount - 1);
}

}  // namespace KAV
