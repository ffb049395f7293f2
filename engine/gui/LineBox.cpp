/*
 * Edits and draws one line of text in a box. Key and mouse presses arrive in OnMouseDown, which
 * sets the focus, edits `text` at `caret` or passes typed characters through Insert; Update runs
 * the blink and Draw places the glyphs one by one. The font, box and input area are made on the
 * first load, so text and alignment set earlier wait in pending fields until then. The text
 * transform hangs on the input area's and that on the widget's, so changed margins carry the text
 * along.
 */
#include "engine/gui/LineBox.h"

#include <pugixml.hpp>

#include <climits>
#include <cmath>

#include "engine/gui/GuiFont.h"
#include "engine/gui/HitZone.h"
#include "engine/gui/WidgetConventions.h"
#include "engine/render/Quad.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/Input.h"

namespace KAV {

namespace {
constexpr int kLeftButton = 1;
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kLeft = 37;
constexpr int kRight = 39;
constexpr int kDelete = 46;
constexpr wchar_t kCaret = L'|';

// Margins and advances come from data and may lie beyond any pixel: kept inside an int.
int Pixels(double value) {
    // The negated comparison also catches NaN, which becomes 0. Converting a double outside the
    // int range directly would be undefined behaviour.
    if (!(value > double(INT_MIN))) return value != value ? 0 : INT_MIN;
    return value < double(INT_MAX) ? int(value) : INT_MAX;
}
}  // namespace

KC_GUI_LINEBOX::KC_GUI_LINEBOX(int id, const std::string& boxTexture, const std::string& fontTexture,
                               const std::string& fontXml)
    : KC_GUI_OBJECT(id), boxTextureName(boxTexture), fontTextureName(fontTexture), fontName(fontXml) {
    kind = GK_LINEBOX;
}

KC_GUI_LINEBOX::~KC_GUI_LINEBOX() {
    // The zone does not own its transform, so it is deleted here first, while the zone can still
    // be read for the pointer.
    if (inputArea != nullptr) delete inputArea->transform;
    delete inputArea;
    delete boxQuad;
    if (ownsFont) delete font;
}

float KC_GUI_LINEBOX::AreaWidth() const { return inputArea != nullptr ? inputArea->a : 0.0f; }

void KC_GUI_LINEBOX::SetText(const std::wstring& value) {
    if (font == nullptr || inputArea == nullptr) {
        pendingText_ = value;
        return;
    }
    const int width = font->LineWidth(value);
    // A text that breaks a limit is refused whole: the old text and caret stay as they were.
    if (value.size() > size_t(maxLength) || float(width) > AreaWidth() || width > maxPixelWidth) return;
    text = value;
    caret = 0;
}

void KC_GUI_LINEBOX::SetAlignment(int code) {
    if (code < 0 || code > 8) return;
    if (font == nullptr) {
        pendingAlignment_ = code;
        return;
    }
    const float half = float(font->textInset / 2);
    const float area = AreaWidth();
    textTransform.posY = 0.0f;
    textTransform.posZ = 0.0f;
    // Only the column of the code counts, and it is stored as 3, 4 or 5, which give the same
    // column when SetInputArea passes `alignment` back in. With an area of 100 and an inset of 8,
    // left puts posX at -46 and right at 46.
    switch (code % 3) {
        case 0: textTransform.posX = half - area / 2.0f; alignment = 3; break;
        // Inset from the right edge as from the left, so the text stays inside the box.
        case 2: textTransform.posX = area / 2.0f - half; alignment = 5; break;
        default: textTransform.posX = 0.0f; alignment = 4; break;
    }
}

void KC_GUI_LINEBOX::SetInputArea(float left, float top, float right, float bottom) {
    marginLeft = left;
    marginTop = top;
    marginRight = right;
    marginBottom = bottom;
    // Before the first load the margins are just remembered; CreateVisuals calls this again with
    // them.
    if (inputArea == nullptr) return;
    const float boxW = boxQuad != nullptr ? boxQuad->QuadWidth() : 0.0f;
    const float boxH = boxQuad != nullptr ? boxQuad->QuadHeight() : 0.0f;
    inputArea->b = boxH - top - bottom;
    inputArea->a = boxW - left - right;
    inputArea->transform->posY = (top - bottom) / 2.0f;
    // The area's centre moves by half the difference of the margins: a box 200 wide with left 10
    // and right 4 leaves 186, centred at 3, so it runs from -90 to 96.
    inputArea->transform->posX = (left - right) / 2.0f;
    // Centred on its own size, not the box's, so the zone is the area the margins leave.
    inputArea->transform->hotX = inputArea->a / 2.0f;
    inputArea->transform->hotY = inputArea->b / 2.0f;
    // The left and right text positions depend on the area's width, so they are worked out again.
    SetAlignment(alignment);
}

KSGuiPair* KC_GUI_LINEBOX::Update() {
    if (focused && !wasFocused_) {
        // However the focus came (click, the tree, keeps focus), the caret shows at once.
        blinkCountdown = blinkTime;
        caretVisible = true;
    }
    wasFocused_ = focused;
    if (focused) {
        // The caret flips on the first update that finds the countdown used up, not on the one
        // that uses it up.
        if (blinkCountdown > 0.0f) {
            blinkCountdown -= gFrameDelta;
        } else {
            blinkCountdown = blinkTime;
            caretVisible = !caretVisible;
        }
    } else {
        caretVisible = false;
    }
    return nullptr;
}

bool KC_GUI_LINEBOX::Insert(wchar_t c, int code) {
    if (c == 0 || c == kTab) return false;
    if (text.size() >= size_t(maxLength)) return false;
    const int width = font->LineWidth(text);
    if (width >= maxPixelWidth) return false;
    if (code >= 8 && code <= 46 && KCInput::IsSpecialKey(code)) return false;
    if (forbidden.find(c) != std::wstring::npos) return false;
    // Room for two advances of the character must stay before the right edge.
    const double needed = double(width) + 2.0 * (double(font->Advance(int(c))) + letterSpacing);
    // With a text 80 wide, an advance of 9 and a spacing of 1, 100 pixels are needed: an area of
    // 100 refuses the character and one of 101 takes it.
    if (!(double(AreaWidth()) > needed)) return false;
    // `caret` is a public field, so it is checked before it becomes an insert position.
    if (caret < 0 || size_t(caret) > text.size()) return false;
    text.insert(size_t(caret), 1, c);
    ++caret;
    return true;
}

KSGuiPair* KC_GUI_LINEBOX::OnMouseDown() {
    pair.event = GE_NONE;
    if (inputArea == nullptr || font == nullptr || gInput == nullptr) return nullptr;
    const int code = gInput->pressCode;
    // With noClickFocus set, a left press leaves the focus alone and goes on to the key handling
    // below.
    if (code == kLeftButton && !noClickFocus) {
        focused = inputArea->Contains(mouseX, mouseY);
        if (focused) pair.event = GE_PRESS;
        return Raised();
    }
    if (!focused) return nullptr;
    // Any press restarts the blink, so the caret stays visible while the user types or moves it.
    if (code != 0) {
        blinkCountdown = blinkTime;
        caretVisible = true;
    }
    switch (code) {
        case kBackspace:
            // The caret follows the erased character: "abc" with the caret at 2 becomes "ac" with
            // the caret at 1.
            if (caret > 0) {
                text.erase(size_t(caret - 1), 1);
                --caret;
            }
            break;
        case kLeft:
            if (caret > 0) --caret;
            break;
        case kRight:
            if (size_t(caret) != text.size()) ++caret;
            break;
        case kDelete:
            if (size_t(caret) < text.size()) text.erase(size_t(caret), 1);
            break;
        default: {
            // A dead key before a letter it does not combine with types both at once.
            bool any = false;
            // Insert stands before `|| any` so that it runs for each character; the other way
            // round, the first success would skip the rest.
            for (const wchar_t* c = gInput->typed; *c != 0; ++c) any = Insert(*c, code) || any;
            if (any) pair.event = GE_CHANGED;
            break;
        }
    }
    return Raised();
}

KSGuiPair* KC_GUI_LINEBOX::OnMouseMove() {
    pair.event = GE_NONE;
    if (keepsFocus) {
        focused = true;
        pair.event = GE_KEEP_FOCUS;
    }
    return Raised();
}

void KC_GUI_LINEBOX::Draw() {
    DrawGuiQuad(boxQuad);
    if (font == nullptr) return;
    // A colour set after creation (the edit-box dialog's error colour) shows too.
    const uint32_t alphaTop = uint32_t(AlphaByte(alpha)) << 24;
    font->quad->SetColor((textColor & 0x00FFFFFFu) | alphaTop);
    KS_TRANSFORM3* quadTransform = font->quad->transform;
    // The font's quad is hung on the text transform just for this draw; its parent and the font's
    // alignment are put back at the end.
    quadTransform->parent = &textTransform;
    const int savedAlignment = font->alignment;
    font->alignment = alignment;

    const double ox = font->AlignOffsetX(text.c_str());
    // The bottom margin shifts the glyphs by whole pixels: 4.7 gives y -4.
    const int y = Pixels(-std::trunc(double(marginBottom)));
    double pen = 0.0;
    for (size_t i = 0; i < text.size(); ++i) {
        // The caret is drawn 2 pixels before the pen and does not advance it, so the letters keep
        // their places as it blinks.
        if (i == size_t(caret) && caretVisible) font->DrawGlyph(kCaret, Pixels(ox + pen - 2.0), y);
        pen += double(font->DrawGlyph(int(text[i]), Pixels(ox + pen), y)) + double(font->letterSpacing);
    }
    // The loop stops before the end position, so a caret after the last character, or in an empty
    // text, is drawn here.
    if (size_t(caret) == text.size() && caretVisible) font->DrawGlyph(kCaret, Pixels(ox + pen - 2.0), y);

    font->alignment = savedAlignment;
    quadTransform->parent = nullptr;
}

void KC_GUI_LINEBOX::CreateVisuals(KSTextureRecord* boxTexture, KSTextureRecord* fontTexture) {
    created = true;
    pugi::xml_document* document = GetXmlResource(fontName);
    // Without the document the font is made from an empty node, so `font` is non-null once
    // `created` is set, as LoadResources needs.
    const pugi::xml_node element = document != nullptr ? document->child("font") : pugi::xml_node();
    font = new KCGuiFont(element, fontTexture);
    ownsFont = true;
    font->quad->SetColor(textColor);
    font->letterSpacing = letterSpacing;

    boxQuad = new KC_QUAD(boxTexture, transform);
    boxQuad->SetHotSpot(0.0f, 0.0f, HS_MID);

    inputArea = new KSHitZone();
    inputArea->kind = HZ_RECTANGLE;
    inputArea->a = boxQuad->QuadWidth();
    inputArea->b = boxQuad->QuadHeight();
    inputArea->transform = new KS_TRANSFORM3();
    CopyTransform(*inputArea->transform, *transform);
    inputArea->transform->parent = transform;

    textTransform.parent = inputArea->transform;
    textTransform.posX = float(font->textInset / 2) - inputArea->a / 2.0f;
    textTransform.posY = 0.0f;
    textTransform.posZ = 0.0f;
    alignment = 3;
    SetInputArea(marginLeft, marginTop, marginRight, marginBottom);

    // What the XML gave before the font existed.
    if (pendingAlignment_ >= 0) SetAlignment(pendingAlignment_);
    pendingAlignment_ = -1;
    // The text comes after the margins, because SetText measures it against the final width of the
    // input area.
    if (pendingText_) SetText(*pendingText_);
    pendingText_.reset();

    if (document != nullptr) ReleaseXml(document);
}

void KC_GUI_LINEBOX::LoadResources() {
    if (created) {
        ReacquireQuadTexture(boxQuad, boxTextureName);
        ReacquireQuadTexture(font->quad, fontTextureName);
    } else {
        CreateVisuals(AcquireGuiTexture(boxTextureName), AcquireGuiTexture(fontTextureName));
    }
    // This comes last so that quads just made or given a texture again show the widget's present
    // alpha.
    ApplyAlpha(alpha);
}

void KC_GUI_LINEBOX::ReleaseResources() {
    if (font != nullptr) ReleaseQuadTexture(font->quad);
    ReleaseQuadTexture(boxQuad);
}

void KC_GUI_LINEBOX::ApplyAlpha(float value) {
    ApplyQuadAlpha(boxQuad, value);
    if (font != nullptr) ApplyQuadAlpha(font->quad, value);
}

}  // namespace KAV
