#pragma once
// An animator that plays an animation once, from the moment its delay ends until the
// animation stops by itself.
#include "engine/objects/Bot.h"

namespace KAV {

class G_ANIMATION;

class KCBot_Animation : public KCBot {
public:
    KCBot_Animation(G_ANIMATION* animation, float delay) : KCBot(delay), animation(animation) {}

    // StartAnimation on the animation.
    void Start() override;
    // The animation's update; -113 once it no longer plays.
    int Update(float delta) override;
    void Finish() override {}

    G_ANIMATION* animation = nullptr;  // not owned
};

}  // namespace KAV
