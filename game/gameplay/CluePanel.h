#pragma once
// The clue numbers beside the rows (left panel) or above the columns (top panel), in
// the number colour or, once crossed, the cross colour with the cross animation over
// them.
#include <cstdint>
#include <string>

#include "engine/render/Animation.h"
#include "engine/runtime/Records.h"
#include "game/gameplay/ClueTracker.h"

namespace KAV {
class KCFont;
}
namespace pugi {
class xml_node;
}

class gcCluePanel {
public:
    enum Side : int32_t { TOP = 0, LEFT = 1 };

    explicit gcCluePanel(int32_t side);
    ~gcCluePanel() = default;
    gcCluePanel(const gcCluePanel&) = delete;
    gcCluePanel& operator=(const gcCluePanel&) = delete;

    // The panel element ("numbersLeft" or "numbersUp"): "font", "font_color",
    // "font_cross", "interval", "shift_first", all required; the element is also the
    // cross animation. The rest is the geometry across the panel's lines: the block
    // shift, the cell size, the number of lines and the lines per block (0: none).
    // "shift_first" is, across the lines, the nearest number's distance from the board
    // and, along them, its offset from the line's centre.
    bool Load(const pugi::xml_node& element, int32_t shift, int32_t lineSize, int32_t lines, int32_t block);
    // The font of that name in the services' font list, or none.
    void FindFont();
    // The clue lines to show (the tracker's rows for the left panel, its columns for
    // the top one): each clue gets a copy of the cross animation at its number's place.
    void Layout(const gcClueTracker::ClueLines* clueLines);
    // Gives back the cross animation's texture (the scene is left).
    void ReleaseResources();

    // Every clue printed "%i" centred on its place; nothing without a font or lines.
    // The font's hot spot is put back afterwards, its colour stays as last set.
    void DrawRowNumbers();
    void DrawColumnNumbers();
    // The cross animations of the crossed clues.
    void UpdateCrossed();
    void DrawCrossed() const;

    int32_t side;
    KAV::KCFont* font = nullptr;
    const gcClueTracker::ClueLines* lists = nullptr;
    KAV::KS_COLOR crossColor = KAV::KS_COLOR::FromARGB(0xFFFFFFFF);
    KAV::KS_COLOR numberColor = KAV::KS_COLOR::FromARGB(0xFFFFCC00);
    std::string fontName;
    KAV::G_ANIMATION crossAnimation;
    KAV::KS_VECTOR2 firstShift;
    int32_t interval = 10;
    float baseX = 0.0f;  // the board's top-left corner, set by the puzzle
    float baseY = 0.0f;
    int32_t shift = 0;
    int32_t lineSize = 0;
    int32_t lines = 0;
    int32_t block = 0;

private:
    // Calls visit(clue, x, y) for every clue at its number's place, line by line, the
    // last clue of a line nearest to the board.
    template <class Visit>
    void Walk(Visit visit) const;
    void DrawNumbers();
};
