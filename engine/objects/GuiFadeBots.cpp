/*
 * Fades a widget tree by giving the bot a child lerp whose callback writes the alpha. Start sets
 * the first state and adds the child, Update waits until the child list is empty, and Finish jumps
 * to the end state.
 */
#include "engine/objects/GuiFadeBots.h"

#include "engine/objects/LerpTickBot.h"

namespace KAV {

namespace {

void SetTreeAlpha(void* gui, float* alpha) {
    // The pointer became void* as a KIGuiFadeTarget*, so it must be cast back to exactly that
    // type.
    if (gui != nullptr) static_cast<KIGuiFadeTarget*>(gui)->SetAlpha(*alpha);
}

void PushFade(KCBotList& children, KIGuiFadeTarget* gui, float time, float from, float to) {
    children.Add(new KCBot_LerpTick<float>(time, from, to, 0.0f, gui, &SetTreeAlpha));
}

}  // namespace

KCBot_GuiShow::KCBot_GuiShow(float time, float delay, KIGuiFadeTarget* gui)
    : KCBot(delay), gui(gui), time(time) {
    if (gui == nullptr) return;
    gui->SetVisible(false);
    gui->SetAlpha(0.0f);
}

void KCBot_GuiShow::Start() {
    if (gui != nullptr) {
        gui->SetVisible(true);
        gui->SetAlpha(0.0f);
    }
    // Added even for a null target: the callback then does nothing, but the bot still lasts its
    // full time.
    PushFade(children, gui, time, 0.0f, 1.0f);
}

int KCBot_GuiShow::Update(float) { return children.Empty() ? BM_REPLY_FINISHED : 0; }

void KCBot_GuiShow::Finish() {
    if (gui == nullptr) return;
    gui->SetVisible(true);
    gui->SetAlpha(1.0f);
}

KCBot_GuiHide::KCBot_GuiHide(float time, float delay, KIGuiFadeTarget* gui)
    : KCBot(delay), time(time), gui(gui) {}

void KCBot_GuiHide::Start() {
    // Written as a negation so that a NaN time also takes this branch. No child is added, so the
    // next Update finds the list empty and ends the bot.
    if (!(time > 0.0f)) {
        if (gui != nullptr) {
            gui->SetAlpha(0.0f);
            gui->SetVisible(false);
        }
        return;
    }
    if (gui != nullptr) gui->SetAlpha(1.0f);
    PushFade(children, gui, time, 1.0f, 0.0f);
}

int KCBot_GuiHide::Update(float) {
    if (!children.Empty()) return 0;
    if (gui != nullptr) gui->SetVisible(false);
    return BM_REPLY_FINISHED;
}

void KCBot_GuiHide::Finish() {
    if (gui == nullptr) return;
    gui->SetAlpha(0.0f);
    gui->SetVisible(false);
}

}  // namespace KAV
