/*
 * Provides what the board's controls have in common: flags, placement, background, text commands
 * and event passing, together with the XML readers they use. LoadBackground sets up the picture
 * and the transform, while textures are acquired in LoadResources; resourcesLoaded links the two,
 * so either may come first. A level start from the bus runs the control's own hook and then lifts
 * its block. Unreadable XML values leave a field as it was or give a default instead of failing
 * the load.
 */
#include "game/gameplay/Control.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/objects/MessageIds.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/TextConvert.h"
#include "engine/sound/SoundLibrary.h"
#include "game/gameplay/GameplayResource.h"
#include "game/gameplay/GameplayServices.h"
#include "game/gameplay/WholeNumbers.h"

gcControl_Base::gcControl_Base(const std::string& name) : name(name) {
    AddHandler(KAV::MSG_LEVEL_STARTED, this, &gcControl_Base::HandleLevelStarted);
    // A missing bus is tolerated: the control is still made, just not joined here.
    if (KAV::KCMessageBus* bus = GameplayServices().bus) bus->AddListener(this);
}

gcControl_Base::~gcControl_Base() { delete background; }

void gcControl_Base::HandleLevelStarted(void* control) {
    auto* self = static_cast<gcControl_Base*>(control);
    // The hook runs first, so a block it sets does not last. Both calls are virtual and reach the
    // derived control.
    self->OnLevelStarted();
    self->SetBlocked(false);
}

void gcControl_Base::SetBlocked(bool value) { blocked = value; }

void gcControl_Base::Draw() {
    if (background != nullptr) background->Draw();
}

int gcControl_Base::Update() { return 0; }
int gcControl_Base::MouseMove() { return 0; }
int gcControl_Base::ButtonUp(int) { return 0; }
int gcControl_Base::MouseDown(int) { return 0; }

void gcControl_Base::Relayout() {
    // Replaces any pixel position: auto_x 0.5 on a screen 1280 wide gives posX 640.
    transform.posX = transform.auto_x * float(KAV::gScreenWidth);
    transform.posY = transform.auto_y * float(KAV::gScreenHeight);
}

void gcControl_Base::LoadResources() {
    // Keeps a repeated call from acquiring the texture twice for one release.
    if (resourcesLoaded) return;
    if (background != nullptr) background->AcquireTexture();
    resourcesLoaded = true;
}

void gcControl_Base::ReleaseResources() {
    if (background != nullptr) background->ReleaseTexture();
    resourcesLoaded = false;
}

void gcControl_Base::OnCommand(const std::vector<std::string>& words) {
    // The words are name, verb and value, as in "hint::visible::1". Further words and unknown
    // verbs are ignored.
    if (words.size() < 3 || words[0] != name) return;
    if (words[1] == "is_block") {
        // Goes through the virtual setter so that an override sees the change; visible has no
        // setter and is written directly.
        SetBlocked(KAV::StringToBool(words[2]));
    } else if (words[1] == "visible") {
        visible = KAV::StringToBool(words[2]);
    }
}

void gcControl_Base::ExecuteCommand(const std::string& text) { OnCommand(KAV::SplitStringBy(text, "::")); }

void gcControl_Base::OnLevelStarted() {}

void gcControl_Base::AddDelegate(gcControl_Delegate* delegate) {
    if (delegate == nullptr) return;
    // A delegate listed twice would be told of each event twice.
    if (std::find(delegates.begin(), delegates.end(), delegate) != delegates.end()) return;
    delegates.push_back(delegate);
}

void gcControl_Base::SendEvent(int id) {
    // A copy: a delegate may add another while it is told.
    const std::vector<gcControl_Delegate*> told = delegates;
    for (gcControl_Delegate* delegate : told) delegate->OnControlEvent(id);
}

pugi::xml_document* gcControl_Base::AcquireControlXml(const std::string& key) {
    return AcquireGameplayResource(key);
}

