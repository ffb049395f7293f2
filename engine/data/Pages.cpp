/*
 * Reads cells from XML, lays them out as a grid split into pages, and passes updates, drawing and
 * mouse input on to them. A KCPagesItem holds its size, properties, transform and its own GUI
 * tree; KCPages owns the cells and parents their transforms to its own, so moving the grid moves
 * them all. The slide effect works on that grid transform, and OnPageChanged records the page
 * reached. Drawing goes through the grid's own GUI, whose root only borrows the cells' trees, so
 * RebuildVisible has to follow any change of the cells or of the range shown. A page number widget
 * may be linked both ways.
 */
#include "engine/data/Pages.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "engine/data/StringTable.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiReader.h"
#include "engine/gui/PageNumber.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/FatalLoadError.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/TextConvert.h"
#include "engine/runtime/TextForms.h"
#include "engine/runtime/TransformMath.h"

namespace KAV {

namespace {

// The button number travels in the pointer value itself, which is never dereferenced. OnMouseDown
// and OnMouseUp of the grid pack it the same way.
int ButtonOf(void* data) { return int(reinterpret_cast<intptr_t>(data)); }

bool HandledButton(int button) { return button == 1 || button == 2; }

// A position from file values, kept inside what a float holds: a double beyond it has no
// float to become.
float ToPosition(double value) { return float(std::clamp(value, -double(FLT_MAX), double(FLT_MAX))); }

// Two blank-separated ints; missing pieces stay 0.
void ReadIntPair(const char* text, int& first, int& second) {
    // Empty pieces are dropped, so two blanks between the numbers do no harm: "64  48" still gives
    // 64 and 48. With "64" alone the second output is not touched.
    const std::vector<std::string> parts = SplitString(text, ' ');
    std::vector<std::string> numbers;
    for (const std::string& part : parts) {
        if (!part.empty()) numbers.push_back(part);
    }
    if (numbers.size() > 0) first = ReadInt(numbers[0]);
    if (numbers.size() > 1) second = ReadInt(numbers[1]);
}

}  // namespace

// ---- KCPagesItem -------------------------------------------------------------------

KCPagesItem::KCPagesItem() { index = -1; }

KCPagesItem::KCPagesItem(const pugi::xml_node& node, int cellIndex, const KCStringTable* table) {
    index = cellIndex;
    ReadCell(node, table);
}

KCPagesItem::~KCPagesItem() {
    if (gui) gui->Delete();
}

// Each part is read only if the node has it, so a cell without a "size", "GUI" or "property" keeps
// what it had.
void KCPagesItem::ReadCell(const pugi::xml_node& node, const KCStringTable* table) {
    if (pugi::xml_attribute size = node.attribute("size")) ReadIntPair(size.value(), width, height);
    if (pugi::xml_node guiNode = node.child("GUI")) {
        // The cell owns its tree, so an earlier one is deleted before the pointer is replaced.
        if (gui) gui->Delete();
        gui = new KCGuiLayers();
        FillGuiLayers(gui, guiNode);
        if (table) LocalizeGuiLabels(gui->root, *table);
        // Ties the tree to the cell: whatever moves the cell's transform, such as Layout, moves
        // its widgets too.
        if (gui->root->transform) gui->root->transform->parent = &transform;
    }
    if (pugi::xml_node property = node.child("property")) properties.LoadXml(property);
}

// The reply carries meaning for the grid: mouse replies are compared with BM_REPLY_STOP, and the
// width and height are the reply itself. Unknown messages answer 0.
int KCPagesItem::OnMessage(int msg, float a, float b, float, void* data) {
    switch (msg) {
        case BM_UPDATE: Update(); return 0;
        case BM_DRAW: Draw(); return 0;
        case BM_SET_POSITION:
            transform.posX = a;
            transform.posY = b;
            transform.posZ = 0.0f;
            return 1;
        case BM_GET_WIDTH: return width;
        case BM_GET_HEIGHT: return height;
        case BM_SET_PARENT_TRANSFORM: transform.parent = static_cast<KS_TRANSFORM3*>(data); return 0;
        case BM_MOUSE_DOWN: return OnMouseDown(ButtonOf(data));
        case BM_MOUSE_UP: return HitTest(ButtonOf(data));
        case BM_MOUSE_MOVE: return OnMouseMove();
        case BM_LOAD_RESOURCES: LoadResources(); return 1;
        case BM_RELEASE_RESOURCES: ReleaseResources(); return 1;
        case BM_REFRESH: Refresh(); return 1;
        default: return 0;
    }
}

const KCProperty& KCPagesItem::GetProperty(const std::string& key) { return properties.Get(key); }

const KCProperty& KCPagesItem::GetProperty(const std::string& key) const { return properties.Get(key); }

void KCPagesItem::LoadResources() {
    if (gui) gui->LoadResources();
}

void KCPagesItem::ReleaseResources() {
    if (gui) gui->ReleaseResources();
}

void KCPagesItem::Draw() {
    if (gui) gui->Draw();
}

// Decides whether a release is a click on this cell. The widgets inside get it first, and if none
// takes it the cell's rectangle, centred on its world position, is tested. A cell without a GUI is
// never hit.
int KCPagesItem::HitTest(int) {
    if (!gui) return 0;
    if (gui->root->DispatchMouseUp()) return BM_REPLY_STOP;
    if (!gMousePosition) return 0;
    const KS_TRANSFORM3 world = GetWorldTransform(transform);
    // Whole pixels as an int cast would give them, but in doubles: a cell laid out from
    // a file may stand beyond what an int holds.
    const double left = std::trunc(double(world.posX)) - double(width / 2);
    const double top = std::trunc(double(world.posY)) - double(height / 2);
    const double x = gMousePosition->x;
    const double y = gMousePosition->y;
    // Both edges count as inside. With a world x of 100.7 and a width of 51, left is 100 - 25 = 75
    // and the cell takes x from 75 to 126.
    const bool inside = left <= x && x <= left + width && top <= y && y <= top + height;
    return inside ? BM_REPLY_STOP : 0;
}

// Answers 0 whatever the widgets did, so the grid goes on to offer the press to the remaining
// cells of the page. OnMouseMove does the same.
int KCPagesItem::OnMouseDown(int) {
    if (gui) gui->root->DispatchMouseDown();
    return 0;
}

int KCPagesItem::OnMouseMove() {
    if (gui) gui->root->DispatchMouseMove();
    return 0;
}

// False means the cell has no GUI or no widget with that id; otherwise the widget is switched and
// the answer is true, even if it already had that state.
bool KCPagesItem::SetGuiChildVisible(int widgetId, bool visible) {
    if (!gui) return false;
    KC_GUI_OBJECT* widget = gui->root->FindChildById(widgetId);
    if (!widget) return false;
    widget->SetVisible(visible);
    return true;
}

// ---- KCPages -----------------------------------------------------------------------

KCPages::KCPages() {
    // Until XML says otherwise, one page turn is a whole screen in either direction.
    turnOffset = {float(gScreenWidth), float(gScreenHeight)};
    gui = new KCGuiLayers();
    // The effect moves the grid's own transform and no single cell, since the cells follow through
    // their parent link.
    effect.target = &transform;
    effect.delegate = this;
    effect.pageStep = turnOffset;
    effect.SetHome(transform);
}

KCPages::~KCPages() {
    SetPageNumberWidget(nullptr);  // its arrows must not reach a grid that is gone
    // The cells' trees are their own: take them off the root before it goes.
    gui->root->children.clear();
    gui->Delete();
    for (KCPagesItem* item : items) delete item;
}

int KCPages::OnMessage(int msg, float, float, float, void* data) {
    switch (msg) {
        case BM_UPDATE: return Update();
        case BM_DRAW: Draw(); return 0;
        case BM_MOUSE_DOWN: return OnMouseDown(ButtonOf(data));
        case BM_MOUSE_UP: return OnMouseUp(ButtonOf(data));
        case BM_MOUSE_MOVE: return OnMouseMove();
        case BM_LOAD_RESOURCES: LoadResources(); return 0;
        case BM_RELEASE_RESOURCES: ReleaseResources(); return 0;
        default: return 0;
    }
}

void KCPages::Draw() { gui->Draw(); }

int KCPages::Update() {
    for (KCPagesItem* item : items) item->OnMessage(BM_UPDATE, 0, 0, 0, nullptr);
    effect.OnMessage(BM_UPDATE, 0, 0, 0, nullptr);
    return 1;
}

// Gives the current page as a half-open range of items. With 12 items, 9 per page and page 1,
// first is 9 and end is 9 + min(9, 3) = 12. A negative page or one past the end gives an empty
// range.
void KCPages::CurrentRange(size_t& first, size_t& end) const {
    // Multiplied as long long because a page size near the int limit times the page number would
    // overflow an int.
    const long long start = (long long)itemsPerPage * currentPage;
    first = start < 0 ? items.size() : std::min<size_t>(size_t(start), items.size());
    // Later pages' cells stand off the page, but a short turn offset can put them under
    // the pointer: only what the page shows takes input.
    end = first + std::min<size_t>(size_t(std::max(itemsPerPage, 0)), items.size() - first);
}

int KCPages::OnMouseDown(int button) {
    if (inputLocked || !HandledButton(button)) return 0;
    // The effect hears of the press before the cells do, and its reply is not looked at, so the
    // cells get the press too.
    effect.OnMessage(BM_MOUSE_DOWN, 0, 0, 0, nullptr);
    size_t first = 0, end = 0;
    CurrentRange(first, end);
    void* data = reinterpret_cast<void*>(intptr_t(button));
    for (size_t i = first; i < end; ++i) {
        if (items[i]->OnMessage(BM_MOUSE_DOWN, 0, 0, 0, data) == BM_REPLY_STOP) return BM_REPLY_STOP;
    }
    return 0;
}

int KCPages::OnMouseUp(int button) {
    if (inputLocked || !HandledButton(button)) return 0;
    // When the effect claims the release, no cell sees it and no click is reported.
    if (effect.OnMessage(BM_MOUSE_UP, 0, 0, 0, nullptr) == BM_REPLY_STOP) return 0;
    size_t first = 0, end = 0;
    CurrentRange(first, end);
    void* data = reinterpret_cast<void*>(intptr_t(button));
    for (size_t i = first; i < end; ++i) {
        KCPagesItem* item = items[i];
        if (item->OnMessage(BM_MOUSE_UP, 0, 0, 0, data) == BM_REPLY_STOP) {
            // The delegate is told before the grid's own handler. Both get the same pointer, so
            // the delegate must leave the cell alive.
            if (delegate) delegate->OnItemClicked(item);
            OnItemClicked(item);
            return 1;
        }
    }
    return 0;
}

int KCPages::OnMouseMove() {
    if (inputLocked) return 0;
    effect.OnMessage(BM_MOUSE_MOVE, 0, 0, 0, nullptr);
    size_t first = 0, end = 0;
    CurrentRange(first, end);
    for (size_t i = first; i < end; ++i) {
        if (items[i]->OnMessage(BM_MOUSE_MOVE, 0, 0, 0, nullptr) == BM_REPLY_STOP) return BM_REPLY_STOP;
    }
    return 0;
}

// Makes the plain cell used when there is no delegate and CreateItem returns nothing. Of the ways
// a cell is made in ReadXml, this one alone is handed the string table.
KCPagesItem* KCPages::CreateFallbackItem(const pugi::xml_node& node, int index, const KCStringTable* table) {
    return new KCPagesItem(node, index, table);
}

// Settings are read first and cells are then appended to those already held. The new cells get no
// position here, because Layout runs inside SetColsRows before they exist; LoadResources lays them
// out.
void KCPages::ReadXml(const pugi::xml_node& root, const KCStringTable* table) {
    // Every attribute starts from zero, so a file without one never keeps an old value.
    int newCols = ReadInt(root.attribute("cols").value());
    int newRows = ReadInt(root.attribute("rows").value());
    intervalX = ReadInt(root.attribute("interval_x").value());
    intervalY = ReadInt(root.attribute("interval_y").value());
    turnType = root.attribute("turn_type") ? SlideTypeFromName(root.attribute("turn_type").value()) : 0;
    effect.slideType = turnType;
    turnSpeed = ReadFloat(root.attribute("turn_speed").value());
    turnTime = ReadFloat(root.attribute("turn_time").value());
    // The mere presence of "turn_time" switches the speed off, so a file giving both goes by the
    // time.
    if (root.attribute("turn_time")) turnSpeed = 0.0f;
    turnOffset = {float(gScreenWidth), float(gScreenHeight)};
    if (pugi::xml_attribute offset = root.attribute("turn_offset")) ParseVector2(offset.value(), turnOffset);
    // Must equal turnOffset: Layout places the pages that far apart and the effect slides by this
    // step, so differing values would stop a turn beside its page.
    effect.pageStep = turnOffset;
    KS_VECTOR2 position;
    if (pugi::xml_attribute pos = root.attribute("pos")) ParseVector2(pos.value(), position);
    effect.slideRect = KS_RECTf{};
    if (pugi::xml_attribute rect = root.attribute("slide_rect")) ParseRect(rect.value(), effect.slideRect);
    effect.UpdateMargins();
    SetColsRows(newCols, newRows);
    // Comes after SetColsRows because it looks the current page up in the positions that call has
    // just rebuilt.
    SetPosition(position.x, position.y);

    // Counts cells made, not XML children. If a delegate refuses the second of three elements, the
    // others get 0 and 1, leaving no gap in the numbering.
    int counter = 0;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        // Comments and text between the elements are nodes too and must not become cells.
        if (child.type() != pugi::node_element) continue;
        KCPagesItem* item = nullptr;
        // A delegate has the only say: its null means the element is skipped, and the fallback
        // cell is not tried.
        if (delegate) {
            item = delegate->CreateItem(child, counter);
            if (!item) continue;
        } else {
            item = CreateItem(child, counter);
            if (!item) item = CreateFallbackItem(child, counter, table);
        }
        AddItem(item);
        ++counter;
    }
}

