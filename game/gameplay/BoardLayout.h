#pragma once
// The running level's board: geometry read from the level's "settings" element, the
// board sprites, the level scene's animation cache and effects settings, and the font of
// the selection numbers.
#include <cstdint>
#include <map>
#include <string>

#include "engine/objects/PropertyMap.h"
#include "engine/render/Animation.h"
#include "engine/render/FontStyle.h"
#include "engine/render/Sprite.h"

namespace pugi {
class xml_node;
}

class gcBoardLayout {
public:
    // Largest grid a level may have in either direction.
    static constexpr int32_t kMaxGridCells = 100;
    // Farthest from 0 a board may reach, in pixels: within it a float holds every
    // coordinate to an eighth of a pixel, so even 1-pixel cells keep their centres.
    static constexpr double kMaxCoordinate = 1048576.0;

    gcBoardLayout() = default;
    ~gcBoardLayout() = default;
    // Cells point at the layout's sprites only while copying them; no copies needed.
    gcBoardLayout(const gcBoardLayout&) = delete;
    gcBoardLayout& operator=(const gcBoardLayout&) = delete;

    // Reads the level's "settings" element and derives the geometry. Every item is
    // required; on a missing or unusable one nothing changes, the answer is false and
    // loadError names the item and what it holds. A board reaching beyond kMaxCoordinate
    // fails like an unusable item. A block size of 0 is one block over
    // the whole grid in that direction. The animation cache, the effects settings and
    // the selection font are not touched.
    bool Load(const pugi::xml_node& settings);

    // The cached animation of that name; the first use of a name makes an empty entry
    // (1 x 1 grid, 1 frame) so a missing animation draws nothing instead of failing.
    KAV::G_ANIMATION& GetAnimation(const std::string& name);

    int32_t cellWidth = 0;  // "elSize"
    int32_t cellHeight = 0;
    int32_t shiftX = 0;  // "shiftBlock"
    int32_t shiftY = 0;
    int32_t columns = 0;  // "grid"
    int32_t rows = 0;
    int32_t blockColumns = 0;  // "block": columns and rows per block
    int32_t blockRows = 0;
    int32_t width = 0;  // board size, derived
    int32_t height = 0;
    float positionX = 0.0f;  // "position": the board's centre
    float positionY = 0.0f;
    float left = 0.0f;  // top-left corner, derived
    float top = 0.0f;
    float originX = 0.0f;  // grid origin, derived
    float originY = 0.0f;
    uint32_t bonuses = 0;  // "bonuses": number of bonus cells
    int32_t blocksAcross = 0;  // derived
    int32_t blocksDown = 0;

    KAV::G_SPRITE block;  // one block of the grid behind the cells
    KAV::G_SPRITE selection_yes;  // selection markers while the fill / cross tool is on
    KAV::G_SPRITE selection_no;

    std::map<std::string, KAV::G_ANIMATION> animations;  // the animation cache
    KAV::KCPropertyMap effects;  // effects settings
    KAV::KCFontStyle selectionFont;  // white, no font until loaded
    std::string loadError;  // why the last Load failed; empty after a success
};