void gcControl_Base::ReleaseControlXml(pugi::xml_document* document) { KAV::ReleaseXml(document); }

void gcControl_Base::LoadBackground(const pugi::xml_node& root) {
    // Cleared as well as deleted, so a root without "background" leaves the control with none and
    // not with a dangling pointer.
    delete background;
    background = nullptr;
    if (const pugi::xml_node node = root.child("background")) {
        background = new KAV::G_SPRITE(node);
        // Points into this control, so the sprite moves with it.
        background->transform->parent = &transform;
        // Loaded already: the new picture comes in now, as the old one did.
        if (resourcesLoaded) background->AcquireTexture();
    }
    if (const pugi::xml_node node = root.child("TRANSFORM")) gcControlXml::ReadTransform(node, transform);
}

namespace gcControlXml {

namespace {

// Writes to out only on success, which lets callers keep the earlier value. The negated comparison
// also turns away NaN, which compares false with everything.
bool ReadFinite(const std::string& text, float& out) {
    float value = 0.0f;
    // The reader clamps an overflow to the largest float: that is no reading either.
    if (!gcWholeNumbers::ReadFloat(text, value) || !(std::fabs(value) < std::numeric_limits<float>::max()))
        return false;
    out = value;
    return true;
}

}  // namespace

void ReadTransform(const pugi::xml_node& node, KAV::KS_TRANSFORM3_AUTO& transform) {
    float* fields[] = {&transform.posX,   &transform.posY,   &transform.posZ,   &transform.hotX,
                       &transform.hotY,   &transform.hotZ,   &transform.rotX,   &transform.rotY,
                       &transform.rotZ,   &transform.scaleX, &transform.scaleY, &transform.scaleZ};
    const std::vector<std::string> pieces = gcWholeNumbers::Pieces(node.child_value());
    // Pieces beyond the twelve fields are dropped.
    const size_t count = std::min(pieces.size(), std::size(fields));
    // A piece that can't be read still uses up its place: 10, x, 5 sets posX to 10 and posZ to 5
    // and keeps posY.
    for (size_t i = 0; i < count; ++i) ReadFinite(pieces[i], *fields[i]);
    // Comes after the text, so a readable fraction overrides the pixel position given there.
    if (ReadFinite(node.attribute("auto_x").value(), transform.auto_x))
        transform.posX = float(KAV::gScreenWidth) * transform.auto_x;
    if (ReadFinite(node.attribute("auto_y").value(), transform.auto_y))
        transform.posY = float(KAV::gScreenHeight) * transform.auto_y;
}

float ReadSeconds(const pugi::xml_node& node, const char* name, float fallback) {
    float value = fallback;
    // A negative number has already been written to value here, hence the return of fallback
    // itself. Zero is accepted.
    if (!ReadFinite(node.attribute(name).value(), value) || value < 0.0f) return fallback;
    return value;
}

uint32_t ReadColor(const pugi::xml_node& node, const char* name) {
    const std::vector<std::string> pieces = gcWholeNumbers::Pieces(node.attribute(name).value());
    if (pieces.size() != 4) return 0xFFFFFFFFu;
    // The first piece ends up in the top byte: 255 0 128 64 becomes 0xFF008040.
    uint32_t argb = 0;
    for (const std::string& piece : pieces) {
        int channel = 0;
        // One bad piece makes the whole colour white, so no half-read colour gets out.
        if (!gcWholeNumbers::ReadInt(piece, channel)) return 0xFFFFFFFFu;
        // Out of range values wrap instead of clamping: 300 becomes 44 and -1 becomes 255.
        argb = (argb << 8) | (uint32_t(unsigned(channel)) & 0xFFu);
    }
    return argb;
}

}  // namespace gcControlXml

void gcControl_Base::PlayClick() {
    if (KAV::KCSoundLibrary* sounds = GameplayServices().sounds) sounds->PlaySound("buttonclick");
}
