// Paged grids on screen: cells whose widget trees come from GUI XML with localised
// labels, drawn and read back while pages turn, clicked with real mouse events, and
// turned by a page-number widget.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Pages.h"
#include "engine/data/StringTable.h"
#include "engine/gui/Button5.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiReader.h"
#include "engine/gui/Label.h"
#include "engine/gui/PageNumber.h"
#include "engine/gui/WidgetConventions.h"
#include "engine/runtime/Delegates.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/Input.h"
#include "support/RenderFixture.h"
#include "tests/engine/gui/GlyphFont.h"

namespace KAV::test {
namespace {

constexpr int kCells = 12;  // three pages of 2 x 2
constexpr int kCellW = 100, kCellH = 80;
constexpr int kImageW = 60, kImageH = 40;

uint32_t CellColor(int i) {
    return 0xFF000000u | uint32_t(0x20 + 0x14 * i) << 16 | uint32_t(0xF0 - 0x14 * i) << 8 | 0x80u;
}

// Page 0's cells stand here; every page turned to takes the same places.
constexpr int kCentreX[4] = {240, 360, 240, 360};
constexpr int kCentreY[4] = {250, 250, 350, 350};

std::wstring LabelText(int i) { return std::wstring(size_t(i % 3 + 1), L"ABC"[i % 3]); }

std::string GridXml() {
    std::string xml =
        "<pages cols='2' rows='2' interval_x='20' interval_y='20' pos='300 300' turn_offset='1024 768'>";
    for (int i = 0; i < kCells; ++i) {
        const std::string n = std::to_string(i);
        xml += "<cell size='100 80'><GUI><IMAGE ID='5' TEXTURE='c" + n +
               ".png'/><WLABEL ID='6' FONT='f.xml' FONT_TEXTURE='f.png' TEXT='CELL_" + n +
               "'><POSITION>0 30</POSITION></WLABEL></GUI><property><param key='n' value='" + n + "'/></property></cell>";
    }
    return xml + "</pages>";
}

struct Delegate : KIPagesDelegate {
    KCPagesItem* CreateItem(const pugi::xml_node&, int) override { return nullptr; }
    void OnItemClicked(KCPagesItem* item) override { clicked.push_back(item->index); }
    void OnPageChanged(int page) override { pages.push_back(page); }
    std::vector<int> clicked;
    std::vector<int> pages;
};

class PagesPixelTest : public GlyphFontTest {
protected:
    void SetUp() override {
        GlyphFontTest::SetUp();
        if (HasFatalFailure()) return;
        for (int i = 0; i < kCells; ++i) WriteStrip("c" + std::to_string(i) + ".png", kImageW, kImageH, {CellColor(i)});
        WriteBlockFont("f.png", "f.xml", L"ABC");
        WriteStrip("dot.png", 20, 10, {0xFFFF0000, 0xFF808080});
        WriteStrip("arrow.png", 20, 20, {0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, kBlack, 0xFF808080});
        LoadRepository();
        for (int i = 0; i < kCells; ++i) {
            auto entry = std::make_unique<KCStringEntry>();
            entry->key = "CELL_" + std::to_string(i);
            const std::wstring text = LabelText(i);
            entry->text = std::string(text.begin(), text.end());
            table_.entries.push_back(std::move(entry));
        }
        document_.load_string(GridXml().c_str());
        grid_ = std::make_unique<KCPages>();
        grid_->ReadXml(document_.document_element(), &table_);
        grid_->delegate = &delegate_;
        grid_->LoadResources();
        // Real button and pointer events reach the grid as a window passes them on, and
        // the fixture's tree (the page-number widget) as well.
        current_ = this;
        InstallDelegate(EngineDelegate::OnKeyDown, &PagesPixelTest::OnDown);
        InstallDelegate(EngineDelegate::OnKeyUp, &PagesPixelTest::OnUp);
        InstallDelegate(EngineDelegate::OnMouseMove, &PagesPixelTest::OnMove);
    }
    void TearDown() override {
        ClearDelegates();
        current_ = nullptr;
        if (grid_) grid_->ReleaseResources();
        grid_.reset();
        GlyphFontTest::TearDown();
    }

    static int OnDown(intptr_t code) {
        current_->root().DispatchMouseDown();
        current_->grid_->OnMessage(BM_MOUSE_DOWN, 0, 0, 0, reinterpret_cast<void*>(code));
        return 1;
    }
    static int OnUp(intptr_t code) {
        current_->root().DispatchMouseUp();
        current_->grid_->OnMessage(BM_MOUSE_UP, 0, 0, 0, reinterpret_cast<void*>(code));
        return 1;
    }
    static int OnMove(intptr_t) {
        current_->root().DispatchMouseMove();
        current_->grid_->OnMessage(BM_MOUSE_MOVE, 0, 0, 0, nullptr);
        return 1;
    }

