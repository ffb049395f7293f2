#include "engine/data/StoreItems.h"

#include <pugixml.hpp>

namespace KAV {

namespace {

void ReadItems(const pugi::xml_node& parent, std::vector<KCStoreItem*>& items) {
    for (pugi::xml_node child = parent.child("item"); child; child = child.next_sibling("item"))
        items.push_back(new KCStoreItem(child));
}

KCStoreItem* FindIn(const std::vector<KCStoreItem*>& items, const std::string& name, int amount) {
    for (KCStoreItem* item : items) {
        if (item->GetString("name") == name && (item->IsEndless() || item->GetValue() > amount)) return item;
        if (KCStoreItem* nested = FindIn(item->Items(), name, amount)) return nested;
    }
    return nullptr;
}

}  // namespace

KCStoreItem::KCStoreItem(const pugi::xml_node& element) {
    Set("name", element.attribute("name").value());
    Set("price", element.attribute("price").value());
    Set("annotation", element.attribute("annotation").value());
    Set("image", element.attribute("image").value());
    Set("inapp", element.attribute("InAppKey").value());
    Set("value", element.attribute("value").value());
    Set("endless", element.attribute("endless").as_bool());
    ReadItems(element, items_);
}

KCStoreItem::~KCStoreItem() {
    for (KCStoreItem* item : items_) delete item;
}

KCStoreItems::~KCStoreItems() {
    for (KCStoreItem* item : items_) delete item;
}

bool KCStoreItems::LoadXml(const pugi::xml_node& root) {
    if (!root) return false;
    ReadItems(root, items_);
    return true;
}

KCStoreItem* KCStoreItems::FindItem(const std::string& name, int amount) const {
    return FindIn(items_, name, amount);
}

}  // namespace KAV
