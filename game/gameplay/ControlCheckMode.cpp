/*
 * Builds a small widget tree from XML and treats its widget of id 0 as the fill/cross switch. The
 * check box holds the only copy of the tool state; a press, a command or a level start changes it
 * and then sends event 0, upon which listeners can ask IsFillMode.
 */
#include "game/gameplay/ControlCheckMode.h"

#include <pugixml.hpp>

#include "engine/gui/CheckBox.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiReader.h"
#include "engine/runtime/TextConvert.h"

gcControl_CheckMode::gcControl_CheckMode(const KAV::KCStringTable* strings)
    : gcControl_Base("check_mode"), layers(std::make_unique<KAV::KCGuiLayers>()), strings(strings) {}

gcControl_CheckMode::~gcControl_CheckMode() = default;

bool gcControl_CheckMode::Load() {
    // Keeps checkBox pointing into the tree that was built first.
    if (built) return false;
    pugi::xml_document* document = AcquireControlXml("check_mode");
    KAV::FillGuiLayers(layers.get(), document->document_element());
    if (strings != nullptr) KAV::LocalizeGuiLabels(layers->root, *strings);
    // Null when widget 0 is of another type; SetTool, OnLevelStarted and IsFillMode each test for
    // that.
    checkBox = dynamic_cast<KAV::KC_GUI_CHECKBOX_INTERFACE*>(layers->root->FindChildById(0));
    built = true;
    ReleaseControlXml(document);
    return true;
}

void gcControl_CheckMode::Draw() { layers->Draw(); }

int gcControl_CheckMode::Update() {
    layers->root->DispatchUpdate();
    return 0;
}

int gcControl_CheckMode::MouseDown(int) {
    if (blocked) return 0;
    KAV::KSGuiPair* hit = layers->root->DispatchMouseDown();
    // Stored before the id test, so a miss also clears the previous hit.
    layers->lastHit = hit;
    if (hit == nullptr || hit->id != 0) return 0;
    PlayClick();
    SendEvent(0);
    return kHandled;
}

void gcControl_CheckMode::LoadResources() {
    // This control keeps its own flag and does not call the base; ReleaseResources clears it so
    // the tree can be loaded again.
    if (treeLoaded) return;
    layers->LoadResources();
    treeLoaded = true;
}

void gcControl_CheckMode::ReleaseResources() {
    layers->ReleaseResources();
    treeLoaded = false;
}

void gcControl_CheckMode::OnCommand(const std::vector<std::string>& words) {
    // The size is tested first because three words are indexed; a shorter "tool" command goes to
    // the base.
    if (words.size() >= 3 && words[0] == name && words[1] == "tool") {
        SetTool(KAV::StringToBool(words[2]));
        return;
    }
    gcControl_Base::OnCommand(words);
}

void gcControl_CheckMode::ExecuteCommand(const std::string&) {}

void gcControl_CheckMode::OnLevelStarted() {
    if (checkBox != nullptr) checkBox->SetChecked(true, true);
    // Sent even without a check box, unlike in SetTool, so a level start is always announced.
    SendEvent(0);
}

void gcControl_CheckMode::SetTool(bool fill) {
    if (checkBox == nullptr) return;
    checkBox->SetChecked(fill, false);
    SendEvent(0);
}

bool gcControl_CheckMode::IsFillMode() const { return checkBox == nullptr || checkBox->IsChecked(); }
