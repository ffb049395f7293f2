/*
 * Prints a wide text with a bitmap font that hangs on the widget's transform. The glyphs are read
 * once, on the first successful load; after that, loading and releasing only switch the font
 * between the named texture and the default one.
 */
#include "engine/gui/Label.h"

#include <pugixml.hpp>

#include "engine/gui/WidgetConventions.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/Records.h"
#include "engine/runtime/TextConvert.h"

namespace KAV {

KC_GUI_WLABEL::KC_GUI_WLABEL(int id, const std::string& fontName_, const std::string& fontTextureName_,
                             const std::wstring& text_)
    : KC_GUI_OBJECT(id), text(text_), fontName(fontName_), fontTextureName(fontTextureName_) {
    kind = GK_WLABEL;
    font.texture = GuiDefaultTexture();
    font.transform.parent = transform;
}

KC_GUI_WLABEL::~KC_GUI_WLABEL() = default;

void KC_GUI_WLABEL::SetText(const std::string& utf8) {
    text = Utf8ToWide(utf8);
    // UTF-8 takes at least one byte for each wide character, so the byte count is enough room: "é"
    // is two bytes but one character.
    font.Reserve(unsigned(utf8.size()));
}

void KC_GUI_WLABEL::Draw() {
    if (!loaded) return;
    // Game code and the localisation write the text directly; a longer text must still
    // be shown rather than dropped as too long.
    if (text.size() > font.Capacity()) font.Reserve(unsigned(text.size()));
    font.transform.parent = transform;
    font.PrintText(0.0f, 0.0f, text.c_str());
}

void KC_GUI_WLABEL::LoadResources() {
    if (loaded) {
        // A label still holding its own texture must not acquire it again, since ReleaseResources
        // gives it back once.
        if (font.texture == nullptr || font.texture == GuiDefaultTexture())
            font.texture = AcquireGuiTexture(fontTextureName);
        return;
    }
    pugi::xml_document* document = GetXmlResource(fontName);  // one reference while reading
    // Leaving before the texture is acquired keeps `loaded` false, so a later call tries the full
    // load again.
    if (document == nullptr) return;
    KSTextureRecord* texture = AcquireGuiTexture(fontTextureName);
    loaded = true;
    // Loading clears the font's colour and anchor; the ones given before stay.
    const uint32_t color = font.color;
    const int alignment = font.alignment;
    font.Load(*document, texture, unsigned(text.size()) + 1);
    font.texture = texture;
    font.color = color;
    font.alignment = alignment;
    if (lineHeightOverride != 0) font.lineHeight = lineHeightOverride;
    ReleaseXml(document);
}

void KC_GUI_WLABEL::ReleaseResources() {
    // The default texture marks a label with nothing to give back, so a second release does
    // nothing.
    if (font.texture == nullptr || font.texture == GuiDefaultTexture()) return;
    ReleaseGuiTexture(font.texture);
    font.texture = GuiDefaultTexture();
}

void KC_GUI_WLABEL::ApplyAlpha(float value) {
    const KS_COLOR c = KS_COLOR::FromARGB(font.color);
    font.color = ColorToARGB(KS_COLORf{float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, value});
}

}  // namespace KAV
