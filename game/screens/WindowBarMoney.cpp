/*
 * Shows money and stars in two labels, each by its own route. Both are read when a show begins;
 * after that, money follows the property-changed message from the bus, while stars wait for the
 * next show. The constructor subscribes before any gui is loaded, so a message can arrive while
 * the labels are still null.
 */
#include "game/screens/WindowBarMoney.h"

#include "engine/data/PackManager.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/Label.h"
#include "engine/objects/MessageIds.h"
#include "engine/objects/PropertyMap.h"
#include "engine/runtime/TextConvert.h"
#include "game/app/Config.h"
#include "game/app/GamePlayer.h"
#include "game/screens/ScreenKit.h"

using namespace KAV;

gcWindow_BarMoney::gcWindow_BarMoney() {
    // The lambda captures nothing, and the plus turns it into a plain function pointer; the object
    // travels as `user` and is cast back to the same type.
    AddHandler(MSG_PLAYER_PROPERTY_CHANGED, this, +[](void* user, const std::string& name, const KCProperty* property) {
        static_cast<gcWindow_BarMoney*>(user)->OnPropertyChanged(name, property);
    });
    if (gcContext* context = ScreenContext()) context->bus.AddListener(this);
}

// Leaving the bus is the listener's own: a bus that went first has let it go already.
gcWindow_BarMoney::~gcWindow_BarMoney() = default;

void gcWindow_BarMoney::OnGuiLoaded(const pugi::xml_node&) {
    // Reset first, so a reload whose gui lacks a label leaves null and not a pointer into the
    // former gui.
    moneyLabel = nullptr;
    starsLabel = nullptr;
    if (gui == nullptr || gui->root == nullptr) return;
    KC_GUI_OBJECT* money = gui->root->FindChildById(2);
    KC_GUI_OBJECT* stars = gui->root->FindChildById(1);
    if (money != nullptr && money->kind == GK_WLABEL) moneyLabel = static_cast<KC_GUI_WLABEL*>(money);
    if (stars != nullptr && stars->kind == GK_WLABEL) starsLabel = static_cast<KC_GUI_WLABEL*>(stars);
}

void gcWindow_BarMoney::OnShowBegin() {
    gcContext* context = ScreenContext();
    if (context == nullptr) return;
    if (starsLabel != nullptr) starsLabel->SetText(UIntToString(unsigned(context->packs.GetTotalStars())));
    const gcPlayer* player = ScreenPlayer();
    if (player != nullptr && moneyLabel != nullptr) moneyLabel->SetText(player->statistic.Get("money").text);
}

void gcWindow_BarMoney::OnPropertyChanged(const std::string& name, const KCProperty* property) {
    // Messages about other properties arrive here as well and are ignored by name.
    if (name != "money" || moneyLabel == nullptr || property == nullptr) return;
    moneyLabel->SetText(property->text);
}
