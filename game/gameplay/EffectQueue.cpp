/*
 * Runs queued groups of bots one group at a time and fires a callback between groups. The base
 * class updates and drops the bots; the template keeps callbacks and targets in deques beside the
 * steps, pushing and popping all three together. UpdateEffects drives the queues and owns their
 * deletion.
 */
#include "game/gameplay/EffectQueue.h"

#include <algorithm>

namespace KAV {

G_EFFECT_BASE::~G_EFFECT_BASE() {
    for (KCBotList& step : steps) step.DeleteAll();
}

bool G_EFFECT_BASE::Update() {
    if (steps.empty()) return false;
    KCBotList& front = steps.front();
    front.Update();
    return front.Empty();
}

void G_EFFECT_BASE::AddStep() { steps.emplace_back(); }

template <typename T>
bool G_EFFECT_T<T>::Update() {
    if (!G_EFFECT_BASE::Update()) return false;
    // The step goes before its callback runs: the callback may delete the target or
    // add the next step.
    Callback callback;
    T target{};
    if (!callbacks.empty()) {
        callback = callbacks.front();
        callbacks.pop_front();
    }
    if (!targets.empty()) {
        target = targets.front();
        targets.pop_front();
    }
    steps.pop_front();
    if (callback.function != nullptr) callback.function(callback.user, target);
    return steps.empty();
}

template <typename T>
void G_EFFECT_T<T>::AddStep() {
    AddStepWithCallback(T{}, nullptr, nullptr);
}

template <typename T>
void G_EFFECT_T<T>::AddStepWithCallback(T target, void* user, void (*function)(void* user, T target)) {
    // The qualified call is needed: a virtual AddStep() would come back here through the override
    // and never end.
    G_EFFECT_BASE::AddStep();
    callbacks.push_back(Callback{user, function});
    targets.push_back(target);
}

template class G_EFFECT_T<gcElement*>;
template class G_EFFECT_T<GG_EFFECT_BONUS*>;

void UpdateEffects(std::vector<G_EFFECT_BASE*>& effects) {
    // By index and by count: a callback may add a queue to the vector.
    std::size_t left = effects.size();
    // With queues A and B, when A finishes B slides into slot 0, so i stays while left falls from
    // 2 to 1.
    std::size_t i = 0;
    while (left-- > 0 && i < effects.size()) {
        G_EFFECT_BASE* effect = effects[i];
        if (!effect->Update()) {
            ++i;
            continue;
        }
        // Searched for again, since a callback may have changed the vector during Update.
        auto at = std::find(effects.begin(), effects.end(), effect);
        if (at != effects.end()) effects.erase(at);
        delete effect;
    }
}

void DeleteEffects(std::vector<G_EFFECT_BASE*>& effects) {
    for (G_EFFECT_BASE* effect : effects) delete effect;
    effects.clear();
    effects.shrink_to_fit();
}

}  // namespace KAV
