// Paged grids: pages from cols x rows, the layout, the grid XML, the slide effect's
// decisions on release, and which cells hear the pointer.
#include "engine/data/Pages.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/Input.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace KAV {
namespace {

// A cell that records what reached it; it answers a release when told to.
struct Cell : KCPagesItem {
    explicit Cell(int w = 40, int h = 30) {
        width = w;
        height = h;
    }
    int HitTest(int button) override {
        releases.push_back(button);
        return answers ? BM_REPLY_STOP : 0;
    }
    std::vector<int> releases;
    bool answers = true;
};

struct Delegate : KIPagesDelegate {
    KCPagesItem* CreateItem(const pugi::xml_node&, int) override { return nullptr; }
    void OnItemClicked(KCPagesItem* item) override { clicked.push_back(item); }
    void OnPageChanged(int page) override { pages.push_back(page); }
    std::vector<KCPagesItem*> clicked;
    std::vector<int> pages;
};

// A grid that counts its own clicks after the delegate's.
struct Grid : KCPages {
    void OnItemClicked(KCPagesItem* item) override { clickedAfter.push_back(item); }
    std::vector<KCPagesItem*> clickedAfter;
};

std::vector<Cell*> Fill(KCPages& grid, int count) {
    std::vector<Cell*> cells;
    for (int i = 0; i < count; ++i) {
        auto* cell = new Cell();
        cell->index = i;
        cells.push_back(cell);
        grid.AddItem(cell);
    }
    return cells;
}

void* Button(int button) { return reinterpret_cast<void*>(intptr_t(button)); }

TEST(PagesTest, PageCountFollowsColsAndRows) {
    struct Case {
        int cols, rows, cells, perPage, pages;
    };
    const Case cases[] = {
        {2, 2, 7, 4, 2}, {2, 2, 8, 4, 2}, {2, 2, 9, 4, 3}, {0, 2, 7, 0, 0},
        {-3, 2, 7, 0, 0}, {65536, 65536, 3, INT32_MAX, 1}, {1, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        KCPages grid;
        Fill(grid, c.cells);
        grid.SetColsRows(c.cols, c.rows);
        EXPECT_EQ(grid.itemsPerPage, c.perPage) << c.cols << "x" << c.rows;
        EXPECT_EQ(grid.pageCount, c.pages) << c.cols << "x" << c.rows;
        EXPECT_EQ(grid.effect.pageCount, c.pages);
    }
    KCPages none;
    Fill(none, 7);
    EXPECT_FALSE(none.NextPage());
    KCPages two;
    Fill(two, 7);
    two.SetColsRows(2, 2);
    for (int page : {-1, 2, 5}) EXPECT_FALSE(two.GoToPage(page)) << page;
    EXPECT_FALSE(two.PreviousPage());
    EXPECT_TRUE(two.NextPage());
}

TEST(PagesTest, LayoutCentresCellsAndMovesTheOriginPerPage) {
    struct Case {
        int turnType;
        std::vector<KS_VECTOR2> centres;
    };
    // 40 x 30 cells, gaps 10 and 6, 2 x 2 a page, offset 1000 / 700.
    const Case cases[] = {
        {SLIDE_HORIZONTAL, {{-25, -18}, {25, -18}, {-25, 18}, {25, 18}, {975, -18}}},
        {SLIDE_VERTICAL, {{-25, -18}, {25, -18}, {-25, 18}, {25, 18}, {-25, 682}}},
    };
    for (const Case& c : cases) {
        KCPages grid;
        grid.turnType = c.turnType;
        grid.turnOffset = {1000, 700};
        grid.intervalX = 10;
        grid.intervalY = 6;
        std::vector<Cell*> cells = Fill(grid, 5);
        grid.SetColsRows(2, 2);
        EXPECT_EQ(grid.gridWidth, 90);
        EXPECT_EQ(grid.gridHeight, 66);
        for (size_t i = 0; i < cells.size(); ++i) {
            EXPECT_FLOAT_EQ(cells[i]->transform.posX, c.centres[i].x) << i;
            EXPECT_FLOAT_EQ(cells[i]->transform.posY, c.centres[i].y) << i;
            EXPECT_EQ(cells[i]->transform.parent, &grid.transform);
        }
    }
}

TEST(PagesTest, HugeGapsAndCountsFromAFileLayOutWithoutOverflow) {
    struct Case {
        const char* xml;
        int gridWidth;
        float lastX;  // the third cell's centre
        std::vector<bool> hits;  // by the pointer at (0, 0)
    };
    const Case cases[] = {
        {"<p cols='3' rows='1' interval_x='2000000000'>", INT32_MAX, float(2 * 2000000040.0 - 2000000040.0),
         {false, true, false}},
        {"<p cols='2000000000' rows='1'>", INT32_MAX, float(80.0 - 4e10 + 20.0), {false, false, false}},
        {"<p cols='3' rows='1' interval_x='-2000000000'>", INT32_MIN, float(2 * -1999999960.0 + 1999999960.0),
         {false, true, false}},
    };
    KS_POINT pointer{0, 0};
    KS_POINT* savedMouse = gMousePosition;
    gMousePosition = &pointer;
    for (const Case& c : cases) {
        pugi::xml_document document;
        const std::string cell = "<a size='40 30'><GUI/></a>";
        const std::string xml = std::string(c.xml) + cell + cell + cell + "</p>";
        ASSERT_TRUE(document.load_string(xml.c_str()));
        KCPages grid;
        grid.ReadXml(document.document_element(), nullptr);
        grid.LoadResources();
        EXPECT_EQ(grid.gridWidth, c.gridWidth) << c.xml;
        ASSERT_EQ(grid.items.size(), 3u);
        EXPECT_FLOAT_EQ(grid.items[2]->transform.posX, c.lastX) << c.xml;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(grid.items[i]->HitTest(1), c.hits[i] ? BM_REPLY_STOP : 0) << c.xml << " cell " << i;
        }
    }
    gMousePosition = savedMouse;
}

TEST(PagesTest, ATurnOffsetAtTheEndOfAFloatKeepsEveryPageFinite) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<p cols='1' rows='1' turn_offset='1e39 1e39' slide_rect='0 0 800 600'>"
                                     "<a size='40 30'/><b/><c/><d/></p>"));
    KCPages grid;
    grid.ReadXml(document.document_element(), nullptr);
    ASSERT_EQ(grid.pageCount, 4);
    for (size_t i = 0; i < grid.items.size(); ++i) {
        EXPECT_TRUE(std::isfinite(grid.items[i]->transform.posX)) << i << " " << grid.items[i]->transform.posX;
    }
    ASSERT_EQ(grid.effect.pagePositions.size(), 4u);
    for (const KS_TRANSFORM3& page : grid.effect.pagePositions) EXPECT_TRUE(std::isfinite(page.posX)) << page.posX;
    const float savedDelta = gFrameDelta;
    gFrameDelta = 1.0f / 60.0f;
    for (int page = 1; page < 4; ++page) {
        ASSERT_TRUE(grid.GoToPage(page));
        ASSERT_FALSE(grid.effect.bots.objects.empty());
        grid.effect.bots.objects.front()->OnMessage(BM_FINISH, 0, 0, 0, nullptr);  // such a turn takes ages
        grid.Update();
        EXPECT_EQ(grid.currentPage, page);
        EXPECT_TRUE(std::isfinite(grid.transform.posX)) << page << " " << grid.transform.posX;
    }
    gFrameDelta = savedDelta;
}

