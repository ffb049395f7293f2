/*
 * Turns the "settings" element of a level into the board's geometry and its three sprites. Load
 * first reads everything into locals and checks it, then works out the board size in wide
 * arithmetic, and only then writes the members. A refused element therefore changes nothing but
 * loadError, which holds the reason. Positions follow from the centre: the outer edges first, then
 * the origin one shift away from them.
 */
#include "game/gameplay/BoardLayout.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdint>

#include "engine/runtime/TextConvert.h"
#include "game/gameplay/WholeNumbers.h"

namespace {

using gcWholeNumbers::Pieces;

// Gives text such as "grid" holds "0 5", to which the caller adds what is wrong with it.
std::string Describe(const char* name, const pugi::xml_attribute& attribute) {
    return std::string("\"") + name + "\" holds \"" + attribute.value() + "\"";
}

// Reads the attribute as two integers; on failure the reason is set.
bool ReadIntPair(const pugi::xml_node& node, const char* name, int32_t& a, int32_t& b, std::string& reason) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) {
        reason = std::string("\"") + name + "\" is missing";
        return false;
    }
    const std::vector<std::string> pieces = Pieces(attribute.value());
    int x = 0, y = 0;
    if (pieces.size() != 2 || !gcWholeNumbers::ReadInt(pieces[0], x) || !gcWholeNumbers::ReadInt(pieces[1], y)) {
        reason = Describe(name, attribute) + ", not two integers";
        return false;
    }
    // Both outputs are written together or not at all.
    a = x;
    b = y;
    return true;
}

bool ReadFloatPair(const pugi::xml_node& node, const char* name, float& a, float& b, std::string& reason) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) {
        reason = std::string("\"") + name + "\" is missing";
        return false;
    }
    const std::vector<std::string> pieces = Pieces(attribute.value());
    if (pieces.size() != 2 || !gcWholeNumbers::ReadFloat(pieces[0], a) || !gcWholeNumbers::ReadFloat(pieces[1], b)) {
        reason = Describe(name, attribute) + ", not two numbers";
        return false;
    }
    return true;
}

// Blocks needed to cover the lines, a partial last block counting whole.
int32_t BlocksOver(int32_t lines, int32_t block) { return lines / block + (lines % block != 0 ? 1 : 0); }

}  // namespace

