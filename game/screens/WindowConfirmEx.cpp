/*
 * Adds one printed line to the stock confirm window. LoadSettings keeps the font's name and an
 * optional colour, OnLoad looks the font up by that name, and Draw prints the line after the base
 * window has drawn, so the settings must be read before OnLoad runs.
 */
#include "game/screens/WindowConfirmEx.h"

#include <pugixml.hpp>

#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/render/Font.h"
#include "engine/render/FontList.h"
#include "engine/runtime/TextForms.h"
#include "engine/runtime/TransformMath.h"
#include "game/app/Config.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ScreenText.h"

using namespace KAV;

void gcWindow_ConfirmEx::LoadSettings(const pugi::xml_node& settings) {
    KCWindow_Confirm::LoadSettings(settings);
    fontName = settings.attribute("font_extra_text").as_string();
    const pugi::xml_attribute color = settings.attribute("extra_text_color");
    // An attribute that is present but empty counts as no colour, and Draw then uses the font's
    // own.
    hasColor = color && *color.value() != 0;
    if (hasColor) extraColor = ColorFromHex(color.value());
}

void gcWindow_ConfirmEx::OnLoad() {
    KCWindow_Confirm::OnLoad();
    gcContext* context = ScreenContext();
    font = context != nullptr && !fontName.empty() ? context->fonts.Find(fontName) : nullptr;
}

void gcWindow_ConfirmEx::Draw() {
    KCWindow_Confirm::Draw();
    if (font == nullptr || extraText.empty()) return;
    const KS_TRANSFORM3 at = GetWorldTransform(*transform);
    // The line fades together with the window's root widget; without a root it prints fully
    // opaque.
    const float alpha = gui != nullptr && gui->root != nullptr ? gui->root->alpha : 1.0f;
    PrintWindowText(*font, hasColor ? extraColor : font->color, HS_MID, at.posX, at.posY, extraText, alpha);
}

KCWindow* CreateWindow_ConfirmEx() { return new gcWindow_ConfirmEx(); }
