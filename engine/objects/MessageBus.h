#pragma once
// The integer message bus: listeners keep one handler per message id; a post reaches
// every listener holding a handler for its id, at once or at the next per-frame flush.
#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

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
// Closure<gcElement*, GEElement::Type> (the game's tool type). A handler may take any
// cv/reference form of these types (const std::string&, for one).
using PlainClosure = Closure<>;                                    // Post, Flush
using TextClosure = Closure<std::string>;                          // PostText (own copy)
using PropertyClosure = Closure<std::string, const KCProperty*>;   // PostPropertyChanged
using CellClosure = Closure<gcElement*>;                           // PostCell
using CellsClosure = Closure<const std::vector<gcElement*>*>;      // PostCells
using TrophyClosure = Closure<G_TROPHY*>;                          // PostTrophyEarned

// The payload of a post or a handler with its types decayed: const std::string& and
// std::string carry the same payload.
class MessagePayload {
public:
    template <class... Args>
    static MessagePayload Of() {
        return MessagePayload(typeid(void(std::decay_t<Args>...)));
    }
    bool operator==(const MessagePayload& other) const { return *type_ == *other.type_; }
    bool operator!=(const MessagePayload& other) const { return !(*this == other); }
    // Readable, as "(std::string, KAV::KCProperty const*)".
    std::string Name() const { return DescribeSignature(*type_); }

    // The parameter list of a function type, readable.
    static std::string DescribeSignature(const std::type_info& functionType);

private:
    explicit MessagePayload(const std::type_info& type) : type_(&type) {}
    const std::type_info* type_;
};

// The payload every post of the id carries, for the ids whose posters are known: the
// engine's own ids from the start, the selection ids (12-15) once the game names its
// tool type. False when the id is already known with another payload.
bool RegisterMessagePayload(int id, const MessagePayload& payload);
template <class... Args>
bool RegisterMessagePayload(int id) {
    return RegisterMessagePayload(id, MessagePayload::Of<Args...>());
}
// The known payload of the id, or nullptr.
const MessagePayload* KnownMessagePayload(int id);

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
    // A handler whose payload can never match the id's known payload is not stored: one
    // standard-error line names the id and both signatures. True when stored.
    // A lambda can be passed with a leading + to make it a plain function.
    template <class... Args>
    bool AddHandler(int id, void* user, void (*function)(void*, Args...)) {
        if (handlers_.count(id) != 0) return false;
        const MessagePayload payload = MessagePayload::Of<Args...>();
        if (!Fits(id, payload, typeid(void(Args...)))) return false;
        handlers_.emplace(id, Handler{user, reinterpret_cast<Handler::Erased>(function),
                                      &Invoke<Args...>, payload, &typeid(void(Args...))});
        return true;
    }
    bool HasHandler(int id) const { return handlers_.count(id) != 0; }

    // Calls the handler under id, if any, with its own copy of the payload. A handler
    // of another payload is skipped; the first time, one standard-error line says so.
    template <class... Args>
    void Deliver(int id, Args... args) const {
        auto found = handlers_.find(id);
        if (found == handlers_.end()) return;
        if (found->second.payload != MessagePayload::Of<Args...>()) {
            ReportSkipped(id, found->second, MessagePayload::Of<Args...>());
            return;
        }
        // A copy: the handler may destroy this listener.
        const Handler handler = found->second;
        std::tuple<std::decay_t<Args>...> values(args...);
        handler.invoke(handler.function, handler.user, &values);
    }
    // The text handler under id with its own copy of the text.
    void DeliverText(int id, const std::string& text) const { Deliver<std::string>(id, text); }

private:
    friend class KCMessageBus;

    struct Handler {
        using Erased = void (*)();
        // Calls function with the values of a std::tuple of the decayed payload.
        using Invoker = void (*)(Erased function, void* user, void* values);
        void* user = nullptr;
        Erased function = nullptr;
        Invoker invoke = nullptr;
        MessagePayload payload;
        const std::type_info* written = nullptr;  // the parameters as the handler takes them
        mutable bool reported = false;
    };

    template <class... Args>
    static void Invoke(Handler::Erased function, void* user, void* values) {
        InvokeWith<Args...>(function, user, values, std::index_sequence_for<Args...>{});
    }
    template <class... Args, std::size_t... I>
    static void InvokeWith(Handler::Erased function, void* user, void* values,
                           std::index_sequence<I...>) {
        auto typed = reinterpret_cast<void (*)(void*, Args...)>(function);
        auto& tuple = *static_cast<std::tuple<std::decay_t<Args>...>*>(values);
        typed(user, std::forward<Args>(std::get<I>(tuple))...);
    }

    // False, with the report, when the id's known payload is another.
    static bool Fits(int id, const MessagePayload& payload, const std::type_info& written);
    static void ReportSkipped(int id, const Handler& handler, const MessagePayload& posted);

    std::map<int, Handler> handlers_;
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
    // in order, gets it called with its own copy of the payload (gListener::Deliver).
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
