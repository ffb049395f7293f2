/*
 * Delivers integer messages to registered listeners and checks that handler and post agree on the
 * payload types. A table of known payloads rejects a mismatched handler when it is added; ids
 * outside the table are compared at delivery. Bus and listener point at each other, so whichever
 * is destroyed first unlinks itself from the other. While a delivery runs, the listener list is
 * left unchanged: additions and removals wait in two pending lists until the outermost delivery
 * ends.
 */
#include "engine/objects/MessageBus.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace KAV {

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text cannot loop. The searched text must not be empty.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The payloads the program's posts carry (ids without an entry: checked at delivery).
std::map<int, MessagePayload>& KnownPayloads() {
    // Built on first use, so a registration made during static initialisation elsewhere still
    // finds a filled table.
    static std::map<int, MessagePayload> known = [] {
        std::map<int, MessagePayload> table;
        for (int id : {MSG_SOUND_VOLUME, MSG_MUSIC_VOLUME, MSG_FULLSCREEN, MSG_GAME_CURSOR,
                       MSG_LEVEL_STARTED, MSG_LEVEL_ENDED, MSG_LEVEL_FINISHED, MSG_GAMEPLAY_PAUSED,
                       MSG_GAMEPLAY_RESUMED, MSG_CURSOR_ON_BOARD, MSG_CURSOR_OFF_BOARD,
                       MSG_SELECTION_RESETTING, MSG_SELECTION_RESET, MSG_HINT_STARTED, MSG_HINT_USED,
                       MSG_STORE_OPENED, MSG_STORE_SHOWN, MSG_STORE_CLOSED})
            table.emplace(id, MessagePayload::Of<>());
        table.emplace(MSG_COMMAND_TEXT, MessagePayload::Of<std::string>());
        for (int id : {MSG_CELL_RIGHT, MSG_CELL_WRONG}) table.emplace(id, MessagePayload::Of<gcElement*>());
        for (int id : {MSG_MOVE_RIGHT, MSG_MOVE_WRONG, MSG_MOVE_UNDONE})
            table.emplace(id, MessagePayload::Of<const std::vector<gcElement*>*>());
        table.emplace(MSG_PLAYER_PROPERTY_CHANGED, MessagePayload::Of<std::string, const KCProperty*>());
        table.emplace(MSG_TROPHY_EARNED, MessagePayload::Of<G_TROPHY*>());
        return table;
    }();
    return known;
}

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

std::string MessagePayload::DescribeSignature(const std::type_info& functionType) {
    int status = 0;
    // The demangler returns a malloc'd buffer, hence free as the deleter. If demangling fails, the
    // raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(functionType.name(), nullptr, nullptr, &status), &std::free);
    std::string text = status == 0 && demangled ? demangled.get() : functionType.name();
    // "void (int, char)" -> "(int, char)"
    const std::size_t open = text.find('(');
    if (open != std::string::npos) text.erase(0, open);
    // The long string form goes first: shortening the std::__cxx11:: prefix before it would leave
    // this pattern nothing to match.
    ReplaceAll(text, "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
               "std::string");
    ReplaceAll(text, "std::__cxx11::", "std::");
    return text;
}

bool RegisterMessagePayload(int id, const MessagePayload& payload) {
    // An existing entry is not overwritten. Registering the same payload again gives true, a
    // different one false.
    auto [found, added] = KnownPayloads().emplace(id, payload);
    return added || found->second == payload;
}

const MessagePayload* KnownMessagePayload(int id) {
    auto found = KnownPayloads().find(id);
    return found == KnownPayloads().end() ? nullptr : &found->second;
}

bool gListener::Fits(int id, const MessagePayload& payload, const std::type_info& written) {
    const MessagePayload* known = KnownMessagePayload(id);
    // An id without an entry is accepted here; gListener::Deliver compares the payloads when a
    // post arrives.
    if (known == nullptr || *known == payload) return true;
    std::fprintf(stderr, "Message bus: the handler for id %d takes %s, but the id carries %s; not added\n", id,
                 MessagePayload::DescribeSignature(written).c_str(), known->Name().c_str());
    return false;
}

void gListener::ReportSkipped(int id, const Handler& handler, const MessagePayload& posted) {
    if (handler.reported) return;
    // Set on the handler stored in the listener's map, which is why the flag is mutable: Deliver
    // is const.
    handler.reported = true;
    std::fprintf(stderr, "Message bus: the handler for id %d takes %s, but the post carries %s; skipped\n", id,
                 MessagePayload::DescribeSignature(*handler.written).c_str(), posted.Name().c_str());
}

gListener::~gListener() {
    // Iterates over a copy because RemoveListener erases the bus from buses_.
    std::vector<KCMessageBus*> buses = buses_;
    for (KCMessageBus* bus : buses) bus->RemoveListener(this);
}

KCMessageBus::~KCMessageBus() {
    for (gListener* listener : listeners_) {
        // A leaving listener was unlinked when its removal was asked for and may since have been
        // destroyed, so it must not be dereferenced.
        if (!Contains(pendingRemovals_, listener)) EraseFirst(listener->buses_, this);
    }
    for (gListener* listener : pendingAdditions_) EraseFirst(listener->buses_, this);
}

bool KCMessageBus::IsListening(const gListener* listener) const {
    // A listener still waiting to be added does not count as listening yet.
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
    // Linked even while the addition is pending, so a listener destroyed before then takes itself
    // off the waiting list.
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
        // The entry stays in listeners_ so the indices of running loops keep their meaning;
        // IsLeaving makes them pass over it.
        pendingRemovals_.push_back(listener);
    } else {
        EraseFirst(listeners_, listener);
    }
}

void KCMessageBus::Post(int id, bool queued) {
    if (queued) {
        // Repeated ids are kept: one queued twice is delivered twice.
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
        // Runs on an exception too, so the bus can flush again; ids not yet delivered are then
        // dropped.
        ~FlushScope() {
            bus.queued_.clear();
            bus.flushing_ = false;
        }
        KCMessageBus& bus;
    };
    FlushScope flushScope(*this);
    DeliveryScope scope(*this);  // ends first: pending changes apply after the queue is done
    // Indexed, with the size read again each round, because handlers may append and move the
    // storage. With 3 and 5 queued and the handler of 3 queuing 7, the order is 3, 5, 7. A
    // listener added meanwhile gets none of them.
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
    // Swapped out first, which leaves both pending lists empty for later requests. A listener is
    // not in both: adding cancels a pending removal, and removing cancels a pending addition.
    additions.swap(pendingAdditions_);
    removals.swap(pendingRemovals_);
    for (gListener* listener : additions) listeners_.push_back(listener);
    for (gListener* listener : removals) EraseFirst(listeners_, listener);
}

}  // namespace KAV
