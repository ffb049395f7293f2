/*
 * Lets the player open an offer wall and claim finished offers. AddPending queues the network of
 * each offer, OnShowBegin sets the widgets from the queue and the wall's presence, and OnClick
 * opens the wall or claims one offer, then closes the window.
 */
#include "game/screens/WindowOfferwall.h"

#include <string>

#include "engine/data/AdNetworks.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/windows/WindowManager.h"

using namespace KAV;

namespace {

// The values serve both as widget ids in the layout and as click ids.
enum OfferwallId : int { OFFERWALL_OPEN = 2, OFFERWALL_CLAIM = 3, OFFERWALL_NONE = 4 };

}  // namespace

gcWindow_Offerwall::gcWindow_Offerwall() : ads(&GetAdManager()) {}

void gcWindow_Offerwall::OnShowBegin() {
    if (gui == nullptr || gui->root == nullptr) return;
    const bool wall = ads->GetWrapper(AD_SPONSORPAY) != nullptr;
    if (KC_GUI_OBJECT* open = gui->root->FindChildById(OFFERWALL_OPEN)) open->SetEnabled(wall);
    if (KC_GUI_OBJECT* claim = gui->root->FindChildById(OFFERWALL_CLAIM)) claim->SetEnabled(!pending.empty());
    // The note for a player with nothing to open and nothing to claim.
    if (KC_GUI_OBJECT* none = gui->root->FindChildById(OFFERWALL_NONE)) none->SetVisible(!wall && pending.empty());
}

void gcWindow_Offerwall::AddPending(int network) {
    // The queue grows even when no gui is loaded; OnShowBegin reads it later. A network may be
    // queued more than once.
    pending.push_back(network);
    if (gui == nullptr || gui->root == nullptr) return;
    if (KC_GUI_OBJECT* claim = gui->root->FindChildById(OFFERWALL_CLAIM)) claim->SetEnabled(true);
    if (KC_GUI_OBJECT* none = gui->root->FindChildById(OFFERWALL_NONE)) none->SetVisible(false);
}

void gcWindow_Offerwall::OnClick(int id) {
    if (id == OFFERWALL_OPEN) {
        if (KIAdWrapper* wall = ads->GetWrapper(AD_SPONSORPAY)) wall->ShowOfferwall();
    } else if (id == OFFERWALL_CLAIM && !pending.empty()) {
        // Takes the newest offer first: from a queue of 1, 2 it claims 2 and leaves 1 for the next
        // visit.
        if (KIAdWrapper* network = ads->GetWrapper(pending.back())) network->ClaimOffer(std::string());
        pending.pop_back();
    }
    // Reached for every id, so a click on any other widget simply closes the window.
    if (manager != nullptr) {
        if (KCWindow* self = manager->FindWindow(name)) self->Hide();
    }
}