bool gcBoardLayout::Load(const pugi::xml_node& settings) {
    std::string reason;
    int32_t cw = 0, ch = 0, c = 0, r = 0, bw = 0, bh = 0, sx = 0, sy = 0;
    float px = 0.0f, py = 0.0f;
    unsigned bonusCount = 0;
    // Stores the message and answers false, so each check can return its result directly.
    const auto fail = [this](const std::string& why) {
        loadError = "level settings: " + why;
        return false;
    };
    if (!settings) return fail("the \"settings\" element is missing");
    // The chain stops at the first pair that fails, so the reason names that pair and no later
    // one.
    if (!ReadIntPair(settings, "elSize", cw, ch, reason) || !ReadIntPair(settings, "grid", c, r, reason) ||
        !ReadIntPair(settings, "block", bw, bh, reason) || !ReadIntPair(settings, "shiftBlock", sx, sy, reason) ||
        !ReadFloatPair(settings, "position", px, py, reason))
        return fail(reason);
    const pugi::xml_attribute bonusAttribute = settings.attribute("bonuses");
    if (!bonusAttribute) return fail("\"bonuses\" is missing");
    // Blanks around the number are fine, as around the pairs' numbers.
    const std::vector<std::string> bonusPieces = Pieces(bonusAttribute.value());
    if (bonusPieces.size() != 1 || !gcWholeNumbers::ReadUInt(bonusPieces[0], bonusCount))
        return fail(Describe("bonuses", bonusAttribute) + ", not an unsigned number");
    // At least one column and row also means at least one block each way in the sums below.
    if (c < 1 || r < 1 || c > kMaxGridCells || r > kMaxGridCells)
        return fail(Describe("grid", settings.attribute("grid")) + ", outside 1.." + KAV::IntToString(kMaxGridCells));
    if (cw < 1 || ch < 1) return fail(Describe("elSize", settings.attribute("elSize")) + ", a cell below 1 pixel");
    if (bw < 0 || bh < 0) return fail(Describe("block", settings.attribute("block")) + ", a negative block");
    const char* childNames[] = {"block", "selection_yes", "selection_no"};
    for (const char* name : childNames)
        if (!settings.child(name)) return fail(std::string("the \"") + name + "\" sprite is missing");

    // A block of 0 would leave the block counts of an earlier level: one block instead.
    if (bw == 0) bw = c;
    if (bh == 0) bh = r;
    // Wide arithmetic: huge cells or shifts fail instead of overflowing the board size.
    const int64_t across = BlocksOver(c, bw), down = BlocksOver(r, bh);
    // The shift counts once between blocks and once at each outer edge, and a negative one widens
    // the board. Three blocks of 5 cells, 20 pixels each, with a shift of -4 give 300 + 16 = 316;
    // the partial last block takes its full width.
    const int64_t wideWidth = int64_t(bw) * cw * across - (across + 1) * int64_t(sx);
    const int64_t wideHeight = int64_t(bh) * ch * down - (down + 1) * int64_t(sy);
    const auto fits = [](int64_t size) { return size >= INT32_MIN && size <= INT32_MAX; };
    if (!fits(wideWidth) || !fits(wideHeight))
        return fail(Describe("elSize", settings.attribute("elSize")) + " and " +
                    Describe("shiftBlock", settings.attribute("shiftBlock")) + ", a board too large");

    // The board's edges, as the cells will be placed: beyond the exact range of a float
    // a cell's centre could fall outside its own rectangle.
    const double edgeLeft = double(px) - double(wideWidth) * 0.5, edgeTop = double(py) - double(wideHeight) * 0.5;
    const auto exact = [](double a, double b) {
        return std::fabs(a) <= kMaxCoordinate && std::fabs(b) <= kMaxCoordinate;
    };
    // Checks the centre, the opposite edges and the origin, since each of them is later stored or
    // used as a float. A value that is not a number fails the comparison too.
    if (!exact(px, py) || !exact(edgeLeft, edgeLeft + double(wideWidth)) ||
        !exact(edgeTop, edgeTop + double(wideHeight)) ||
        !exact(edgeLeft - double(sx), edgeTop - double(sy)))
        return fail(Describe("position", settings.attribute("position")) + " with " +
                    Describe("elSize", settings.attribute("elSize")) + ", a board reaching beyond " +
                    KAV::IntToString(int(kMaxCoordinate)) + " pixels from 0");

    // Nothing below can refuse the settings any more, so the members change together.
    cellWidth = cw;
    cellHeight = ch;
    columns = c;
    rows = r;
    blockColumns = bw;
    blockRows = bh;
    shiftX = sx;
    shiftY = sy;
    positionX = px;
    positionY = py;
    bonuses = bonusCount;
    blocksAcross = int32_t(across);
    blocksDown = int32_t(down);
    // The cast loses nothing, as the size was checked against the 32-bit range above.
    width = int32_t(wideWidth);
    height = int32_t(wideHeight);
    // A centre at 400 and a width of 316 put the left edge at 242; with a shift of -4 the origin
    // lies at 246, inside the edge.
    left = positionX - float(width) * 0.5f;
    top = positionY - float(height) * 0.5f;
    originX = left - float(sx);
    originY = top - float(sy);

    // The order must match childNames, because the loop pairs the two arrays by index.
    KAV::G_SPRITE* sprites[] = {&block, &selection_yes, &selection_no};
    for (int i = 0; i < 3; ++i) {
        *sprites[i] = KAV::G_SPRITE();
        sprites[i]->LoadXml(settings.child(childNames[i]));
    }
    // Removes the message an earlier failed Load may have left.
    loadError.clear();
    return true;
}

// Asking for a name not yet held adds an entry under it, so this call cannot tell whether an
// animation exists.
KAV::G_ANIMATION& gcBoardLayout::GetAnimation(const std::string& name) {
    // A default animation is the empty 1 x 1, one-frame entry.
    return animations[name];
}
