#pragma once
// The integer message bus: listeners keep one handler per message id; a post reaches
// every listener holding a handler for its id, at once or at the next per-frame flush.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include <boost/any.hpp>

#include "engine/objects/MessageIds.h"

class gcElement;  // a board cell (game)

namespace KAV {

struct KCProperty;
class G_TROPHY;
class KCMessageBus;

// One handler: called as function(user, payload...).
template <class... Args>
struct Closure {
    using Function = void (*)(void* user, Args...);
    void* user = nullptr;
    Function function = nullptr;

    void operator()(Args... args) const {
        if (function) function(user, args...);
    }
};

// The handler signatures the program's posts use. The selection posts use
// Closure<gcElement*, GEElement::Type> (the game's tool type).
using PlainClosure = Closure<>;                                    // Post, Flush
using TextClosure = Closure<std::string>;                          // PostText (own copy)
using PropertyClosure = Closure<std::string, const KCProperty*>;   // PostPropertyChanged
using CellClosure = Closure<gcElement*>;                           // PostCell
using CellsClosure = Closure<const std::vector<gcElement*>*>;      // PostCells
using TrophyClosure = Closure<G_TROPHY*>;                          // PostTrophyEarned

// Mixed into every class that takes bus messages. A listener that is destroyed leaves
// every bus it is on.
class gListener {
public:
    gListener() = default;
    // Copies the handlers, not the bus membership.
    gListener(const gListener& other) : handlers_(other.handlers_) {}
    gListener& operator=(const gListener& other) {
        handlers_ = other.handlers_;
        return *this;
    }
    ~gListener();

    // Stores the handler under the id unless the id already has one (the first stays).
    // A lambda can be passed with a leading + to make it a plain function.
    template <class... Args>
    void AddHandler(int id, void* user, void (*function)(void*, Args...)) {
        handlers_.emplace(id, boost::any(Closure<Args...>{user, function}));
    }
    bool HasHandler(int id) const { return handlers_.count(id) != 0; }

    // Calls the handler under id, if any, with the payload. A handler stored with another
    // signature throws boost::bad_any_cast.
    template <class... Args>
    void Deliver(int id, Args... args) const {
        auto found = handlers_.find(id);
        if (found == handlers_.end()) return;
        // A copy: the handler may destroy this listener.
        Closure<Args...> closure = boost::any_cast<const Closure<Args...>&>(found->second);
        closure(args...);
    }
    // The text handler under id with its own copy of the text.
    void DeliverText(int id, const std::string& text) const { Deliver<std::string>(id, text); }

private:
    friend class KCMessageBus;
    std::map<int, boost::any> handlers_;
    std::vector<KCMessageBus*> buses_;  // the buses this listener is on
};

class KCMessageBus {
public:
    KCMessageBus() = default;
    // Listeners still on the bus are let go, never deleted.
    ~KCMessageBus();
    KCMessageBus(const KCMessageBus&) = delete;
    KCMessageBus& operator=(const KCMessageBus&) = delete;

    // Already listening or already waiting to be added: nothing. During a delivery the
    // addition waits until the outermost delivery has ended.
    void AddListener(gListener* listener);
    // During a delivery the listener gets nothing more of it and leaves at its end; a
    // listener still waiting to be added is simply not added.
    void RemoveListener(gListener* listener);

    // Payload-free message, delivered at once or queued for the next Flush.
    void Post(int id, bool queued = false);
    // Delivers the queued ids in order, also those queued by handlers during the flush.
    void Flush();
    // Applies the listener changes requested during deliveries (only outside one).
    void ApplyPending();

    // Typed posts, always delivered at once.
    void PostCell(int id, gcElement* cell) { Deliver<gcElement*>(id, cell); }
    void PostCells(int id, const std::vector<gcElement*>& cells) {
        Deliver<const std::vector<gcElement*>*>(id, &cells);
    }
    template <class Type>
    void PostSelection(int id, gcElement* cell, Type type) {
        Deliver<gcElement*, Type>(id, cell, type);
    }
    void PostText(const std::string& text) { Deliver<std::string>(MSG_COMMAND_TEXT, text); }
    void PostPropertyChanged(const std::string& name, const KCProperty& property) {
        Deliver<std::string, const KCProperty*>(MSG_PLAYER_PROPERTY_CHANGED, name, &property);
    }
    void PostTrophyEarned(G_TROPHY* trophy) { Deliver<G_TROPHY*>(MSG_TROPHY_EARNED, trophy); }

    // An immediate post with any payload: every listener holding a handler for the id,
    // in order, gets it called with Closure<Args...>.
    template <class... Args>
    void Deliver(int id, Args... args) {
        DeliveryScope scope(*this);
        for (std::size_t i = 0; i < listeners_.size(); ++i) {
            gListener* listener = listeners_[i];
            if (IsLeaving(listener)) continue;
            listener->Deliver<Args...>(id, args...);
        }
    }

    bool IsListening(const gListener* listener) const;
    const std::vector<gListener*>& Listeners() const { return listeners_; }
    const std::vector<int>& QueuedIds() const { return queued_; }
    int Depth() const { return depth_; }

private:
    struct DeliveryScope {
        explicit DeliveryScope(KCMessageBus& bus) : bus(bus) { ++bus.depth_; }
        ~DeliveryScope() {
            if (--bus.depth_ == 0) bus.ApplyPending();
        }
        DeliveryScope(const DeliveryScope&) = delete;
        DeliveryScope& operator=(const DeliveryScope&) = delete;
        KCMessageBus& bus;
    };

    bool IsLeaving(const gListener* listener) const;

    std::vector<int> queued_;
    std::vector<gListener*> listeners_;  // registration order
    int depth_ = 0;                      // deliveries running
    std::vector<gListener*> pendingAdditions_;
    std::vector<gListener*> pendingRemovals_;  // only compared, never dereferenced
    bool flushing_ = false;
};

}  // namespace KAV
