#pragma once
// Effect queues: groups of bots run one group after another, with a callback and its
// target after each group (the hint flight, the bonus-money flight).
#include <deque>
#include <vector>

#include "engine/objects/BotList.h"

class gcElement;
class GG_EFFECT_BONUS;

namespace KAV {

class G_EFFECT_BASE {
public:
    G_EFFECT_BASE() = default;
    // Deletes the bots of every step left.
    virtual ~G_EFFECT_BASE();
    G_EFFECT_BASE(const G_EFFECT_BASE&) = delete;
    G_EFFECT_BASE& operator=(const G_EFFECT_BASE&) = delete;

    // False without a step; otherwise one update of the front step's bots, and true
    // when none of them is left.
    virtual bool Update();
    // A new empty step at the back; the caller then adds its bots to BackStep().
    virtual void AddStep();

    KCBotList& BackStep() { return steps.back(); }

    std::deque<KCBotList> steps;  // front = running
};

template <typename T>
class G_EFFECT_T : public G_EFFECT_BASE {
public:
    // Called with its user word and the step's target once the step's bots are done.
    struct Callback {
        void* user = nullptr;
        void (*function)(void* user, T target) = nullptr;
    };

    // When the front step is done: it is removed, then its callback (when set) gets its
    // target. True once no step remains (a callback may still add one).
    bool Update() override;
    // A step with no callback and a null target.
    void AddStep() override;
    void AddStepWithCallback(T target, void* user, void (*function)(void* user, T target));

    std::deque<Callback> callbacks;  // one per step, in step order
    std::deque<T> targets;
};

extern template class G_EFFECT_T<gcElement*>;
extern template class G_EFFECT_T<GG_EFFECT_BONUS*>;

// One update of every queue, in order; a queue that reports itself done is removed and
// deleted in the same frame. Queues added meanwhile start on the next call.
void UpdateEffects(std::vector<G_EFFECT_BASE*>& effects);
// Deletes every queue and empties the vector.
void DeleteEffects(std::vector<G_EFFECT_BASE*>& effects);

}  // namespace KAV
