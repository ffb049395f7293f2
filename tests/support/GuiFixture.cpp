/*
 * Drives a widget tree with pushed SDL events and reads back its answers and its picture. A pushed
 * event waits in SDL's queue until Step pumps it; the installed delegates then walk the tree from
 * the root, and Record keeps the answer for TakeAnswers. The delegates are static functions, so
 * they reach the running fixture through current_, which is set from SetUp to TearDown. Drawing
 * runs apart from that: DrawFrame leaves its frame open for Pixel until EndFrame, another
 * DrawFrame or TearDown closes it.
 */
#include "support/GuiFixture.h"

#include <cstring>
#include <ostream>

#include "engine/render/Render.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/Delegates.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/MessagePump.h"
#include "support/PushedEvents.h"
#include "support/RenderFixture.h"

namespace KAV::test {

GuiFixture* GuiFixture::current_ = nullptr;

void PrintTo(const GuiAnswer& answer, std::ostream* out) {
    static const char* const kWalks[] = {"?", "down", "up", "move"};
    // A walk outside 1 to 3 falls back to index 0 and prints as "?", so the table is not read out
    // of bounds.
    const int walk = answer.walk >= 1 && answer.walk <= 3 ? answer.walk : 0;
    *out << "{" << kWalks[walk] << " id " << answer.id << " event " << answer.event << "}";
}

void GuiFixture::SetUp() {
    EngineTest::SetUp();
    // A fatal assertion returns only from the function it is in, so a failed base SetUp has to be
    // noticed here.
    if (HasFatalFailure()) return;
    savedDelta_ = gFrameDelta;
    folder_ = std::make_unique<ResourcesFolder>();
    layers_ = new KCGuiLayers();
    // Set before the delegates go in, because the MoveTo below already pumps events through them.
    current_ = this;
    SDL_SetEventFilter(&DropRealPointerAndFocus, nullptr);
    InstallDelegate(EngineDelegate::OnKeyDown, &GuiFixture::OnDown);
    InstallDelegate(EngineDelegate::OnKeyUp, &GuiFixture::OnUp);
    InstallDelegate(EngineDelegate::OnMouseMove, &GuiFixture::OnMove);
    // Start from a known pointer, with nothing pending.
    MoveTo(0, 0);
    // MoveTo has run one step already; this one pumps what may still be queued. TakeAnswers then
    // empties answers_, while updateAnswers_ keeps whatever these two steps gave.
    Step();
    TakeAnswers();
}

void GuiFixture::TearDown() {
    ClearDelegates();
    SDL_SetEventFilter(nullptr, nullptr);
    current_ = nullptr;
    // A test can stop with its frame still open, so the frame ends before the layers are deleted.
    if (gRender != nullptr && gRender->FrameOpen()) gRender->EndFrame();
    if (layers_ != nullptr) layers_->Delete();
    layers_ = nullptr;
    // The folder's destructor deletes gRepository, so it runs after the widgets that lived
    // alongside that repository are gone.
    folder_.reset();
    gFrameDelta = savedDelta_;
    EngineTest::TearDown();
}

int GuiFixture::OnDown(intptr_t) {
    if (current_ != nullptr) current_->Record(GuiAnswer::Down, current_->layers_->root->DispatchMouseDown());
    return 1;
}

int GuiFixture::OnUp(intptr_t) {
    if (current_ != nullptr) current_->Record(GuiAnswer::Up, current_->layers_->root->DispatchMouseUp());
    return 1;
}

int GuiFixture::OnMove(intptr_t) {
    if (current_ != nullptr) current_->Record(GuiAnswer::Move, current_->layers_->root->DispatchMouseMove());
    return 1;
}

// A null answer still overwrites lastHit, so a miss clears the previous hit, but it adds nothing
// to answers_.
void GuiFixture::Record(int walk, const KSGuiPair* answer) {
    layers_->lastHit = const_cast<KSGuiPair*>(answer);
    if (answer != nullptr) answers_.push_back({walk, answer->id, answer->event});
}

void GuiFixture::WriteStrip(const std::string& name, int frameW, int frameH, const std::vector<uint32_t>& frames) {
    ASSERT_TRUE(WritePng(folder_->Path() + name, frameW * int(frames.size()), frameH,
                         [&](int x, int) { return frames[size_t(x / frameW)]; }));
}

void GuiFixture::WriteFile(const std::string& name, const std::string& bytes) { folder_->Write(name, bytes); }

void GuiFixture::LoadRepository() { ASSERT_EQ(gRepository->LoadMain(), 1); }

int GuiFixture::Refs(const std::string& name) {
    KCResource* resource = gRepository != nullptr ? gRepository->Find(name) : nullptr;
    return resource != nullptr ? resource->refCount : -1000;
}

// Removes the whole filter, so real focus changes and wheel events come through too.
void GuiFixture::AcceptRealPointer() { SDL_SetEventFilter(nullptr, nullptr); }

void GuiFixture::PushMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    // SDL_PushEvent runs the event filter as well, so a move without the mark would be dropped
    // like a real one.
    e.motion.which = kPushedEventMark;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void GuiFixture::PushButton(Uint32 type, Uint8 sdlButton) {
    SDL_Event e{};
    e.type = type;
    e.button.which = kPushedEventMark;
    e.button.button = sdlButton;
    SDL_PushEvent(&e);
}

// Key events need no mark, since the filter passes them.
void GuiFixture::PushKey(Uint32 type, SDL_Scancode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = key;
    SDL_PushEvent(&e);
}

void GuiFixture::MoveTo(int x, int y) {
    PushMove(x, y);
    Step();
}

void GuiFixture::PressButton(Uint8 sdlButton) {
    PushButton(SDL_MOUSEBUTTONDOWN, sdlButton);
    Step();
}

void GuiFixture::ReleaseButton(Uint8 sdlButton) {
    PushButton(SDL_MOUSEBUTTONUP, sdlButton);
    Step();
}

void GuiFixture::PressKey(SDL_Scancode key) {
    PushKey(SDL_KEYDOWN, key);
    Step();
}

void GuiFixture::ReleaseKey(SDL_Scancode key) {
    PushKey(SDL_KEYUP, key);
    Step();
}

void GuiFixture::Click(int x, int y, Uint8 sdlButton) {
    MoveTo(x, y);
    PressButton(sdlButton);
    ReleaseButton(sdlButton);
}

void GuiFixture::Type(SDL_Scancode key, const char* typed) {
    PushKey(SDL_KEYDOWN, key);
    if (typed[0] != 0) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event starts zeroed and the last byte is not written, so longer text is cut but
        // stays terminated.
        std::strncpy(e.text.text, typed, sizeof(e.text.text) - 1);
        SDL_PushEvent(&e);
    }
    // One step for both events, so the text is pumped in the same pass as its key.
    Step();
    ReleaseKey(key);
}

