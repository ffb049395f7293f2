#pragma once
// The engine's named, message-driven object: bots, timers, grid cells, levels, packs.
#include <cstdint>
#include <string>
#include <vector>

namespace KAV {

// The message numbers of KC_BASE::OnMessage. a, b, c are 0 and data null unless noted.
enum BaseMessage : int {
    BM_UPDATE = 1,                 // advance by gFrameDelta
    BM_DRAW = 2,
    BM_SET_POSITION = 12,          // a = x, b = y
    BM_GET_WIDTH = 23,             // reply: width
    BM_GET_HEIGHT = 24,            // reply: height
    BM_SET_PARENT_TRANSFORM = 32,  // data = parent KS_TRANSFORM3
    BM_SET_FINISH_CALLBACK = 38,   // data = KSCallback, copied by the receiver
    BM_FINISH = 45,                // jump to the end state now
    BM_MOUSE_DOWN = 47,            // data = mouse button (1, 2, 4)
    BM_MOUSE_UP = 48,              // data = mouse button
    BM_MOUSE_MOVE = 49,
    BM_LOAD_RESOURCES = 50,
    BM_RELEASE_RESOURCES = 51,
    BM_REFRESH = 56,
};

// Replies with a meaning to the owner of the object.
constexpr int BM_REPLY_FINISHED = -113;  // the owner deletes the object
constexpr int BM_REPLY_STOP = -109;      // handled; the running pass ends here

// A four-character id whose bytes in memory, lowest first, read the given text.
constexpr int FourCharId(const char (&text)[5]) {
    return int(uint32_t(uint8_t(text[0])) | (uint32_t(uint8_t(text[1])) << 8) |
               (uint32_t(uint8_t(text[2])) << 16) | (uint32_t(uint8_t(text[3])) << 24));
}

class KC_BASE {
public:
    static constexpr int kNoId = FourCharId("noid");

    KC_BASE() = default;
    KC_BASE(const KC_BASE&) = default;
    KC_BASE& operator=(const KC_BASE&) = default;
    virtual ~KC_BASE();

    virtual int OnMessage(int msg, float a, float b, float c, void* data) = 0;

    std::string name = "nonamed";
    std::string lastName = "nolastname";
    std::vector<uint32_t> values;  // copied with the object, read by nothing
    int id = kNoId;                // addresses objects in a list (KCBotList::Broadcast)
    int index = 0;                 // position used by grid cells
    float priority = 0.0f;         // orders a bot list, highest first
    uint8_t updateGroup = 1;       // filtered against the owning list's thresholds
    uint8_t drawGroup = 1;
};

}  // namespace KAV