    // Frames at the fixed delta until the turn has ended.
    void Settle() {
        for (int i = 0; i < 240; ++i) {
            Step();
            grid_->OnMessage(BM_UPDATE, 0, 0, 0, nullptr);
            if (!grid_->effect.Turning()) return;
        }
        ADD_FAILURE() << "the turn never ended";
    }
    // The grid drawn over the fixture's tree; the frame stays open for Pixel.
    void DrawGrid() {
        DrawFrame(kBlack);
        grid_->Draw();
    }
    // The cell colour at each of the four places, -1 for none.
    std::vector<int> CellsShown() {
        std::vector<uint32_t> colors;
        for (int i = 0; i < kCells; ++i) colors.push_back(CellColor(i));
        std::vector<int> shown;
        for (int slot = 0; slot < 4; ++slot) shown.push_back(ColorIndexAt(kCentreX[slot], kCentreY[slot], colors));
        return shown;
    }
    // The most glyph pixels on one row of the label's band of the cell at that slot.
    int LabelPixels(int slot) {
        int most = 0;
        for (int y = kCentreY[slot] + kImageH / 2 + 1; y < kCentreY[slot] + kCellH / 2; ++y) {
            int red = 0;
            for (int x = kCentreX[slot] - kCellW / 2; x < kCentreX[slot] + kCellW / 2; ++x) {
                red += ColorNear(Pixel(x, y), kGlyphRed) ? 1 : 0;
            }
            most = std::max(most, red);
        }
        return most;
    }
    KCGUI_PageNumber* AddPager() {
        pugi::xml_document doc;
        doc.load_string(
            "<PAGE_NUMBER ID='9' FILE='dot.png'><BUTTONS><BUTTON ID='21' TEXTURE='arrow.png'/>"
            "<BUTTON ID='22' TEXTURE='arrow.png'/></BUTTONS></PAGE_NUMBER>");
        auto* pager = Add(new KCGUI_PageNumber(doc.first_child()));
        pager->transform->posX = 500;
        pager->transform->posY = 600;
        pager->pager->previous->transform->posX = -100;
        pager->pager->next->transform->posX = 100;
        pager->LoadTree();
        return pager;
    }