// Takes ownership, as the destructor deletes every cell still listed. Null is ignored.
void KCPages::AddItem(KCPagesItem* item) {
    if (!item) return;
    item->OnMessage(BM_SET_PARENT_TRANSFORM, 0, 0, 0, &transform);
    items.push_back(item);
    UpdatePageCount();
    RebuildVisible();
}

void KCPages::LoadXmlFile(const std::string& name) {
    pugi::xml_document* document = GetXmlResource(name);
    if (!document || !document->first_child()) {
        if (document) ReleaseXml(document);
        FatalLoadError(name);
    }
    // A declaration or comment may stand before the root element, so the first child need not be
    // the root.
    pugi::xml_node root = document->first_child();
    while (root && root.type() != pugi::node_element) root = root.next_sibling();
    // No string table is passed, so fallback cells loaded this way keep their labels as written in
    // the XML.
    ReadXml(root, nullptr);
    ReleaseXml(document);
}

void KCPages::Refresh() {
    for (KCPagesItem* item : items) item->OnMessage(BM_REFRESH, 0, 0, 0, nullptr);
}

void KCPages::LoadResources() {
    for (KCPagesItem* item : items) item->OnMessage(BM_LOAD_RESOURCES, 0, 0, 0, nullptr);
    // Layout goes last so that it works with the size the first cell reports once loaded.
    Layout();
}

