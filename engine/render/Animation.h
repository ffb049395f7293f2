#pragma once
// A sprite whose texture is a grid of equally sized frames, stepped at a frame rate
// with loop, ping-pong, flip and stop-at-end modes.
#include <cstdint>
#include <string>

#include "engine/render/Sprite.h"

namespace KAV {

class G_ANIMATION : public G_SPRITE {
public:
    G_ANIMATION();
    explicit G_ANIMATION(const std::string& textureName);
    explicit G_ANIMATION(const pugi::xml_node& node);
    // The sprite part as for sprites (white), then every animation field but the start
    // delay (a copy starts without one, an assigned animation keeps its own), showing the
    // frame the source shows.
    G_ANIMATION(const G_ANIMATION& other);
    G_ANIMATION& operator=(const G_ANIMATION& other);
    ~G_ANIMATION() override;

    // The sprite XML, then the child ANIMATION (false without it): attributes "loop",
    // "flip", "ping_pong", "reverese" (booleans), "grid" (columns rows), "frames",
    // "fps"; finally the current frame is shown.
    bool LoadXml(const pugi::xml_node& node) override;
    // The sprite's, then the grid again now that the real texture is there.
    void AcquireTexture() override;
    void ReleaseTexture() override;

    // Clamped addressing, one 1 x 1 frame at 1 fps, looping, stopped, frame 0 shown.
    void Reset();
    // Stores the grid (0 or less reads as 1); any grid but 1 x 1 sizes the sprite to
    // one cell of the texture.
    void SetGrid(int columns, int rows);
    // Shows frame index mod frame count, a negative index counted back from the last
    // frame; restarts the accumulator.
    void ShowFrame(int index);
    // One frame step by gFrameDelta: 1 when a frame was shown, else 0.
    int Update();
    // The frame count, 1 for anything below 1 (the frame arithmetic divides by it).
    void SetFrameCount(int count);

    uint8_t reverese = 1;
    uint8_t ping_pong = 0;
    uint8_t loop = 1;
    uint8_t flip = 0;  // mirrors every frame horizontally
    uint8_t playing = 0;
    int gridColumns = 1;
    int gridRows = 1;
    int currentFrame = 0;
    int frameCount = 1;
    int step = 1;  // +1 or -1
    float fps = 1.0f;
    float accumulator = 0.0f;
    float startDelay = 0.0f;  // seconds before the first frame step
    float invColumns = 1.0f;
    float invRows = 1.0f;

private:
    void CopyAnimationFields(const G_ANIMATION& other);
};

// How every one-shot play begins (animator bots, reveals, crosses, marks, effects):
// playing, step +1, no start delay; shows the first frame when the "reverese" flag is
// set, the last frame otherwise.
void StartAnimation(G_ANIMATION& animation);

}  // namespace KAV