    static PagesPixelTest* current_;
    KCStringTable table_;
    pugi::xml_document document_;
    Delegate delegate_;
    std::unique_ptr<KCPages> grid_;
};

PagesPixelTest* PagesPixelTest::current_ = nullptr;

TEST_F(PagesPixelTest, TurnedPagesShowTheirCellsWhereTheFirstPageStood) {
    ASSERT_EQ(grid_->pageCount, 3);
    DrawGrid();
    EXPECT_EQ(CellsShown(), (std::vector<int>{0, 1, 2, 3}));
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(LabelPixels(slot), kGlyphWidth * int(LabelText(slot).size())) << slot;
    // The cell's picture, not the whole cell, is coloured.
    EXPECT_TRUE(ColorNear(Pixel(kCentreX[0] - kImageW / 2 + 1, kCentreY[0]), CellColor(0)));
    EXPECT_TRUE(ColorNear(Pixel(kCentreX[0] - kImageW / 2 - 2, kCentreY[0]), kBlack));
    EndFrame();

    struct Turn {
        bool next;
        std::vector<int> shown;
    };
    const Turn turns[] = {{true, {4, 5, 6, 7}}, {true, {8, 9, 10, 11}}, {false, {4, 5, 6, 7}}};
    for (const Turn& turn : turns) {
        ASSERT_TRUE(turn.next ? grid_->NextPage() : grid_->PreviousPage());
        // Half way the old page is leaving: neither page stands in place yet.
        for (int i = 0; i < 20; ++i) {
            Step();
            grid_->OnMessage(BM_UPDATE, 0, 0, 0, nullptr);
        }
        DrawGrid();
        EXPECT_NE(CellsShown(), turn.shown);
        EndFrame();
        Settle();
        DrawGrid();
        EXPECT_EQ(CellsShown(), turn.shown) << grid_->currentPage;
        const int first = turn.shown[0];
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(LabelPixels(slot), kGlyphWidth * int(LabelText(first + slot).size())) << slot;
        }
        EndFrame();
    }
    EXPECT_EQ(delegate_.pages, (std::vector<int>{1, 2, 1}));
    EXPECT_FALSE(grid_->GoToPage(3));
}

TEST_F(PagesPixelTest, OnePageOnlyAttachesTheCurrentPageAndShowsTheNextOnceTurned) {
    grid_->onePageOnly = true;
    grid_->RebuildVisible();
    EXPECT_EQ(grid_->gui->root->children.size(), 4u);
    ASSERT_TRUE(grid_->NextPage());
    for (int i = 0; i < 20; ++i) {
        Step();
        grid_->OnMessage(BM_UPDATE, 0, 0, 0, nullptr);
    }
    // Page 1 is not drawn on its way in: only page 0's cells, which are leaving.
    DrawGrid();
    for (int slot = 0; slot < 4; ++slot) {
        const int shown = CellsShown()[size_t(slot)];
        EXPECT_TRUE(shown == -1 || shown < 4) << slot << " shows " << shown;
    }
    EndFrame();
    Settle();
    EXPECT_EQ(grid_->gui->root->children.size(), 4u);
    DrawGrid();
    EXPECT_EQ(CellsShown(), (std::vector<int>{4, 5, 6, 7}));
    EndFrame();
    // A moving window shows its grid's current page alone as well.
    grid_->onePageOnly = false;
    grid_->RebuildVisible();
    EXPECT_EQ(grid_->gui->root->children.size(), size_t(kCells));
    grid_->SetInputLocked(true);
    EXPECT_EQ(grid_->gui->root->children.size(), 4u);
    EXPECT_EQ(grid_->gui->root->children[0], grid_->items[4]->gui->root);
    grid_->SetInputLocked(false);
    EXPECT_EQ(grid_->gui->root->children.size(), size_t(kCells));
}

TEST_F(PagesPixelTest, ARealDragTurnsThePageOrSlidesBackAndOnlyAStillPressClicks) {
    ASSERT_NE(gFrameTimer, nullptr);
    // Band 200..400 of the slide rectangle 100..500.
    struct Case {
        const char* what;
        int fromX, toX;
        uint32_t ms;
        int page;
        std::vector<int> clicked;
    };
    const Case cases[] = {
        {"quick swipe left", 360, 200, 200, 1, {}},
        {"slow drag released in the band", 360, 240, 900, 0, {}},
        {"slow drag released left of the band", 250, 130, 900, 1, {}},
        {"short quick drag", 360, 300, 200, 0, {}},
        {"wobble", 360, 358, 100, 0, {1}},
    };
    const uint32_t savedNow = gFrameTimer->now;
    for (const Case& c : cases) {
        // Each case from the first page (moving the grid keeps the page it shows).
        ASSERT_TRUE(grid_->GoToPage(0));
        Settle();
        grid_->SetPosition(300, 300);
        grid_->effect.slideRect = {100, 150, 500, 450};
        grid_->effect.UpdateMargins();
        delegate_.clicked.clear();
        MoveTo(c.fromX, 250);
        PressButton();
        for (int step = 1; step <= 4; ++step) MoveTo(c.fromX + (c.toX - c.fromX) * step / 4, 250);
        gFrameTimer->now += c.ms;
        ReleaseButton();
        Settle();
        EXPECT_EQ(grid_->currentPage, c.page) << c.what;
        EXPECT_EQ(delegate_.clicked, c.clicked) << c.what;
        DrawGrid();
        const int first = 4 * c.page;
        EXPECT_EQ(CellsShown(), (std::vector<int>{first, first + 1, first + 2, first + 3})) << c.what;
        EndFrame();
    }
    gFrameTimer->now = savedNow;
}

TEST_F(PagesPixelTest, LabelsShowTheTableTextsAndHiddenWidgetsAreNotDrawn) {
    for (int i = 0; i < kCells; ++i) {
        auto* label = static_cast<KC_GUI_WLABEL*>(grid_->items[size_t(i)]->gui->root->FindChildById(6));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, LabelText(i)) << i;
        EXPECT_EQ(grid_->items[size_t(i)]->GetProperty("n").GetInt(), i);
    }
    KCPagesItem* cell = grid_->items[1];
    EXPECT_FALSE(cell->SetGuiChildVisible(77, false));
    ASSERT_TRUE(cell->SetGuiChildVisible(5, false));
    DrawGrid();
    EXPECT_EQ(CellsShown(), (std::vector<int>{0, -1, 2, 3}));
    EXPECT_TRUE(ColorNear(Pixel(kCentreX[1], kCentreY[1]), kBlack));
    EXPECT_EQ(LabelPixels(1), 2 * kGlyphWidth);  // the label is not below the picture
    EndFrame();
    ASSERT_TRUE(cell->SetGuiChildVisible(5, true));
    DrawGrid();
    EXPECT_EQ(CellsShown(), (std::vector<int>{0, 1, 2, 3}));
    EndFrame();
    KCPagesItem bare;
    EXPECT_FALSE(bare.SetGuiChildVisible(5, false));
}

