/*
 * Shows a picture or animation by handing drawing, size and texture work to an owned animation.
 * The chosen colour is kept in the widget, apart from the vertices, and loading or swapping a
 * texture, setting a colour and fading each write it to the vertices again.
 */
#include "engine/gui/Image.h"

#include <pugixml.hpp>

#include "engine/gui/WidgetConventions.h"
#include "engine/render/Animation.h"
#include "engine/runtime/TextConvert.h"

namespace KAV {


KC_GUI_IMAGE::KC_GUI_IMAGE(const pugi::xml_node& element)
    : KC_GUI_OBJECT(ReadInt(element.attribute("ID").value())), animation(new G_ANIMATION()) {
    kind = GK_IMAGE;
    animation->Reset();
    animation->SetTransform(transform);
    animation->LoadXml(element);
    if (const pugi::xml_attribute hotSpot = element.attribute("HOT_SPOT"))
        animation->SetHotSpotCode(HotSpotFromName(hotSpot.value()));
    // The element's own "COLOR", when it has one, is the starting colour.
    if (animation->vertices != nullptr) color = ColorFromARGB(animation->vertices[0].color);
}

KC_GUI_IMAGE::~KC_GUI_IMAGE() { delete animation; }

void KC_GUI_IMAGE::SetFile(const std::string& textureName) {
    animation->SetTextureName(textureName);
    // A new texture comes with white vertices.
    ApplyColor(alpha);
}

void KC_GUI_IMAGE::SetColor(const KS_COLORf& value) {
    color = value;
    ApplyColor(alpha);
}

void KC_GUI_IMAGE::ApplyColor(float fade) {
    // Without vertices there is nothing to paint; `color` still holds the value for LoadResources
    // to apply later.
    if (animation->vertices == nullptr) return;
    KS_COLORf shown = color;
    // The stored colour is left alone, so fades do not pile up: alpha 0.8 at fade 0.5 shows 0.4,
    // and fade 1 brings 0.8 back.
    shown.a = color.a * fade;
    const uint32_t argb = ColorToARGB(shown);
    for (int i = 0; i < animation->vertexCount; ++i) animation->vertices[i].color = argb;
}

KSGuiPair* KC_GUI_IMAGE::Update() {
    animation->Update();
    return nullptr;
}

void KC_GUI_IMAGE::Draw() { animation->Draw(); }

float KC_GUI_IMAGE::GetWidth() { return animation->width; }
float KC_GUI_IMAGE::GetHeight() { return animation->height; }
KSTextureRecord* KC_GUI_IMAGE::GetTexture() { return animation->texture; }

void KC_GUI_IMAGE::LoadResources() {
    animation->AcquireTexture();
    ApplyColor(alpha);
}

void KC_GUI_IMAGE::ReleaseResources() { animation->ReleaseTexture(); }

void KC_GUI_IMAGE::ApplyAlpha(float value) { ApplyColor(value); }

}  // namespace KAV
