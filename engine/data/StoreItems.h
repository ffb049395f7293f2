#pragma once
// The store catalogue: what can be bought, for how many coins or through which in-app
// product, and what it gives; items of one name are the tiers of that item.
#include <string>
#include <vector>

#include "engine/objects/PropertyMap.h"

namespace pugi {
class xml_node;
}

namespace KAV {

class KCStoreItem : public KCPropertyMap {
public:
    // "name", "price", "annotation", "image", "inapp" (from "InAppKey") and "value" as
    // texts (empty when absent), "endless" as a bool (first letter 1, t, T, y or Y); every child "item" a nested item,
    // down to kMaxTierDepth levels below the catalogue (deeper ones are left out).
    explicit KCStoreItem(const pugi::xml_node& element);
    ~KCStoreItem() override;
    KCStoreItem(const KCStoreItem&) = delete;
    KCStoreItem& operator=(const KCStoreItem&) = delete;

    // "value" as int: the amount the item gives, for a tier the count it reaches.
    int GetValue() const { return GetInt("value"); }
    bool IsEndless() const { return GetBool("endless"); }

    const std::vector<KCStoreItem*>& Items() const { return items_; }

    // Reading, searching and freeing go down the tiers one call per level: a file's depth
    // must not decide the stack's.
    static constexpr int kMaxTierDepth = 64;

private:
    friend class KCStoreItems;
    // depth: levels below the catalogue, 1 for a top item; *cut is set when tiers were left out.
    KCStoreItem(const pugi::xml_node& element, int depth, bool* cut);

    std::vector<KCStoreItem*> items_;  // owned, document order
};

class KCStoreItems {
public:
    KCStoreItems() = default;
    ~KCStoreItems();
    KCStoreItems(const KCStoreItems&) = delete;
    KCStoreItems& operator=(const KCStoreItems&) = delete;

    // Appends one item per "item" child of the store's root element; false for a null one.
    // Tiers nested deeper than KCStoreItem::kMaxTierDepth are left out, with a line on
    // standard error.
    bool LoadXml(const pugi::xml_node& root);
    // The first item, depth first (an item before its nested ones), of exactly that name
    // that is endless or gives more than the amount: the next tier for a player who owns
    // the amount. Null when none.
    KCStoreItem* FindItem(const std::string& name, int amount) const;

    const std::vector<KCStoreItem*>& Items() const { return items_; }

private:
    std::vector<KCStoreItem*> items_;  // owned, document order
};

}  // namespace KAV
