#pragma once
// A list of wide-text lines on a panel background, one line per row, with a highlight
// under the selected row. A left press on a row selects it; Up and Down move the
// selection while the pointer is over the list. With more lines than rows the list
// scrolls so that the selected line is always on a row.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/GuiObject.h"

namespace KAV {

class KC_GUI_PANEL;
class KC_QUAD;
class KCGuiFont;
struct KSHitZone;

class KC_GUI_LISTBOX : public KC_GUI_OBJECT {
public:
    static constexpr int kAllRows = 99999;

    // Kind 14, with its inner panel (id 1, not movable, not in the tree). The slider
    // texture and button distance are kept; nothing draws a slider.
    KC_GUI_LISTBOX(int id, const std::string& selectionTextureName, const std::string& panelTextureName,
                   const std::string& sliderTextureName, const std::string& fontTextureName,
                   const std::string& fontName, float sliderButtonDistance);
    ~KC_GUI_LISTBOX() override;

    // The panel, then up to the visible rows: row picture, highlight, the line as
    // plain text. Created lists only.
    void Draw() override;
    // Up or Down released while the pointer is over the list moves the selection (and
    // scrolls to it). Always null.
    KSGuiPair* OnMouseUp() override;
    // A left press over the list selects the line drawn on the row under it (the last
    // line drawn below them): press (7).
    KSGuiPair* OnMouseDown() override;
    // Only notes whether the pointer is over the list (the focused flag); null.
    KSGuiPair* OnMouseMove() override;
    // The panel, zone and rows follow; a size given before the first load is applied
    // there. A side below 1 is refused (a line on standard error).
    void SetSize(int w, int h) override;
    // First call: the font from the font XML, the highlight and row quads, the zone.
    // Later calls take the textures again only after a release.
    void LoadResources() override;
    void ReleaseResources() override;
    // The quads and the panel; the text's alpha is its colour's times this alpha.
    void ApplyAlpha(float value) override;

    // Appends the UTF-8 text while there are fewer lines than the maximum rows.
    void AddLine(const std::string& utf8);
    // Every line gone, nothing selected.
    void Clear();
    // The selected line, or null when nothing (or nothing existing) is selected.
    const std::wstring* GetSelectedText() const;
    // The first line, or an empty text.
    std::wstring GetFirstText() const;
    // The last line equal to the text becomes the selection (scrolled to); no equal
    // line: no change.
    void SelectByText(const std::wstring& text);
    // At least 1; the row height becomes the panel height divided by it.
    void SetVisibleRows(int n);
    // Both text colours, and the font's vertices.
    void SetTextColour(uint32_t argb);
    // The row picture drawn behind every visible row (empty: none; read at the first
    // load) and the rows drawn, every one for 0.
    void SetRows(const std::string& rowTextureName, int drawCount);

    std::string rowTextureName;
    std::string selectionTextureName;
    std::string fontTextureName;
    std::string sliderTextureName;
    std::string panelTextureName;
    std::string fontName;
    KSHitZone* zone = nullptr;  // owned; on the panel's transform, null until loaded
    bool created = false;
    uint32_t maximumRows = 0xFFFFFFFFu;
    int visibleRows = 3;
    int selected = 0;  // -1: none
    int textInsetDivisor = 20;
    int rowHeight = 1;  // at least 1
    KC_GUI_PANEL* panel = nullptr;  // owned
    KCGuiFont* font = nullptr;      // owned; null until loaded
    uint32_t textColour = 0xFF000000u;
    uint32_t selectedTextColour = 0xFF000000u;
    KC_QUAD* selectionQuad = nullptr;  // owned; own transforms under the list box's
    KC_QUAD* rowQuad = nullptr;        // only with a row texture name at creation
    float sliderButtonDistance = 0.0f;
    std::vector<std::wstring> lines;
    int leftMargin = 0;
    int upperMargin = 0;
    int firstLine = 0;  // the line on the top row
    int pendingWidth = -1;  // a size given before the first load
    int pendingHeight = -1;

private:
    // The rows that show a line, from the first line on.
    int DrawnRows() const;
    // Scrolls the least that puts the selected line on a row, never past the end.
    void KeepSelectionInSight();
    float PanelHeight() const;
    float PanelWidth() const;
    uint32_t Faded(uint32_t argb) const;
};

}  // namespace KAV