void KCPages::ReleaseResources() {
    for (KCPagesItem* item : items) item->OnMessage(BM_RELEASE_RESOURCES, 0, 0, 0, nullptr);
}

bool KCPages::NextPage() { return GoToPage(currentPage + 1); }

bool KCPages::PreviousPage() { return GoToPage(currentPage - 1); }

// Refuses pages outside the range, so NextPage on the last page and any call on a grid without
// pages answer false. currentPage is not set here but in OnPageChanged.
bool KCPages::GoToPage(int page) {
    if (page < 0 || page >= pageCount) return false;
    return effect.GoToPage(page);
}

// The given point is the home of the grid, where page 0 is shown. The effect derives the places of
// the other pages from it.
void KCPages::SetPosition(float x, float y) {
    transform.posX = x;
    transform.posY = y;
    transform.posZ = 0.0f;
    effect.SetHome(transform);
    // The page shown stays: the grid goes where that page lies from its new home.
    const bool turning = effect.Turning();
    // Page 0 needs neither branch, since the transform already stands at home.
    if (currentPage > 0 && currentPage < int(effect.pagePositions.size())) {
        const KS_TRANSFORM3& page = effect.pagePositions[size_t(currentPage)];
        transform.posX = page.posX;
        transform.posY = page.posY;
    } else if (currentPage != 0) {
        // No such page from here: back to the first, told like any page turn.
        effect.currentPage = 0;
        OnPageChanged(0);
    }
    // A turn under way was aimed from the old home, so it is started again towards the same
    // target. If that page is refused, the grid settles on the current one.
    if (turning && !effect.GoToPage(effect.targetPage)) effect.GoToPage(currentPage);
}