void GuiFixture::Step(int count) {
    for (int i = 0; i < count; ++i) {
        gFrameDelta = kFrameDelta;
        // The update walk comes before the pump, so an event pushed before Step is seen by the
        // update walk of the following step, not this one.
        if (KSGuiPair* answer = layers_->root->DispatchUpdate()) updateAnswers_.push_back(*answer);
        // Keys age before new events arrive, so a key pressed in this step is first aged in the
        // next.
        if (gInput != nullptr) gInput->UpdateKeys();
        PumpMessages();
    }
}

std::vector<GuiAnswer> GuiFixture::TakeAnswers() {
    std::vector<GuiAnswer> out;
    out.swap(answers_);
    return out;
}

void GuiFixture::DrawFrame(uint32_t clear) {
    ASSERT_NE(gRender, nullptr);
    if (gRender->FrameOpen()) gRender->EndFrame();
    layers_->RebuildDepthLists();
    gRender->clearColor = clear;
    ASSERT_EQ(gRender->BeginFrame(), 1);
    layers_->Draw();
}

uint32_t GuiFixture::Pixel(int x, int y) { return gRender->ReadBackBuffer(x, y, 1, 1).at(0); }

// When two colours both lie within 8 per channel of the pixel, the lower index wins.
int GuiFixture::ColorIndexAt(int x, int y, const std::vector<uint32_t>& colors) {
    const uint32_t pixel = Pixel(x, y);
    for (size_t i = 0; i < colors.size(); ++i)
        if (ColorNear(pixel, colors[i], 8)) return int(i);
    return -1;
}

void GuiFixture::EndFrame() {
    if (gRender != nullptr && gRender->FrameOpen()) gRender->EndFrame();
}

}  // namespace KAV::test
