/*
 * Builds the store's items as a tree from XML and searches it by name and amount. Each item
 * creates its nested items while it is constructed and deletes them with itself, so a pointer from
 * FindItem lasts as long as the catalogue.
 */
#include "engine/data/StoreItems.h"

#include <pugixml.hpp>

#include <cstdio>

namespace KAV {

namespace {

// The comparison is strict: with tiers of 1, 2 and 3 and an amount of 2, the tier of 3 is found.
// Document order decides, not the smallest fitting value, and an item passed over still has its
// nested items searched.
KCStoreItem* FindIn(const std::vector<KCStoreItem*>& items, const std::string& name, int amount) {
    for (KCStoreItem* item : items) {
        if (item->GetString("name") == name && (item->IsEndless() || item->GetValue() > amount)) return item;
        if (KCStoreItem* nested = FindIn(item->Items(), name, amount)) return nested;
    }
    return nullptr;
}

}  // namespace

KCStoreItem::KCStoreItem(const pugi::xml_node& element) : KCStoreItem(element, 1, nullptr) {}

KCStoreItem::KCStoreItem(const pugi::xml_node& element, int depth, bool* cut) {
    Set("name", element.attribute("name").value());
    Set("price", element.attribute("price").value());
    Set("annotation", element.attribute("annotation").value());
    Set("image", element.attribute("image").value());
    Set("inapp", element.attribute("InAppKey").value());
    Set("value", element.attribute("value").value());
    Set("endless", element.attribute("endless").as_bool());
    const pugi::xml_node first = element.child("item");
    // An item at depth 64 is kept but its children are not. The flag is set just when there was a
    // child to lose.
    if (first && depth >= kMaxTierDepth) {
        if (cut != nullptr) *cut = true;
        return;
    }
    for (pugi::xml_node child = first; child; child = child.next_sibling("item"))
        items_.push_back(new KCStoreItem(child, depth + 1, cut));
}

KCStoreItem::~KCStoreItem() {
    for (KCStoreItem* item : items_) delete item;
}

KCStoreItems::~KCStoreItems() {
    for (KCStoreItem* item : items_) delete item;
}

bool KCStoreItems::LoadXml(const pugi::xml_node& root) {
    if (!root) return false;
    bool cut = false;
    for (pugi::xml_node child = root.child("item"); child; child = child.next_sibling("item"))
        items_.push_back(new KCStoreItem(child, 1, &cut));
    if (cut)
        std::fprintf(stderr, "Store: items nested more than %d deep are left out\n", KCStoreItem::kMaxTierDepth);
    return true;
}

KCStoreItem* KCStoreItems::FindItem(const std::string& name, int amount) const {
    return FindIn(items_, name, amount);
}

}  // namespace KAV