// Negative counts become 0, and a 0 in either gives a page size of 0, which UpdatePageCount turns
// into no pages.
void KCPages::SetColsRows(int newCols, int newRows) {
    cols = std::max(newCols, 0);
    rows = std::max(newRows, 0);
    // Two data values must not overflow into a negative page size.
    const long long product = (long long)cols * rows;
    itemsPerPage = int(std::min<long long>(product, INT32_MAX));
    UpdatePageCount();
    Layout();
}

void KCPages::UpdatePageCount() {
    // Rounds up: with 9 per page, 10 items give (10 + 8) / 9 = 2 pages, 9 items give 1 and none
    // give 0. A page size of 0 is caught first, as it would divide by zero.
    pageCount = itemsPerPage <= 0 ? 0 : int((items.size() + size_t(itemsPerPage) - 1) / size_t(itemsPerPage));
    effect.pageCount = std::max(pageCount, 0);
    // The positions depend on the page count, so this follows the assignment above.
    effect.BuildPagePositions();
    if (pageNumber && pageNumber->pager) {
        pageNumber->pager->pageCount = pageCount;
        pageNumber->Refresh();
        // With a single page or none there is nothing to choose, so the widget is hidden.
        pageNumber->SetVisible(pageCount > 1);
    }
}

// Fills the grid's root anew with the trees to be drawn: those of all cells, or of the current
// page alone when onePageOnly is set or input is locked.
void KCPages::RebuildVisible() {
    KC_GUI_OBJECT* root = gui->root;
    root->children.clear();
    size_t first = 0, end = items.size();
    if (onePageOnly || inputLocked) CurrentRange(first, end);
    for (size_t i = first; i < end; ++i) {
        KCPagesItem* item = items[i];
        if (!item->gui) continue;
        KC_GUI_OBJECT* cellRoot = item->gui->root;
        root->children.push_back(cellRoot);  // borrowed: the cell deletes its tree
        cellRoot->parent = root;
        if (cellRoot->transform) cellRoot->transform->parent = &item->transform;
    }
    // The depth lists and texture groups were made from the former children, so both are made
    // again before the next Draw.
    gui->RebuildDepthLists();
    gui->GroupByTexture();
}