TEST(PagesTest, GridXmlAttributes) {
    struct Case {
        const char* xml;
        float turnSpeed;
        KS_VECTOR2 offset;
        KS_RECTf rect;
        KS_VECTOR2 pos;
    };
    const float sw = float(gScreenWidth), sh = float(gScreenHeight);
    const Case cases[] = {
        {"<p turn_speed=\"3\" turn_time=\"2\"/>", 0, {sw, sh}, {}, {}},
        {"<p turn_speed=\"3\" turn_offset=\"800 600\"/>", 3, {800, 600}, {}, {}},
        {"<p slide_rect=\"1 2 3\"/>", 0, {sw, sh}, {}, {}},
        {"<p slide_rect=\"10 20 300 400 9\" pos=\"512 384\"/>", 0, {sw, sh}, {10, 20, 300, 400}, {512, 384}},
    };
    for (const Case& c : cases) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(c.xml));
        KCPages grid;
        grid.ReadXml(document.document_element(), nullptr);
        EXPECT_FLOAT_EQ(grid.turnSpeed, c.turnSpeed) << c.xml;
        EXPECT_FLOAT_EQ(grid.effect.pageStep.x, c.offset.x) << c.xml;
        EXPECT_FLOAT_EQ(grid.effect.pageStep.y, c.offset.y) << c.xml;
        EXPECT_FLOAT_EQ(grid.effect.slideRect.left, c.rect.left) << c.xml;
        EXPECT_FLOAT_EQ(grid.effect.slideRect.right, c.rect.right) << c.xml;
        EXPECT_FLOAT_EQ(grid.effect.slideRect.bottom, c.rect.bottom) << c.xml;
        EXPECT_FLOAT_EQ(grid.transform.posX, c.pos.x) << c.xml;
        EXPECT_FLOAT_EQ(grid.transform.posY, c.pos.y) << c.xml;
    }
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<p cols=\"2\" rows=\"1\" turn_type=\"SLIDE_VERTICAL\"><a size=\"4 5\"/>"
                                     "<b/><c/></p>"));
    KCPages grid;
    grid.ReadXml(document.document_element(), nullptr);
    ASSERT_EQ(grid.items.size(), 3u);
    EXPECT_EQ(grid.items[0]->width, 4);
    EXPECT_EQ(grid.items[2]->index, 2);
    EXPECT_EQ(grid.pageCount, 2);
    EXPECT_EQ(grid.effect.slideType, SLIDE_VERTICAL);
    EXPECT_EQ(SlideTypeFromName("MOMENTAL"), SLIDE_MOMENTAL);
    EXPECT_EQ(SlideTypeFromName("slide_horizontal"), SLIDE_MOMENTAL);
}

