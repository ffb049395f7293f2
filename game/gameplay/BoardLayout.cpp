#include "game/gameplay/BoardLayout.h"

KAV::G_ANIMATION& gcBoardLayout::GetAnimation(const std::string& name) {
    // A default animation is the empty 1 x 1, one-frame entry.
    return animations[name];
}
