#pragma once
// A paged grid of cells: cols x rows cells a page, pages side by side at the turn
// offset, turned by code, by a page-number widget or by dragging (KCSlideEffect).
#include <deque>
#include <string>

#include "engine/data/SlideEffect.h"
#include "engine/objects/Base.h"
#include "engine/objects/PropertyMap.h"
#include "engine/runtime/Transform.h"

namespace pugi {
class xml_node;
}

namespace KAV {

class KCGuiLayers;
class KCGUI_PageNumber;
class KCStringTable;
class KCPagesItem;

// The grid's owner: makes the cells and hears about clicks and pages.
class KIPagesDelegate {
public:
    // Null skips the node.
    virtual KCPagesItem* CreateItem(const pugi::xml_node& node, int index) = 0;
    virtual void OnItemClicked(KCPagesItem* item) {}
    virtual void OnSlideStarted() {}
    virtual void OnPageChanged(int page) {}

protected:
    ~KIPagesDelegate() = default;  // not deleted through the interface
};

// One cell: a size, properties and an optional widget tree placed by its transform.
class KCPagesItem : public KC_BASE {
public:
    KCPagesItem();
    // "size", "GUI" (labels localised when a table is given) and "property".
    KCPagesItem(const pugi::xml_node& node, int index, const KCStringTable* table);
    ~KCPagesItem() override;
    // A copy would share the widget tree and free it twice.
    KCPagesItem(const KCPagesItem&) = delete;
    KCPagesItem& operator=(const KCPagesItem&) = delete;

    int OnMessage(int msg, float a, float b, float c, void* data) override;
    virtual void Unload() {}
    virtual const KCProperty& GetProperty(const std::string& key);
    virtual const KCProperty& GetProperty(const std::string& key) const;
    virtual void LoadResources();
    virtual void ReleaseResources();
    virtual void Draw();
    virtual void Update() {}
    // -109 when a widget took the release or the pointer is inside the cell.
    virtual int HitTest(int button);
    virtual int OnMouseDown(int button);
    virtual int OnMouseMove();
    virtual void Refresh() {}

    // The cell's fields read from the node (size, GUI, properties).
    void ReadCell(const pugi::xml_node& node, const KCStringTable* table);
    // The widget of that id and its subtree shown or hidden; false when absent.
    bool SetGuiChildVisible(int widgetId, bool visible);

    int width = 0;
    int height = 0;
    KCPropertyMap properties;
    KCGuiLayers* gui = nullptr;  // owned; null without a "GUI" child
    KS_TRANSFORM3 transform;     // its parent is the grid's transform
};

class KCPages : public KC_BASE, public KCSlideEffectDelegate {
public:
    KCPages();
    ~KCPages() override;
    KCPages(const KCPages&) = delete;
    KCPages& operator=(const KCPages&) = delete;

    // 1 Update, 2 Draw, 47/48/49 input (button in the data as an int), 50/51 resources.
    int OnMessage(int msg, float a, float b, float c, void* data) override;
    virtual void Draw();
    virtual int Update();
    virtual int OnMouseUp(int button);
    virtual int OnMouseDown(int button);
    virtual int OnMouseMove();
    virtual void ReadXml(const pugi::xml_node& root, const KCStringTable* table);
    // The fatal load report when the resource is missing or no XML.
    virtual void LoadXmlFile(const std::string& name);
    virtual void Refresh();
    virtual void LoadResources();
    virtual void ReleaseResources();
    virtual bool NextPage();
    virtual bool PreviousPage();
    // The grid's home; the current page stays shown (turned back to the first, and told,
    // only when there is no such page).
    virtual void SetPosition(float x, float y);
    virtual KCPagesItem* CreateItem(const pugi::xml_node& node, int index) { return nullptr; }
    virtual void OnItemClicked(KCPagesItem* item) {}

    void OnSlideStarted() override;
    void OnPageChanged(int page) override;

    // Binds the widget (null unbinds): it shows this grid's pages and turns them. A
    // widget is bound to one grid at a time; a bound widget that is deleted unbinds itself.
    void SetPageNumberWidget(KCGUI_PageNumber* widget);
    static void GoToWidgetPage(uintptr_t user);
    static void ForgetWidget(uintptr_t user);
    bool GoToPage(int page);
    // Takes the cell out without deleting it; false when absent.
    bool RemoveItem(KCPagesItem* item);
    // Appends a cell (owned) under the grid's transform.
    void AddItem(KCPagesItem* item);
    void SetColsRows(int newCols, int newRows);
    void UpdatePageCount();
    void RebuildVisible();
    void Layout();

    // While locked (a window moving), no input reaches cells or the effect and only the
    // current page is attached.
    void SetInputLocked(bool locked);
    void SetSlideEnabled(bool enabled) { effect.enabled = enabled ? 1 : 0; }

    int turnType = SLIDE_HORIZONTAL;
    float turnSpeed = 0.0f;
    float turnTime = 0.0f;
    KS_VECTOR2 turnOffset;
    KS_TRANSFORM3 transform;
    int currentPage = 0;
    int cols = 0, rows = 0;
    int intervalX = 0, intervalY = 0;
    int gridWidth = 0, gridHeight = 0;
    int itemsPerPage = 0;
    int pageCount = 0;
    std::deque<KCPagesItem*> items;  // owned, XML order
    KCSlideEffect effect;
    KCGuiLayers* gui = nullptr;  // owned; its root holds the visible cells' roots, not owned
    KCGUI_PageNumber* pageNumber = nullptr;  // not owned
    KIPagesDelegate* delegate = nullptr;     // not owned
    bool onePageOnly = false;
    bool widgetJumps = true;  // "allows sliding": the page-number widget may turn pages
    bool touch = false;       // a touch edition; desktops never drag-slide
    bool inputLocked = false;

protected:
    // Lets a subclass (a pack) make the cells no one else makes.
    virtual KCPagesItem* CreateFallbackItem(const pugi::xml_node& node, int index, const KCStringTable* table);

private:
    // The first and end index of the current page's cells.
    void CurrentRange(size_t& first, size_t& end) const;
};

}  // namespace KAV