// A 3-page horizontal grid, 200 x 200 cells, slide rectangle 0..800 (band 200..600).
class SlideTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedTimer_ = gFrameTimer;
        savedMouse_ = gMousePosition;
        savedDelta_ = gFrameDelta;
        gFrameTimer = &timer_;
        gMousePosition = &mouse_;
        gFrameDelta = 1.0f / 60.0f;
        Build();
    }
    // A fresh grid on page 0 at (400, 300).
    void Build() {
        timer_.now = 10000;
        delegate_ = Delegate();
        cells_.clear();
        grid_ = std::make_unique<Grid>();
        grid_->delegate = &delegate_;
        grid_->turnOffset = {1024, 768};
        grid_->effect.pageStep = {1024, 768};
        grid_->effect.slideRect = {0, 0, 800, 600};
        grid_->effect.UpdateMargins();
        for (int i = 0; i < 3; ++i) {
            auto* cell = new Cell(200, 200);
            cells_.push_back(cell);
            grid_->AddItem(cell);
        }
        grid_->SetColsRows(1, 1);
        grid_->SetPosition(400, 300);
    }
    void TearDown() override {
        gFrameTimer = savedTimer_;
        gMousePosition = savedMouse_;
        gFrameDelta = savedDelta_;
    }

    void Drag(int fromX, int toX, uint32_t ms) {
        Press(fromX);
        for (int step = 1; step <= 4; ++step) {
            mouse_.x = fromX + (toX - fromX) * step / 4;
            grid_->OnMessage(BM_MOUSE_MOVE, 0, 0, 0, nullptr);
        }
        timer_.now += ms;
    }
    void Press(int x) {
        mouse_ = {x, 300};
        grid_->OnMessage(BM_MOUSE_DOWN, 0, 0, 0, Button(1));
    }
    int Release() { return grid_->OnMessage(BM_MOUSE_UP, 0, 0, 0, Button(1)); }
    void Settle() {
        for (int i = 0; i < 120 && grid_->effect.Turning(); ++i) grid_->Update();
    }

    KCFrameTimer timer_;
    KS_POINT mouse_;
    Delegate delegate_;
    std::unique_ptr<Grid> grid_;
    std::vector<Cell*> cells_;
    KCFrameTimer* savedTimer_ = nullptr;
    KS_POINT* savedMouse_ = nullptr;
    float savedDelta_ = 0.0f;
};

