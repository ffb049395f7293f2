#include "engine/objects/MessageBus.h"

#include <algorithm>

namespace KAV {

namespace {

template <class T>
bool Contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <class T>
bool EraseFirst(std::vector<T*>& list, const T* item) {
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

}  // namespace

gListener::~gListener() {
    std::vector<KCMessageBus*> buses = buses_;
    for (KCMessageBus* bus : buses) bus->RemoveListener(this);
}

KCMessageBus::~KCMessageBus() {
    for (gListener* listener : listeners_) {
        if (!Contains(pendingRemovals_, listener)) EraseFirst(listener->buses_, this);
    }
    for (gListener* listener : pendingAdditions_) EraseFirst(listener->buses_, this);
}

bool KCMessageBus::IsListening(const gListener* listener) const {
    return Contains(listeners_, listener) && !Contains(pendingRemovals_, listener);
}

bool KCMessageBus::IsLeaving(const gListener* listener) const {
    return !pendingRemovals_.empty() && Contains(pendingRemovals_, listener);
}

void KCMessageBus::AddListener(gListener* listener) {
    if (listener == nullptr) return;
    if (Contains(listeners_, listener)) {
        // Asked back before its removal took effect: it simply stays.
        if (EraseFirst(pendingRemovals_, listener)) listener->buses_.push_back(this);
        return;
    }
    if (Contains(pendingAdditions_, listener)) return;
    if (depth_ > 0) {
        pendingAdditions_.push_back(listener);
    } else {
        listeners_.push_back(listener);
    }
    listener->buses_.push_back(this);
}

void KCMessageBus::RemoveListener(gListener* listener) {
    if (listener == nullptr) return;
    if (EraseFirst(pendingAdditions_, listener)) {
        EraseFirst(listener->buses_, this);
        return;
    }
    if (!Contains(listeners_, listener) || Contains(pendingRemovals_, listener)) return;
    EraseFirst(listener->buses_, this);
    if (depth_ > 0) {
        pendingRemovals_.push_back(listener);
    } else {
        EraseFirst(listeners_, listener);
    }
}

void KCMessageBus::Post(int id, bool queued) {
    if (queued) {
        queued_.push_back(id);
        return;
    }
    Deliver<>(id);
}

void KCMessageBus::Flush() {
    // A nested flush would deliver the queue twice; the running one reaches every id.
    if (queued_.empty() || flushing_) return;
    struct FlushScope {
        explicit FlushScope(KCMessageBus& bus) : bus(bus) { bus.flushing_ = true; }
        ~FlushScope() {
            bus.queued_.clear();
            bus.flushing_ = false;
        }
        KCMessageBus& bus;
    };
    FlushScope flushScope(*this);
    DeliveryScope scope(*this);  // ends first: pending changes apply after the queue is done
    for (std::size_t q = 0; q < queued_.size(); ++q) {
        int id = queued_[q];
        for (std::size_t i = 0; i < listeners_.size(); ++i) {
            gListener* listener = listeners_[i];
            if (IsLeaving(listener)) continue;
            listener->Deliver<>(id);
        }
    }
}

void KCMessageBus::ApplyPending() {
    if (depth_ > 0) return;  // the outermost delivery applies them
    std::vector<gListener*> additions;
    std::vector<gListener*> removals;
    additions.swap(pendingAdditions_);
    removals.swap(pendingRemovals_);
    for (gListener* listener : additions) listeners_.push_back(listener);
    for (gListener* listener : removals) EraseFirst(listeners_, listener);
}

}  // namespace KAV
