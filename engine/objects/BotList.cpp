#include "engine/objects/BotList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace KAV {

bool KCBotList::ComparePriority(const KC_BASE* first, const KC_BASE* second) {
    return first != nullptr && second != nullptr && first->priority > second->priority;
}

void KCBotList::SortByPriority() {
    // Stable: objects of equal priority keep their order whatever the list's length,
    // which callers rely on. Nulls (never expected) and NaN priorities sink to the back:
    // a NaN compared as it is would leave the order to chance.
    auto key = [](const KC_BASE* object) {
        if (object == nullptr || std::isnan(object->priority)) return -std::numeric_limits<float>::infinity();
        return object->priority;
    };
    std::stable_sort(objects.begin(), objects.end(),
                     [&](const KC_BASE* x, const KC_BASE* y) { return key(x) > key(y); });
}

std::size_t KCBotList::Locate(std::size_t expected, const KC_BASE* object) const {
    // A handler may have changed the list; find the object again by identity.
    if (expected < objects.size() && objects[expected] == object) return expected;
    auto found = std::find(objects.begin(), objects.end(), object);
    return found == objects.end() ? objects.size() : std::size_t(found - objects.begin());
}

void KCBotList::Update() {
    if (objects.empty()) return;
    drawing = false;
    current = nullptr;

    std::size_t i = 0;
    while (i < objects.size()) {
        KC_BASE* object = objects[i];
        previous = current ? current : object;
        current = object;
        if (object == nullptr) {
            ++i;
            continue;
        }
        if (object->priority > previous->priority) resort = true;
        if (!BotFilterPasses(filterMode, object->updateGroup, updateThreshold)) {
            ++i;
            continue;
        }

        int reply = object->OnMessage(BM_UPDATE, 0.0f, 0.0f, 0.0f, nullptr);

        std::size_t at = Locate(i, object);
        bool stillHere = at < objects.size();

        if (reply == BM_REPLY_FINISHED) {
            current = nullptr;
            if (stillHere) {
                objects.erase(objects.begin() + std::ptrdiff_t(at));
                delete object;
                i = at;  // the object behind it now sits here
            }
            // Gone already (detached by its own handler): no longer ours to delete.
            continue;
        }
        if (reply == BM_REPLY_STOP) {
            current = nullptr;
            previous = nullptr;
            return;  // no sort; the flag waits for a later full pass
        }
        i = stillHere ? at + 1 : i;
    }

    if (resort) {
        SortByPriority();
        resort = false;
    }
    current = nullptr;
    previous = nullptr;
}

void KCBotList::Draw() {
    if (objects.empty()) return;
    drawing = true;
    // i counts the objects still to visit: the next one drawn is objects[i - 1].
    for (std::size_t i = objects.size(); i > 0;) {
        if (i > objects.size()) i = objects.size();  // shrunk by a handler
        if (i == 0) break;
        KC_BASE* object = objects[--i];
        if (object == nullptr) continue;
        if (!BotFilterPasses(filterMode, object->drawGroup, drawThreshold)) continue;
        current = object;
        int reply = object->OnMessage(BM_DRAW, 0.0f, 0.0f, 0.0f, nullptr);
        if (reply == BM_REPLY_STOP) break;
        // A handler that took out an object in front of this one moved this one forward.
        std::size_t at = Locate(i, object);
        if (at < objects.size()) i = at;
    }
    current = nullptr;
}

int KCBotList::Broadcast(int msg, float a, float b, float c, void* data, int id) {
    int last = 0;
    std::size_t i = 0;
    while (i < objects.size()) {
        KC_BASE* object = objects[i];
        if (object == nullptr || (id != 0 && object->id != id)) {
            ++i;
            continue;
        }
        last = object->OnMessage(msg, a, b, c, data);
        // A receiver that took itself out leaves the next one at its place.
        std::size_t at = Locate(i, object);
        i = at < objects.size() ? at + 1 : i;
    }
    return last;
}

bool KCBotList::Detach(KC_BASE* object) {
    auto found = std::find(objects.begin(), objects.end(), object);
    if (found == objects.end()) return false;
    objects.erase(found);
    if (current == object) current = nullptr;
    if (previous == object) previous = nullptr;
    return true;
}

void KCBotList::DeleteAll() {
    // Take the objects out first so a destructor that looks at the list sees it empty.
    std::deque<KC_BASE*> doomed;
    doomed.swap(objects);
    current = nullptr;
    previous = nullptr;
    for (KC_BASE* object : doomed) delete object;
}

bool TickBotQueue(KCBotQueue& queue) {
    if (queue.empty()) return false;
    while (!queue.empty()) {
        KC_BASE* front = queue.front();
        if (front == nullptr) {
            queue.pop_front();
            continue;
        }
        if (front->OnMessage(BM_UPDATE, 0.0f, 0.0f, 0.0f, nullptr) != BM_REPLY_FINISHED) return true;
        auto found = std::find(queue.begin(), queue.end(), front);
        if (found != queue.end()) {
            queue.erase(found);
            delete front;
        }
    }
    return true;
}

void PopBackBotQueue(KCBotQueue& queue) {
    if (queue.empty()) return;
    KC_BASE* back = queue.back();
    queue.pop_back();
    delete back;
}

void ClearBotQueue(KCBotQueue& queue) {
    while (!queue.empty()) {
        KC_BASE* front = queue.front();
        queue.pop_front();
        delete front;
    }
}

}  // namespace KAV
