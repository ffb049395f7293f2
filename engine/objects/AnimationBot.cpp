/*
 * Plays a borrowed animation through the bot's start and update steps; a null one finishes at the
 * first running step.
 */
#include "engine/objects/AnimationBot.h"

#include "engine/render/Animation.h"

namespace KAV {

void KCBot_Animation::Start() {
    if (animation != nullptr) StartAnimation(*animation);
}

int KCBot_Animation::Update(float) {
    if (animation == nullptr) return BM_REPLY_FINISHED;
    animation->Update();
    return animation->playing ? 0 : BM_REPLY_FINISHED;
}

}  // namespace KAV
