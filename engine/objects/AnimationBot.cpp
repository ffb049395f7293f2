#include "engine/objects/AnimationBot.h"

#include "engine/render/Animation.h"

namespace KAV {

void KCBot_Animation::Start() {
    if (animation == nullptr) return;
    animation->playing = 1;
    animation->step = 1;
    animation->startDelay = 0.0f;
    const int frame = animation->reverese ? 0 : animation->frameCount - 1;
    animation->ShowFrame(frame);
}

int KCBot_Animation::Update(float) {
    if (animation == nullptr) return BM_REPLY_FINISHED;
    animation->Update();
    return animation->playing ? 0 : BM_REPLY_FINISHED;
}

}  // namespace KAV
