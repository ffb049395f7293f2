/*
 * Builds the parts around the cells from one gcBoardLayout and passes calls on to them. Load
 * copies sizes and positions out of the layout, so the layout has to be loaded first;
 * LoadResources then fetches the textures and ReleaseResources lets them go. Each frame Update
 * steps the error panel, DrawUnder paints what lies below the cells and DrawTop what lies above
 * them. The highlight and the error panel also change between these calls, through bus messages
 * they handle themselves.
 */
#include "game/gameplay/Ambient.h"

#include <pugixml.hpp>

#include <numbers>

#include "engine/render/Font.h"
#include "engine/render/FontList.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/TextConvert.h"
#include "engine/runtime/TextForms.h"
#include "game/gameplay/BoardLayout.h"
#include "game/gameplay/GameplayResource.h"
#include "game/gameplay/GameplayServices.h"

// Keeps the bare pointer: Load, LoadResources and DrawUnder read through it, so the layout must
// not be null and must outlive this object.
gcAmbient::gcAmbient(gcBoardLayout* layout) : layout(layout) {}

bool gcAmbient::Load() {
    pugi::xml_document* document = AcquireGameplayResource("ambient");
    const pugi::xml_node root = document->document_element();
    border.Load(root.child("border"), *layout);
    const bool loaded = LoadEars(root) && LoadHighlight(root) && errorPanel.Load(root.child("error_panel")) &&
                        LoadMoneyLabel(root);
    // The nodes used above point into this document, so it goes back only after the last of them
    // has been read.
    KAV::ReleaseXml(document);
    return loaded;
}

bool gcAmbient::LoadEars(const pugi::xml_node& root) {
    const gcBoardLayout& l = *layout;
    // The strip is laid out along its own x axis and turned afterwards, so its lines are the rows
    // and it takes the vertical shift and the cell height.
    if (!leftEar.Load(root.child("left_ear"), l.shiftY, l.cellHeight, l.rows, l.blockRows)) return false;
    if (!topEar.Load(root.child("up_ear"), l.shiftX, l.cellWidth, l.columns, l.blockColumns)) return false;
    topEar.SetLength(float(l.width), float(topEar.size));
    topEar.transform.posX = l.left;
    topEar.transform.posY = l.top;
    topEar.transform.posZ = 0.0f;
    leftEar.SetLength(float(l.height), float(leftEar.size));
    leftEar.transform.posX = l.left;
    leftEar.transform.posY = l.top + float(l.height);
    leftEar.transform.posZ = 0.0f;
    // Its length runs up from the board's bottom-left corner.
    leftEar.transform.rotZ = -std::numbers::pi_v<float> * 0.5f;
    return true;
}

bool gcAmbient::LoadHighlight(const pugi::xml_node& root) {
    if (!highlight.Load(root.child("highlight"))) return false;
    highlight.cellWidth = layout->cellWidth;
    highlight.cellHeight = layout->cellHeight;
    highlight.boardWidth = layout->width;
    highlight.boardHeight = layout->height;
    highlight.Layout();
    // Each bar gets its fixed coordinate here; ShowAt moves only the other one.
    highlight.horizontal.transform->posX = layout->left;
    highlight.vertical.transform->posY = layout->top;
    return true;
}

bool gcAmbient::LoadMoneyLabel(const pugi::xml_node& root) {
    const pugi::xml_node label = root.child("sunime");
    if (!label || !label.attribute("fntName") || !label.attribute("pos")) return false;
    static const KAV::KCFontList kNoFonts;
    const KAV::KCFontList* fonts = GameplayServices().fonts;
    // A font missing from the list leaves the label without one: it draws nothing.
    moneyStyle.ReadXml(label, fonts != nullptr ? fonts : &kNoFonts);
    KAV::KS_VECTOR2 pos;
    KAV::ParseVector2(label.attribute("pos").value(), pos);
    moneyPosition = pos;
    moneyLoaded = true;
    return true;
}

void gcAmbient::LoadResources() {
    border.Relayout(*layout);
    leftEar.AcquireTextures();
    topEar.AcquireTextures();
    highlight.AcquireTextures();
    errorPanel.AcquireTextures();
}

void gcAmbient::ReleaseResources() {
    border.ReleaseResources();
    leftEar.ReleaseTextures();
    topEar.ReleaseTextures();
    highlight.ReleaseTextures();
    errorPanel.ReleaseTextures();
}

int gcAmbient::Update() {
    errorPanel.Update();
    return 1;
}

void gcAmbient::DrawUnder() {
    border.DrawBlocks(*layout);
    topEar.Draw();
    leftEar.Draw();
    highlight.Draw();
}

void gcAmbient::DrawTop() {
    border.DrawFrame();
    errorPanel.Draw();
    if (moneyLoaded && moneyStyle.font != nullptr) {
        KAV::KCFont* font = moneyStyle.font;
        // The font comes from a shared list and holds colour and alignment as its own state, so
        // both are set before each Print.
        font->color = moneyStyle.color;
        font->alignment = moneyStyle.hotSpot;
        font->Print(moneyPosition.x, moneyPosition.y, L"%i", int(money));
    }
}

void gcAmbient::ExecuteCommand(const std::vector<std::string>& words) {
    if (words.empty() || words[0] != "errors") return;
    // "errors is_visible 1" reaches the panel as "is_visible 1"; "errors" alone gives an empty
    // list, which the panel ignores.
    errorPanel.ExecuteCommand(std::vector<std::string>(words.begin() + 1, words.end()));
}
