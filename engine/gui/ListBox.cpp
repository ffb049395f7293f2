/*
 * Shows a scrolling list of text lines on a panel, with at most one line selected. Clicks and
 * released arrow keys change `selected`, and both need the focus that OnMouseMove sets from the
 * pointer's position. KeepSelectionInSight fits `firstLine` to the selection, at the latest in
 * Draw, which paints the rows from there. The font, quads and hit zone are made on the first load,
 * after the panel whose size they use, and a size set earlier waits until then.
 */
#include "engine/gui/ListBox.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/gui/GuiFont.h"
#include "engine/gui/HitZone.h"
#include "engine/gui/Panel.h"
#include "engine/gui/WidgetConventions.h"
#include "engine/render/Quad.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/TextConvert.h"
#include "engine/runtime/TransformMath.h"

namespace KAV {

namespace {
constexpr int kKeyUpArrow = 38;
constexpr int kKeyDownArrow = 40;

// Margins and row offsets come from data and may lie beyond any pixel: kept inside an int.
int Pixels(double value) {
    // NaN fails the comparison and becomes 0; larger or smaller values stop at the int limits,
    // since converting them directly would be undefined.
    if (!(value > double(INT_MIN))) return value != value ? 0 : INT_MIN;
    return value < double(INT_MAX) ? int(value) : INT_MAX;
}
}  // namespace

KC_GUI_LISTBOX::KC_GUI_LISTBOX(int id, const std::string& selectionTextureName, const std::string& panelTextureName,
                               const std::string& sliderTextureName, const std::string& fontTextureName,
                               const std::string& fontName, float sliderButtonDistance)
    : KC_GUI_OBJECT(id),
      selectionTextureName(selectionTextureName),
      fontTextureName(fontTextureName),
      sliderTextureName(sliderTextureName),
      panelTextureName(panelTextureName),
      fontName(fontName),
      panel(new KC_GUI_PANEL(1, panelTextureName)),
      sliderButtonDistance(sliderButtonDistance) {
    kind = GK_LISTBOX;
    // The panel serves as the list's background: it must not be dragged away by itself, and it
    // follows the list through its parent transform.
    panel->movable = false;
    panel->transform->parent = transform;
}

KC_GUI_LISTBOX::~KC_GUI_LISTBOX() {
    delete zone;
    delete selectionQuad;
    delete rowQuad;
    delete panel;
    delete font;
}

float KC_GUI_LISTBOX::PanelHeight() const { return panel->quad != nullptr ? panel->quad->QuadHeight() : 0.0f; }
float KC_GUI_LISTBOX::PanelWidth() const { return panel->quad != nullptr ? panel->quad->QuadWidth() : 0.0f; }

uint32_t KC_GUI_LISTBOX::Faded(uint32_t argb) const {
    // The list fades with its window: the colour's own alpha times the widget's.
    const float own = float(argb >> 24) / 255.0f;
    // An opaque colour on a widget with alpha 0.5 comes out about half transparent; red, green and
    // blue pass through unchanged.
    return (argb & 0x00FFFFFFu) | (uint32_t(AlphaByte(own * alpha)) << 24);
}

// ----------------------------------------------------------------------------
// Lines and selection

void KC_GUI_LISTBOX::AddLine(const std::string& utf8) {
    // A line beyond maximumRows is dropped without notice.
    if (lines.size() < size_t(maximumRows)) lines.push_back(Utf8ToWide(utf8));
}

void KC_GUI_LISTBOX::Clear() {
    lines.clear();
    selected = -1;
    firstLine = 0;
}

const std::wstring* KC_GUI_LISTBOX::GetSelectedText() const {
    if (selected < 0 || size_t(selected) >= lines.size()) return nullptr;
    return &lines[size_t(selected)];
}

std::wstring KC_GUI_LISTBOX::GetFirstText() const { return lines.empty() ? std::wstring() : lines.front(); }

void KC_GUI_LISTBOX::SelectByText(const std::wstring& text) {
    // The search runs to the end, so of equal lines the last is selected; with no match the old
    // selection stays.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == text) selected = int(i);
    KeepSelectionInSight();
}

int KC_GUI_LISTBOX::DrawnRows() const {
    // Near the end of the list fewer lines may be left than rows: 3 lines with 5 visible rows draw
    // 3.
    const int left = int(lines.size()) - firstLine;
    return std::max(0, std::min(left, std::max(1, visibleRows)));
}

void KC_GUI_LISTBOX::KeepSelectionInSight() {
    const int count = int(lines.size());
    const int rows = std::max(1, visibleRows);
    if (selected >= 0 && selected < count) {
        if (selected < firstLine) firstLine = selected;
        else if (selected - firstLine >= rows) firstLine = selected - rows + 1;
    }
    // No scrolling past the point where the last line sits on the last row.
    firstLine = std::clamp(firstLine, 0, std::max(0, count - rows));
}

void KC_GUI_LISTBOX::SetVisibleRows(int n) {
    visibleRows = std::max(1, n);
    // Before the panel has a quad its height counts as 0 and the row height becomes 1; the first
    // load works it out again.
    rowHeight = std::max(1, Pixels(std::trunc(double(PanelHeight()) / double(visibleRows))));
    KeepSelectionInSight();
}

void KC_GUI_LISTBOX::SetTextColour(uint32_t argb) {
    textColour = argb;
    // The selected colour is overwritten too, so a different one must be set after this call.
    selectedTextColour = argb;
    if (font != nullptr) font->quad->SetColor(argb);
}

void KC_GUI_LISTBOX::SetRows(const std::string& name, int drawCount) {
    rowTextureName = name;
    // A count of 0 asks for all rows; a negative one becomes 1.
    visibleRows = drawCount == 0 ? kAllRows : std::max(1, drawCount);
    KeepSelectionInSight();
}

// ----------------------------------------------------------------------------
// Input

KSGuiPair* KC_GUI_LISTBOX::OnMouseMove() {
    pair.event = GE_NONE;
    focused = zone != nullptr && zone->Contains(mouseX, mouseY);
    return nullptr;
}

KSGuiPair* KC_GUI_LISTBOX::OnMouseDown() {
    pair.event = GE_NONE;
    // The focus dates from the last pointer move, so the present position is tested again.
    if (!(focused && zone != nullptr && LeftButtonWentDown() && zone->Contains(mouseX, mouseY))) return nullptr;
    const KS_TRANSFORM3 world = GetWorldTransform(*transform);
    // The panel is centred on the position, so half its height is added to measure from its top.
    // With height 100, world y 200 and rows of 20, a click at y 175 gives 25 / 20, row 1.
    const float row = std::trunc((mouseY - world.posY + PanelHeight() * 0.5f) / float(std::max(1, rowHeight)));
    const int drawn = DrawnRows();
    // The line drawn on that row; below the drawn lines (or above them) the last one
    // drawn; no lines: nothing.
    selected = row >= 0.0f && row < float(drawn) ? firstLine + int(row) : (drawn > 0 ? firstLine + drawn - 1 : -1);
    pair.event = GE_PRESS;
    return &pair;
}

KSGuiPair* KC_GUI_LISTBOX::OnMouseUp() {
    pair.event = GE_NONE;
    if (!focused || gInput == nullptr) return nullptr;
    const int count = int(lines.size());
    if (count == 0) {
        selected = -1;
        return nullptr;
    }
    if (gInput->keys[kKeyDownArrow] == kKeyReleased)
        selected = selected >= count - 1 ? count - 1 : selected + 1;
    else if (gInput->keys[kKeyUpArrow] == kKeyReleased)
        selected = selected <= 0 ? 0 : selected - 1;
    KeepSelectionInSight();
    return nullptr;
}

// ----------------------------------------------------------------------------
// Drawing and resources

void KC_GUI_LISTBOX::Draw() {
    if (!created) return;
    // The owner may have written the selection directly.
    KeepSelectionInSight();
    panel->Draw();
    const KS_TRANSFORM3 p = GetWorldTransform(*panel->transform);
    const float w = PanelWidth(), h = PanelHeight();
    float baseX = p.posX, baseY = p.posY;
    if (font != nullptr) {
        // The text starts a fraction of the width in from the left edge: a width of 200 and a
        // divisor of 20 give 90 left of the centre.
        baseX = p.posX - (w * 0.5f - w / float(textInsetDivisor));
        // Half a line above the centre of the first row: height 100, rows of 20 and a line height
        // of 12 give 46 above the panel's centre, while the row's centre is 40 above.
        baseY = p.posY - (h * 0.5f - float(rowHeight / 2) + float(font->lineHeight / 2));
    }
    const size_t n = size_t(DrawnRows());
    for (size_t i = 0; i < n; ++i) {
        const size_t line = size_t(firstLine) + i;
        const double rowTop = double(i) * double(rowHeight);
        // The row's centre measured from the panel's centre: for height 100 and rows of 20, row 1
        // lies at -20.
        const float d = float(rowTop) - h * 0.5f + float(rowHeight / 2);
        // The order sets what covers what: row picture, then selection bar, then text.
        if (rowQuad != nullptr) {
            rowQuad->transform->posX = 0.0f;
            rowQuad->transform->posY = d;
            DrawGuiQuad(rowQuad);
        }
        const bool isSelected = int(line) == selected;
        if (isSelected) {
            selectionQuad->transform->posX = 0.0f;
            selectionQuad->transform->posY = d;
            DrawGuiQuad(selectionQuad);
        }
        if (font == nullptr) continue;
        // All lines share one font quad, so the colour is set before each of them.
        font->quad->SetColor(Faded(isSelected ? selectedTextColour : textColour));
        // The line is the text itself, never a format: a per-cent sign prints as one.
        font->DrawText(Pixels(double(leftMargin) + std::trunc(double(baseX))),
                       Pixels(std::trunc(rowTop + double(baseY)) + double(upperMargin)), lines[line].c_str());
    }
}

void KC_GUI_LISTBOX::LoadResources() {
    if (created) {
        ReacquireQuadTexture(selectionQuad, selectionTextureName);
        ReacquireQuadTexture(rowQuad, rowTextureName);
        ReacquireQuadTexture(font->quad, fontTextureName);
        panel->LoadTree();
        return;
    }
    KSTextureRecord* selectionTexture = AcquireGuiTexture(selectionTextureName);
    KSTextureRecord* rowTexture = rowTextureName.empty() ? nullptr : AcquireGuiTexture(rowTextureName);
    KSTextureRecord* fontTexture = AcquireGuiTexture(fontTextureName);
    // The panel loads before the row height and the hit zone are worked out, because both read the
    // size of its quad.
    panel->LoadTree();

    created = true;
    pugi::xml_document* document = GetXmlResource(fontName);
    const pugi::xml_node element = document != nullptr ? document->child("font") : pugi::xml_node();
    rowHeight = std::max(1, Pixels(std::trunc(double(PanelHeight()) / double(std::max(1, visibleRows)))));
    font = new KCGuiFont(element, fontTexture);
    font->quad->SetColor(textColour);
    if (rowTexture != nullptr) {
        rowQuad = new KC_QUAD(rowTexture, nullptr);
        rowQuad->transform->parent = transform;
        rowQuad->SetHotSpot(0.0f, 0.0f, HS_MID);
        // A row picture's own height replaces the share of the panel's height: a picture 24 high
        // gives rows of 24 even where the division gave 20.
        rowHeight = std::max(1, Pixels(std::trunc(double(rowQuad->QuadHeight()))));
    }
    selectionQuad = new KC_QUAD(selectionTexture, nullptr);
    selectionQuad->transform->parent = transform;
    selectionQuad->SetHotSpot(0.0f, 0.0f, HS_MID);
    zone = new KSHitZone{HZ_RECTANGLE, PanelWidth(), PanelHeight(), panel->transform};
    if (document != nullptr) ReleaseXml(document);
    // The waiting size is applied last, as SetSize then uses the zone, the quads and the font.
    if (pendingWidth >= 1) SetSize(pendingWidth, pendingHeight);
}

void KC_GUI_LISTBOX::SetSize(int w, int h) {
    if (!TakesGuiSize("LISTBOX", *this, w, h)) return;
    if (!created) {
        // As read from XML: the panel and the rows exist only from the first load.
        pendingWidth = w;
        pendingHeight = h;
        return;
    }
    zone->a = float(w);
    zone->b = float(h);
    rowHeight = std::max(1, h / std::max(1, visibleRows));
    panel->SetSize(w, h);
    // The bars take the list's full width but the height of one text line, and are centred again
    // for the new size. The row quad is null when no row texture was named.
    for (KC_QUAD* quad : {selectionQuad, rowQuad}) {
        if (quad == nullptr) continue;
        quad->SetQuadSize(float(w), float(font->lineHeight));
        quad->SetHotSpot(0.0f, 0.0f, HS_MID);
    }
}

void KC_GUI_LISTBOX::ReleaseResources() {
    ReleaseQuadTexture(selectionQuad);
    ReleaseQuadTexture(rowQuad);
    // The font does not exist before the first load, and a release may come earlier.
    if (font != nullptr) ReleaseQuadTexture(font->quad);
    panel->ReleaseTree();
}

void KC_GUI_LISTBOX::ApplyAlpha(float value) {
    ApplyQuadAlpha(rowQuad, value);
    ApplyQuadAlpha(selectionQuad, value);
    // This tint lasts until the next drawn line, where Draw sets the colour again from the text
    // colour and the widget's alpha.
    if (font != nullptr) ApplyQuadAlpha(font->quad, value);
    panel->SetAlpha(value);
}

}  // namespace KAV
