#pragma once
// A board cell: where it is, what it is in the picture, and its opening, which runs as
// one pending tick and then shows the cell's true content.
#include <cstdint>
#include <string>

#include "engine/objects/BotList.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Transform.h"

class gcBoardLayout;
class gcCommand_Open;

namespace GEElement {
// What a cell is in the solution, and the tool of a move. Any other value (a missing
// type reads 0) is never right and shows nothing.
enum Type : int32_t {
    FILL = 100,   // painted cell; the fill tool
    CROSS = 101,  // empty cell; the cross tool
};
}  // namespace GEElement

// "cross" is the cross tool; every other name the fill tool.
GEElement::Type ToolTypeFromName(const std::string& name);

// Created and deleted by the puzzle; never copied (its sprites are parented to its own
// transform).
class gcElement {
public:
    // Called once the cell has opened, with whether the tool matched the cell.
    using OpenCallback = void (*)(gcCommand_Open* command, gcElement* cell, bool right);

    gcElement(GEElement::Type type, int32_t row, int32_t column);
    // A pending opening goes with the cell: its tick never calls into a freed cell.
    ~gcElement();
    gcElement(const gcElement&) = delete;
    gcElement& operator=(const gcElement&) = delete;

    // Copies the layout's "square" and "cross" animations into the reveals and its
    // selection markers into the cell, all four parented to the cell's transform. The
    // reveals are drawn at the cell's size; the markers keep the size the level gives.
    void SetupSprites(gcBoardLayout& layout);
    // Refused (false) while the cell is opened or an opening is pending; otherwise the
    // cell opens `delay` seconds after the next update of its bots, and right is whether
    // the requested type is the cell's.
    bool StartOpen(GEElement::Type requested, gcCommand_Open* command, OpenCallback callback, float delay);
    // Marks the cell open, starts the reveal of its own type and calls the callback.
    void Open();
    // Copies the animation into the effect slot at the cell's size, parents it to the
    // cell and starts it.
    void PlayEffect(const KAV::G_ANIMATION& animation);

    int32_t column = 0;
    int32_t row = 0;
    GEElement::Type type;
    KAV::KS_TRANSFORM3 transform;  // position = the cell's centre
    gcCommand_Open* openCommand = nullptr;
    OpenCallback openCallback = nullptr;
    KAV::KCBotQueue bots;  // at most the pending opening tick; ticked by the puzzle
    bool blocked = false;
    bool bonus = false;
    bool opened = false;
    bool right = false;
    float left = 0.0f;  // centre minus half the cell size
    float top = 0.0f;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    KAV::G_SPRITE selection_yes;
    KAV::G_SPRITE selection_no;
    KAV::G_ANIMATION fillReveal;   // drawn while opened and painted
    KAV::G_ANIMATION crossReveal;  // drawn while opened and not painted
    KAV::G_ANIMATION effect;

private:
    static void OnTick(void* cell);
};