// Centres the first page on the grid's origin and gives every cell the size of the first one. With
// 3 columns, a width of 100 and a gap of 10, the row is 320 wide, x0 is -160 + 50 = -110, and the
// cells stand at -110, 0 and 110.
void KCPages::Layout() {
    if (items.empty()) return;
    const int w = items.front()->OnMessage(BM_GET_WIDTH, 0, 0, 0, nullptr);
    const int h = items.front()->OnMessage(BM_GET_HEIGHT, 0, 0, 0, nullptr);
    // Sizes and gaps come from files: wide enough sums that no product overflows.
    const double stepX = double(intervalX) + w;
    const double stepY = double(intervalY) + h;
    const double width = double(cols) * w + (double(cols) - 1.0) * intervalX;
    const double height = double(rows) * h + (double(rows) - 1.0) * intervalY;
    // Converting a double outside the int range is undefined, hence the clamp before the cast.
    gridWidth = int(std::clamp(width, double(INT32_MIN), double(INT32_MAX)));
    gridHeight = int(std::clamp(height, double(INT32_MIN), double(INT32_MAX)));
    double x0 = -width / 2.0 + w / 2.0;
    double y0 = -height / 2.0 + h / 2.0;
    int c = 0, r = 0;
    for (KCPagesItem* item : items) {
        if (c >= cols) {
            ++r;
            c = 0;
        }
        // The page is full, so the next cell starts again at the first row and column with the
        // origin moved one turn on. With one row of three as above and an offset of 800, the
        // fourth cell stands at -110 + 800 = 690.
        if (r >= rows) {
            r = 0;
            c = 0;
            if (turnType == SLIDE_VERTICAL) {
                y0 += turnOffset.y;
            } else {
                x0 += turnOffset.x;
            }
        }
        item->OnMessage(BM_SET_POSITION, ToPosition(c * stepX + x0), ToPosition(r * stepY + y0), 0, nullptr);
        ++c;
    }
}