TEST_F(PagesPixelTest, TheCellRectangleTakesTheReleaseEdgesIncluded) {
    // Cell 0 is 100 x 80 about (240, 250); its picture only 60 x 40.
    struct Case {
        int x, y;
        bool hit;
    };
    const Case cases[] = {
        {240, 250, true},  {190, 210, true},  {290, 290, true},  {195, 250, true},  {189, 250, false},
        {291, 250, false}, {240, 209, false}, {240, 291, false}, {300, 250, false},
    };
    KCPagesItem* cell = grid_->items[0];
    for (const Case& c : cases) {
        MoveTo(c.x, c.y);
        EXPECT_EQ(cell->HitTest(1), c.hit ? BM_REPLY_STOP : 0) << c.x << "," << c.y;
    }
    KCPagesItem bare;
    bare.width = bare.height = 1000;
    EXPECT_EQ(bare.HitTest(1), 0);  // no widget tree, no hit
}

TEST_F(PagesPixelTest, RealClicksReachTheDelegateForCellsOfTheCurrentPage) {
    struct Case {
        int x, y;
        Uint8 button;
        std::vector<int> clicked;
    };
    const Case cases[] = {
        {240, 250, SDL_BUTTON_LEFT, {0}},   {355, 345, SDL_BUTTON_RIGHT, {3}},
        {360, 250, SDL_BUTTON_MIDDLE, {}},  {300, 250, SDL_BUTTON_LEFT, {}},
        {195, 285, SDL_BUTTON_LEFT, {0}},
    };
    for (const Case& c : cases) {
        delegate_.clicked.clear();
        Click(c.x, c.y, c.button);
        EXPECT_EQ(delegate_.clicked, c.clicked) << c.x << "," << c.y << " button " << int(c.button);
    }
    ASSERT_TRUE(grid_->NextPage());
    Settle();
    delegate_.clicked.clear();
    Click(360, 350);
    EXPECT_EQ(delegate_.clicked, std::vector<int>{7});
    grid_->SetInputLocked(true);
    Click(240, 250);
    EXPECT_EQ(delegate_.clicked, std::vector<int>{7});
}

TEST_F(PagesPixelTest, ThePageNumberWidgetTurnsTheGridAndFollowsIt) {
    KCGUI_PageNumber* pager = AddPager();
    grid_->SetPageNumberWidget(pager);
    EXPECT_EQ(pager->pager->pageCount, 3);
    EXPECT_TRUE(pager->visible);

    Click(600, 600);  // the next arrow
    EXPECT_EQ(pager->pager->currentPage, 1);
    Settle();
    EXPECT_EQ(grid_->currentPage, 1);
    DrawGrid();
    EXPECT_EQ(CellsShown(), (std::vector<int>{4, 5, 6, 7}));
    EndFrame();

    ASSERT_TRUE(grid_->NextPage());
    Settle();
    EXPECT_EQ(pager->pager->currentPage, 2);
    MoveTo(10, 10);
    EXPECT_EQ(pager->pager->next->state, BS_DISABLED);
    EXPECT_EQ(pager->pager->previous->state, BS_NORMAL);

    // Without widget jumps the arrows no longer turn the grid.
    grid_->widgetJumps = false;
    Click(400, 600);
    Settle();
    EXPECT_EQ(grid_->currentPage, 2);
    DrawGrid();
    EXPECT_EQ(CellsShown(), (std::vector<int>{8, 9, 10, 11}));
    EndFrame();
    grid_->SetPageNumberWidget(nullptr);
    pager->ReleaseTree();
}

TEST_F(PagesPixelTest, AOnePageGridHidesItsPageNumberWidget) {
    KCGUI_PageNumber* pager = AddPager();
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<pages cols='4' rows='4'><cell size='10 10'/><cell size='10 10'/></pages>"));
    KCPages small;
    small.ReadXml(document.document_element(), nullptr);
    small.SetPageNumberWidget(pager);
    EXPECT_EQ(pager->pager->pageCount, 1);
    EXPECT_FALSE(pager->visible);
    small.SetPageNumberWidget(nullptr);
    pager->ReleaseTree();
}

