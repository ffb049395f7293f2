#pragma once
// A widget tree over the running engine: the engine's delegates feed the tree as a
// window does (OnKeyDown -> DispatchMouseDown, OnKeyUp -> DispatchMouseUp, OnMouseMove
// -> DispatchMouseMove), real SDL events go through PumpMessages, update steps run
// with a fixed frame delta, and the drawn tree is read back from the frame.
// Textures are PNG strips in a temporary resources folder, one solid colour per frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "support/EngineFixture.h"
#include "support/ResourcesFolder.h"

namespace KAV::test {

// One non-null answer of a walk started by the delegates.
struct GuiAnswer {
    enum Walk : int { Down = 1, Up = 2, Move = 3 };
    int walk = 0;
    int id = 0;
    int event = 0;
    bool operator==(const GuiAnswer&) const = default;
};
void PrintTo(const GuiAnswer& answer, std::ostream* out);

class GuiFixture : public EngineTest {
protected:
    static constexpr float kFrameDelta = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    KCGuiLayers& layers() { return *layers_; }
    KC_GUI_OBJECT& root() { return *layers_->root; }
    // Appends the widget under the parent (the root when null) and returns it.
    template <class Widget>
    Widget* Add(Widget* widget, KC_GUI_OBJECT* parent = nullptr) {
        (parent != nullptr ? parent : layers_->root)->AddChild(widget);
        return widget;
    }

    // A PNG of frames.size() frames side by side, each frameW x frameH of its colour,
    // under that name in the resources folder. Call LoadRepository after writing.
    void WriteStrip(const std::string& name, int frameW, int frameH, const std::vector<uint32_t>& frames);
    void WriteFile(const std::string& name, const std::string& bytes);
    void LoadRepository();
    // The reference count of the named repository record; -1000 when absent.
    static int Refs(const std::string& name);

    // Real events, pushed and then pumped by one update step each.
    void MoveTo(int x, int y);
    void PressButton(Uint8 sdlButton = SDL_BUTTON_LEFT);
    void ReleaseButton(Uint8 sdlButton = SDL_BUTTON_LEFT);
    void PressKey(SDL_Scancode key);
    void ReleaseKey(SDL_Scancode key);
    // A move to (x, y), then a press and a release there.
    void Click(int x, int y, Uint8 sdlButton = SDL_BUTTON_LEFT);
    // One key press as SDL delivers it: the key, then the text it typed (none when empty),
    // pumped together; then the release.
    void Type(SDL_Scancode key, const char* typed);
    // Events only pushed: the next Step pumps them together.
    static void PushMove(int x, int y);
    static void PushButton(Uint32 type, Uint8 sdlButton);
    static void PushKey(Uint32 type, SDL_Scancode key);
    // One update step as the main loop runs it: gFrameDelta := kFrameDelta, the tree's
    // update walk (its answers kept in updateAnswers_), the keys aged, the events pumped.
    void Step(int count = 1);
    // Lets the real pointer through as well, for tests that drive the display with xdotool.
    static void AcceptRealPointer();
    // The walk answers since the last call.
    std::vector<GuiAnswer> TakeAnswers();

    // Opens a frame cleared to `clear` and draws the layers (depth lists rebuilt first).
    void DrawFrame(uint32_t clear = 0xFF000000);
    // A pixel of the open frame (ARGB, alpha 0xFF).
    uint32_t Pixel(int x, int y);
    // Which of the colours the pixel shows (a strip's frame), or -1 for none of them.
    int ColorIndexAt(int x, int y, const std::vector<uint32_t>& colors);
    void EndFrame();

    std::unique_ptr<ResourcesFolder> folder_;
    KCGuiLayers* layers_ = nullptr;
    std::vector<GuiAnswer> answers_;
    std::vector<KSGuiPair> updateAnswers_;

private:
    static int OnDown(intptr_t);
    static int OnUp(intptr_t);
    static int OnMove(intptr_t);
    void Record(int walk, const KSGuiPair* answer);

    static GuiFixture* current_;
    float savedDelta_ = 0.0f;
};

}  // namespace KAV::test