// The lock also narrows what is drawn to the current page, so a change needs the root rebuilt.
void KCPages::SetInputLocked(bool locked) {
    if (inputLocked == locked) return;
    inputLocked = locked;
    RebuildVisible();
}

void KCPages::OnSlideStarted() {
    if (delegate) delegate->OnSlideStarted();
}

void KCPages::OnPageChanged(int page) {
    // Set before the delegate is called, so a delegate that asks the grid sees the new page. The
    // rebuild at the end relies on it too, through CurrentRange.
    currentPage = page;
    if (delegate) delegate->OnPageChanged(page);
    if (pageNumber && pageNumber->pager) {
        // A negative page is not passed to the widget, which goes on showing its last number.
        if (page >= 0) pageNumber->pager->currentPage = page;
        pageNumber->Refresh();
    }
    if (onePageOnly || inputLocked) RebuildVisible();
}

void KCPages::SetPageNumberWidget(KCGUI_PageNumber* widget) {
    // One widget, one grid: the old widget forgets this grid, and a grid the new widget
    // served forgets the widget.
    if (pageNumber && pageNumber != widget && pageNumber->pager) {
        KCGUI_PageNumber::Pager* old = pageNumber->pager;
        // The pager is cleared only while it still names this grid, since another grid may have
        // taken the widget over in the meantime.
        if (old->chosenUser == reinterpret_cast<uintptr_t>(this)) {
            old->chosen = nullptr;
            old->released = nullptr;
            old->chosenUser = 0;
        }
    }
    pageNumber = widget;
    if (!widget || !widget->pager) return;
    KCGUI_PageNumber::Pager* pager = widget->pager;
    // The user value is a bare integer that could belong to something else. Finding ForgetWidget
    // beside it shows that a KCPages put it there, which makes the cast below valid.
    if (pager->released == &KCPages::ForgetWidget && pager->chosenUser != reinterpret_cast<uintptr_t>(this))
        reinterpret_cast<KCPages*>(pager->chosenUser)->pageNumber = nullptr;
    pager->pageCount = pageCount;
    // With no pages the upper bound is max(-1, 0) = 0, so clamp still gets an ordered range and
    // the widget starts at 0.
    pager->currentPage = std::clamp(currentPage, 0, std::max(pageCount - 1, 0));
    widget->Refresh();
    widget->SetVisible(pageCount > 1);
    pager->chosenUser = reinterpret_cast<uintptr_t>(this);
    pager->chosen = &KCPages::GoToWidgetPage;
    pager->released = &KCPages::ForgetWidget;
}

void KCPages::ForgetWidget(uintptr_t user) { reinterpret_cast<KCPages*>(user)->pageNumber = nullptr; }

// The widget's pager already holds the chosen page when this runs. GoToPage checks its range, and
// with widgetJumps off the choice does not move the grid.
void KCPages::GoToWidgetPage(uintptr_t user) {
    auto* pages = reinterpret_cast<KCPages*>(user);
    if (pages->pageNumber && pages->pageNumber->pager && pages->widgetJumps) {
        pages->GoToPage(pages->pageNumber->pager->currentPage);
    }
}

// Takes the cell out of the list without deleting it, so it belongs to the caller from then on.
// The rebuild drops its borrowed tree from the root, which would otherwise point to freed widgets
// once the caller deletes the cell.
bool KCPages::RemoveItem(KCPagesItem* item) {
    auto it = std::find(items.begin(), items.end(), item);
    if (it == items.end()) return false;
    items.erase(it);
    RebuildVisible();
    return true;
}

}  // namespace KAV