// A widget serves one grid: unbinding, binding it to another grid and deleting either
// side leave no pointer behind, and only the bound grid turns.
TEST_F(PagesPixelTest, AGridAndItsPageNumberWidgetLetGoOfEachOther) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(GridXml().c_str()));
    for (const char* how : {"unbound", "bound to another grid", "other grid deleted"}) {
        SCOPED_TRACE(how);
        KCGUI_PageNumber* pager = AddPager();
        auto other = std::make_unique<KCPages>();
        other->ReadXml(document.document_element(), &table_);
        grid_->SetPageNumberWidget(pager);
        ASSERT_EQ(grid_->pageNumber, pager);
        if (std::string(how) == "unbound") {
            grid_->SetPageNumberWidget(nullptr);
        } else {
            other->SetPageNumberWidget(pager);
            EXPECT_EQ(other->pageNumber, pager);
        }
        EXPECT_EQ(grid_->pageNumber, nullptr);
        if (std::string(how) == "other grid deleted") other.reset();

        Click(600, 600);  // the next arrow
        Settle();
        EXPECT_EQ(grid_->currentPage, 0);
        if (other) {
            for (int i = 0; i < 240 && other->effect.Turning(); ++i) other->Update();
            EXPECT_EQ(other->currentPage, std::string(how) == "unbound" ? 0 : 1);
        }
        // The grid turned by code no longer moves the widget.
        const int shown = pager->pager->currentPage;
        ASSERT_TRUE(grid_->NextPage());
        Settle();
        EXPECT_EQ(pager->pager->currentPage, shown);
        ASSERT_TRUE(grid_->GoToPage(0));
        Settle();
        other.reset();
        pager->ReleaseTree();
        root().children.clear();
        delete pager;
    }
}

// A window deletes its widgets with it: the grid it fed must not reach the page-number
// widget afterwards (the sanitizer build sees any such use).
TEST_F(PagesPixelTest, APageNumberWidgetDeletedWithItsWindowLeavesTheGridUsable) {
    pugi::xml_document gui;
    ASSERT_TRUE(gui.load_string(
        "<GUI><PAGE_NUMBER ID='9' FILE='dot.png'><BUTTONS><BUTTON ID='21' TEXTURE='arrow.png'/>"
        "<BUTTON ID='22' TEXTURE='arrow.png'/></BUTTONS></PAGE_NUMBER></GUI>"));
    auto* window = new KCGuiLayers();
    FillGuiLayers(window, gui.document_element());
    auto* pager = static_cast<KCGUI_PageNumber*>(window->root->FindChildById(9));
    ASSERT_NE(pager, nullptr);
    grid_->SetPageNumberWidget(pager);
    window->Delete();  // what a window's destructor does with its widgets
    EXPECT_EQ(grid_->pageNumber, nullptr);
    ASSERT_TRUE(grid_->NextPage());
    Settle();
    EXPECT_EQ(grid_->currentPage, 1);
    grid_->SetColsRows(2, 2);
    grid_->SetPageNumberWidget(nullptr);
}

// Moving the grid keeps the page it shows; a page that no longer exists turns it back
// to the first, told as a page turn is.
TEST_F(PagesPixelTest, MovingTheGridKeepsItsPage) {
    ASSERT_TRUE(grid_->GoToPage(2));
    Settle();
    delegate_.pages.clear();
    grid_->SetPosition(320, 300);
    EXPECT_EQ(grid_->currentPage, 2);
    EXPECT_TRUE(delegate_.pages.empty());
    DrawGrid();
    for (int slot = 0; slot < 4; ++slot) {
        std::vector<uint32_t> colors;
        for (int i = 0; i < kCells; ++i) colors.push_back(CellColor(i));
        EXPECT_EQ(ColorIndexAt(kCentreX[slot] + 20, kCentreY[slot], colors), 8 + slot) << slot;
    }
    EndFrame();
    // Back one page from there slides to the new place of page 1.
    ASSERT_TRUE(grid_->PreviousPage());
    Settle();
    EXPECT_FLOAT_EQ(grid_->transform.posX, 320.0f - 1024.0f);

    // Fewer cells: page 1 is gone.
    grid_->SetColsRows(4, 4);
    grid_->SetPosition(300, 300);
    EXPECT_EQ(grid_->currentPage, 0);
    EXPECT_EQ(delegate_.pages, (std::vector<int>{1, 0}));
    EXPECT_FLOAT_EQ(grid_->transform.posX, 300.0f);
}

}  // namespace
}  // namespace KAV::test
