/*
 * Reads one clue panel's look from XML, places a number for each clue and draws the numbers and
 * cross marks. Load comes first, then FindFont, and Layout once baseX and baseY are set; until
 * Layout supplies the lists there is nothing to draw. Walk computes the places for both Layout and
 * DrawNumbers, so numbers and crosses line up. Numbers are placed afresh at every draw while
 * crosses keep the place Layout gave them, so a moved board needs another Layout.
 */
#include "game/gameplay/CluePanel.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/FontList.h"
#include "engine/runtime/TextConvert.h"
#include "engine/runtime/TextForms.h"
#include "game/gameplay/GameplayServices.h"
#include "game/gameplay/WholeNumbers.h"

namespace {
constexpr float kMaxOffset = 16777216.0f;
}  // namespace

gcCluePanel::gcCluePanel(int32_t side) : side(side) {}

bool gcCluePanel::Load(const pugi::xml_node& element, int32_t blockShift, int32_t size, int32_t lineCount,
                       int32_t lineBlock) {
    if (!element) return false;
    const char* required[] = {"font", "font_color", "font_cross", "interval", "shift_first"};
    for (const char* name : required)
        if (!element.attribute(name)) return false;
    // The numbers are placed in int pixels: values beyond what a float holds whole would
    // overflow there.
    const auto placeable = [](float value) { return std::fabs(value) <= kMaxOffset; };
    // The numbers are read into locals and the members are set only after the last check, so a
    // refused element leaves the panel as it was.
    int step = 0;
    if (!gcWholeNumbers::ReadInt(element.attribute("interval").value(), step) || !placeable(float(step)))
        return false;
    KAV::KS_VECTOR2 first;
    const std::vector<std::string> pieces = gcWholeNumbers::Pieces(element.attribute("shift_first").value());
    if (pieces.size() != 2 || !gcWholeNumbers::ReadFloat(pieces[0], first.x) ||
        !gcWholeNumbers::ReadFloat(pieces[1], first.y) || !placeable(first.x) || !placeable(first.y))
        return false;

    fontName = element.attribute("font").value();
    numberColor = KAV::KS_COLOR::FromARGB(KAV::ColorFromHex(element.attribute("font_color").value()));
    crossColor = KAV::KS_COLOR::FromARGB(KAV::ColorFromHex(element.attribute("font_cross").value()));
    interval = step;
    firstShift = first;
    // A fresh animation: nothing of the previous level's element stays.
    crossAnimation = KAV::G_ANIMATION();
    crossAnimation.LoadXml(element);
    shift = blockShift;
    lineSize = size;
    lines = lineCount;
    block = lineBlock;
    // The previous level's clue lists are dropped here, so drawing stops until the next Layout.
    lists = nullptr;
    return true;
}

void gcCluePanel::FindFont() {
    // Load sets only the name, so this has to follow it, or the font found for the earlier name
    // stays in use.
    const KAV::KCFontList* fonts = GameplayServices().fonts;
    font = fonts != nullptr ? fonts->Find(fontName) : nullptr;
}

void gcCluePanel::ReleaseResources() { crossAnimation.ReleaseTexture(); }

template <class Visit>
void gcCluePanel::Walk(Visit visit) const {
    if (lists == nullptr) return;
    const bool left = side == LEFT;
    // Along the lines: the first line's centre, counted as the cells' centres are so that
    // the numbers stay on their lines at every cell size, moved back by the shift at
    // every block; the first shift along the lines is an offset from that centre.
    const float half = float(lineSize) * 0.5f;
    int along = left ? int(baseY + firstShift.y + half) : int(baseX + firstShift.x + half);
    const int32_t count = std::min<int32_t>(lines, int32_t(lists->size()));
    for (int32_t i = 0; i < count; ++i) {
        if (block != 0 && i % block == 0) along -= shift;
        // Across: outward from the board, one interval per clue.
        int across = left ? int(baseX - firstShift.x) : int(baseY - firstShift.y);
        const std::vector<gcClue*>& line = (*lists)[i];
        // Clues are taken from last to first: with the nearest number at 285 and an interval of 12
        // the next ones sit at 273 and 261. A null entry is not visited but still uses up its
        // place.
        for (auto it = line.rbegin(); it != line.rend(); ++it) {
            if (*it != nullptr) {
                if (left) {
                    visit(**it, across, along);
                } else {
                    visit(**it, along, across);
                }
            }
            across -= interval;
        }
        along += lineSize;
    }
}

void gcCluePanel::Layout(const gcClueTracker::ClueLines* clueLines) {
    crossAnimation.AcquireTexture();
    lists = clueLines;
    Walk([this](gcClue& clue, int x, int y) {
        // The assignment replaces whatever animation the clue had, and the place is then added to
        // the position that came with the panel's animation, which so acts as an offset.
        clue.crossAnimation = crossAnimation;
        clue.crossAnimation.transform->posX += float(x);
        clue.crossAnimation.transform->posY += float(y);
    });
}

void gcCluePanel::DrawNumbers() {
    if (font == nullptr || lists == nullptr) return;
    const int savedHotSpot = font->alignment;
    font->color = numberColor.GetARGB();
    font->alignment = KAV::HS_MID;
    Walk([this](gcClue& clue, int x, int y) {
        font->color = (clue.crossed ? crossColor : numberColor).GetARGB();
        font->Print(float(x), float(y), L"%i", int(clue.value));
    });
    font->alignment = savedHotSpot;
}

// Both names do the same work; the panel's side decides in Walk whether the lines run as rows or
// columns.
void gcCluePanel::DrawRowNumbers() { DrawNumbers(); }
void gcCluePanel::DrawColumnNumbers() { DrawNumbers(); }

void gcCluePanel::UpdateCrossed() {
    if (lists == nullptr) return;
    for (const std::vector<gcClue*>& line : *lists)
        for (gcClue* clue : line)
            if (clue != nullptr && clue->crossed) clue->crossAnimation.Update();
}

void gcCluePanel::DrawCrossed() const {
    if (lists == nullptr) return;
    for (const std::vector<gcClue*>& line : *lists)
        for (const gcClue* clue : line)
            if (clue != nullptr && clue->crossed) clue->crossAnimation.Draw();
}