TEST_F(SlideTest, ReleaseDecidesTheTurn) {
    struct Case {
        const char* what;
        int fromX, toX;
        uint32_t ms;
        int page;
        bool swallowed;
    };
    const Case cases[] = {
        {"quick swipe left", 500, 380, 300, 1, true},
        {"slow drag ending inside the band", 500, 380, 800, 0, true},
        {"slow drag ending left of the band", 300, 150, 800, 1, true},
        {"short swipe slides back", 500, 440, 200, 0, true},
        {"wobble clicks", 500, 497, 100, 0, false},
        {"3 px the other way clicks", 500, 503, 100, 0, false},
        {"4 px is a drag", 500, 496, 100, 0, true},
        {"4 px the other way is a drag", 500, 504, 100, 0, true},
        {"swipe right on the first page", 300, 450, 200, 0, true},
    };
    for (const Case& c : cases) {
        Build();
        Drag(c.fromX, c.toX, c.ms);
        cells_[0]->releases.clear();
        const int answer = Release();
        Settle();
        EXPECT_EQ(grid_->currentPage, c.page) << c.what;
        EXPECT_FLOAT_EQ(grid_->transform.posX, 400.0f - 1024.0f * float(c.page)) << c.what;
        EXPECT_EQ(cells_[0]->releases.empty(), c.swallowed) << c.what;
        EXPECT_EQ(answer, c.swallowed ? 0 : 1) << c.what;
    }
}

