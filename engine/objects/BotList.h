#pragma once
// The owning, scheduling list of KC_BASE objects, and the bare bot queue.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "engine/objects/Base.h"

namespace KAV {

// How an object's group byte is compared with the list's threshold (unsigned).
enum BotFilterMode : int {
    BOT_FILTER_AT_MOST = 2,   // group <= threshold
    BOT_FILTER_EQUAL = 3,     // group == threshold
    BOT_FILTER_AT_LEAST = 5,  // group >= threshold
    BOT_FILTER_DIFFERENT = 6, // group != threshold
    // any other mode lets every object through
};

// True when an object whose group byte is `group` passes `threshold` under `mode`.
inline bool BotFilterPasses(int mode, uint8_t group, uint8_t threshold) {
    switch (mode) {
        case BOT_FILTER_AT_MOST: return group <= threshold;
        case BOT_FILTER_EQUAL: return group == threshold;
        case BOT_FILTER_AT_LEAST: return group >= threshold;
        case BOT_FILTER_DIFFERENT: return group != threshold;
        default: return true;
    }
}

class KCBotList {
public:
    KCBotList() = default;
    // Frees the storage only; owners call DeleteAll first.
    ~KCBotList() = default;
    KCBotList(const KCBotList&) = delete;
    KCBotList& operator=(const KCBotList&) = delete;

    // Appends to the back; the list takes ownership.
    void Add(KC_BASE* object) { objects.push_back(object); }

    // BM_UPDATE front to back: -113 deletes the object, -109 ends the pass;
    // re-sorts by priority (highest first, ties kept in place) after a full pass.
    void Update();
    // BM_DRAW from the back to the front (the front object ends on top); -109 ends it.
    void Draw();
    // The message to every object (id 0) or to those with that id, front to back;
    // the last reply received, 0 when nobody was asked.
    int Broadcast(int msg, float a, float b, float c, void* data, int id = 0);
    // Takes the object out without deleting it; true when it was there.
    bool Detach(KC_BASE* object);
    // Deletes every object and empties the list.
    void DeleteAll();

    // True when both are non-null and the first has the greater priority.
    static bool ComparePriority(const KC_BASE* first, const KC_BASE* second);

    std::size_t Size() const { return objects.size(); }
    bool Empty() const { return objects.empty(); }

    KC_BASE* current = nullptr;   // being updated or drawn; null between passes
    bool resort = false;          // an object outranked the one updated before it
    KC_BASE* previous = nullptr;  // updated just before the current one
    uint8_t updateThreshold = 1;
    int filterMode = BOT_FILTER_AT_LEAST;  // used by both passes
    uint8_t drawThreshold = 1;
    bool drawing = false;  // set by the draw pass, cleared by the update pass
    std::deque<KC_BASE*> objects;  // front = first

private:
    void SortByPriority();
    // Where the object is now, looking first at where it was; Size() when it is gone.
    std::size_t Locate(std::size_t expected, const KC_BASE* object) const;
};

// A chain of objects run one after another, without a list object.
using KCBotQueue = std::deque<KC_BASE*>;

// Updates the front object; when it finishes (-113) it is deleted and the next one is
// ticked in the same call. False only for an empty queue.
bool TickBotQueue(KCBotQueue& queue);
// Deletes and removes the back object (nothing when empty).
void PopBackBotQueue(KCBotQueue& queue);
// Deletes and removes every object, front first.
void ClearBotQueue(KCBotQueue& queue);

}  // namespace KAV