// Up and down the same 4 px decide between a click and a drag on a vertical grid.
TEST_F(SlideTest, AVerticalDragOfFourPixelsIsNoClickAndThreeIs) {
    struct Case {
        int dy;
        bool swallowed;
    } cases[] = {{3, false}, {-3, false}, {4, true}, {-4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        Build();
        grid_->effect.slideType = SLIDE_VERTICAL;
        grid_->effect.UpdateMargins();
        Press(500);
        mouse_.y = 300 + c.dy;
        grid_->OnMessage(BM_MOUSE_MOVE, 0, 0, 0, nullptr);
        timer_.now += 100;
        cells_[0]->releases.clear();
        EXPECT_EQ(Release(), c.swallowed ? 0 : 1);
        EXPECT_EQ(cells_[0]->releases.empty(), c.swallowed);
        Settle();
        EXPECT_FLOAT_EQ(grid_->transform.posY, 300.0f);
    }
}

TEST_F(SlideTest, APressDuringATurnStopsItAndTheReleaseJudgesFromThere) {
    ASSERT_TRUE(grid_->NextPage());
    for (int i = 0; i < 6; ++i) grid_->Update();  // 100 px of 1024 after 1/10 s
    const float stopped = grid_->transform.posX;
    Press(500);
    for (int i = 0; i < 3; ++i) grid_->Update();
    EXPECT_FLOAT_EQ(grid_->transform.posX, stopped);
    EXPECT_EQ(grid_->currentPage, 0);
    timer_.now += 100;
    Release();
    Settle();
    EXPECT_EQ(grid_->currentPage, 1);
    EXPECT_EQ(delegate_.pages, std::vector<int>{1});
}

TEST_F(SlideTest, APressEarlyInATurnSlidesBackWhenTheGridHadNotGoneFar) {
    ASSERT_TRUE(grid_->NextPage());
    for (int i = 0; i < 2; ++i) grid_->Update();  // 50 px of 1024
    ASSERT_LT(400.0f - grid_->transform.posX, KCSlideEffect::kSwipeDistance);
    ASSERT_GT(400.0f - grid_->transform.posX, KCSlideEffect::kClickSlack);
    Press(500);
    timer_.now += 100;
    cells_[0]->releases.clear();
    EXPECT_EQ(Release(), 0);  // it had moved: no click
    EXPECT_TRUE(cells_[0]->releases.empty());
    Settle();
    EXPECT_EQ(grid_->currentPage, 0);
    EXPECT_FLOAT_EQ(grid_->transform.posX, 400.0f);
}

TEST_F(SlideTest, NoSlideRectangleNoDragButCodeStillTurns) {
    grid_->effect.slideRect = {};
    grid_->effect.UpdateMargins();
    Drag(500, 300, 100);
    EXPECT_FALSE(grid_->effect.dragging);
    EXPECT_FLOAT_EQ(grid_->transform.posX, 400.0f);
    EXPECT_TRUE(grid_->NextPage());
    Settle();
    EXPECT_EQ(grid_->currentPage, 1);
}

TEST_F(SlideTest, PagesAreBuiltFromHomeAfterARebuildOffPageZero) {
    ASSERT_TRUE(grid_->NextPage());
    Settle();
    ASSERT_EQ(grid_->currentPage, 1);
    grid_->UpdatePageCount();
    ASSERT_TRUE(grid_->GoToPage(2));
    Settle();
    EXPECT_FLOAT_EQ(grid_->transform.posX, 400.0f - 2048.0f);
}

TEST_F(SlideTest, RoutingGoesToCurrentPageCellsAndClicksOnce) {
    grid_->effect.slideRect = {};
    struct Case {
        int button;
        int answer;
        size_t clicks;
    };
    const Case cases[] = {{1, 1, 1}, {2, 1, 1}, {4, 0, 0}};
    for (const Case& c : cases) {
        delegate_.clicked.clear();
        grid_->clickedAfter.clear();
        for (Cell* cell : cells_) cell->releases.clear();
        EXPECT_EQ(grid_->OnMessage(BM_MOUSE_UP, 0, 0, 0, Button(c.button)), c.answer) << c.button;
        EXPECT_EQ(delegate_.clicked.size(), c.clicks);
        EXPECT_EQ(grid_->clickedAfter.size(), c.clicks);
        if (c.clicks) {
            EXPECT_EQ(delegate_.clicked[0], cells_[0]);
        }
    }
    // On page 1 cell 0 is no longer asked.
    ASSERT_TRUE(grid_->NextPage());
    Settle();
    cells_[0]->releases.clear();
    grid_->OnMessage(BM_MOUSE_UP, 0, 0, 0, Button(1));
    EXPECT_TRUE(cells_[0]->releases.empty());
    EXPECT_EQ(delegate_.clicked.back(), cells_[1]);
    // Nor the next page's, when the current page's cell lets the release go.
    cells_[1]->answers = false;
    cells_[2]->releases.clear();
    delegate_.clicked.clear();
    for (int msg : {BM_MOUSE_DOWN, BM_MOUSE_MOVE, BM_MOUSE_UP}) grid_->OnMessage(msg, 0, 0, 0, Button(1));
    EXPECT_TRUE(cells_[2]->releases.empty());
    EXPECT_TRUE(delegate_.clicked.empty());
    cells_[1]->answers = true;

    grid_->SetInputLocked(true);
    cells_[1]->releases.clear();
    EXPECT_EQ(grid_->OnMessage(BM_MOUSE_UP, 0, 0, 0, Button(1)), 0);
    EXPECT_TRUE(cells_[1]->releases.empty());
}

}  // namespace
}  // namespace KAV
