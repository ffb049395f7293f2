// The page switcher: arrows clicked with real mouse events, their ends disabled, the
// page kept in range, and the dots read back from the frame.
#include "engine/gui/PageNumber.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

#include "engine/gui/Button5.h"
#include "engine/gui/WidgetConventions.h"
#include "engine/render/Quad.h"
#include "support/Colors.h"
#include "support/GuiFixture.h"
#include "support/RenderFixture.h"

namespace KAV::test {
namespace {

// The colour of the dots for the pages that are not current.
constexpr uint32_t kGrey = 0xFF808080;

// The callback is a plain function and can hold no state, so the count is global and is set to 0
// before each click.
int gChosen = 0;
// Adds the user value it is handed. MakePager sets that to 1, so the sum is the number of calls
// and also proves that the value is passed on.
void CountChosen(uintptr_t user) { gChosen += int(user); }

class PageNumberTest : public GuiFixture {
protected:
    // Returns a pager that is loaded but has no pages set: the caller writes pageCount and
    // currentPage, calls Refresh, and releases the tree at the end.
    KCGUI_PageNumber* MakePager(const std::string& attributes = "") {
        // The first picture, red, marks the current page and the second, grey, the other pages.
        WriteStrip("dot.png", 20, 10, {kRed, kGrey});
        WriteStrip("arrow.png", 20, 20, {0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, kBlack, kGrey});
        LoadRepository();
        // The document ends with this function, so the pager must take what it needs from the
        // nodes while it is constructed.
        pugi::xml_document doc;
        doc.load_string(("<PAGE_NUMBER ID='9' FILE='dot.png' " + attributes +
                         "><BUTTONS><BUTTON ID='21' TEXTURE='arrow.png'/>"
                         "<BUTTON ID='22' TEXTURE='arrow.png'/></BUTTONS></PAGE_NUMBER>")
                            .c_str());
        auto* pager = Add(new KCGUI_PageNumber(doc.first_child()));
        pager->transform->posX = 100;
        pager->transform->posY = 200;
        // The arrows are placed relative to the pager at (100, 200), so on screen they are at
        // (300, 300) and (400, 300), where the tests click and look.
        pager->pager->previous->transform->posX = 200;
        pager->pager->previous->transform->posY = 100;
        pager->pager->next->transform->posX = 300;
        pager->pager->next->transform->posY = 100;
        pager->pager->chosen = &CountChosen;
        pager->pager->chosenUser = 1;
        pager->LoadTree();
        return pager;
    }
};

TEST_F(PageNumberTest, ArrowClicksMoveThePageWithinRange) {
    // A click on an arrow already at its end changes no page and makes no call, as with page 2 of
    // 3 and next. With one page or none, both arrows are disabled.
    struct Case {
        int count, page;
        bool next;  // which arrow is clicked
        int newPage;
        int calls;
        int previousState, nextState;  // afterwards
    } cases[] = {
        {3, 2, false, 1, 1, BS_NORMAL, BS_NORMAL},   {3, 2, true, 2, 0, BS_NORMAL, BS_DISABLED},
        {3, 0, true, 1, 1, BS_NORMAL, BS_NORMAL},    {3, 0, false, 0, 0, BS_DISABLED, BS_NORMAL},
        {1, 0, true, 0, 0, BS_DISABLED, BS_DISABLED}, {0, 0, true, 0, 0, BS_DISABLED, BS_DISABLED},
        {2, 0, true, 1, 1, BS_NORMAL, BS_DISABLED},
    };
    KCGUI_PageNumber* pager = MakePager();
    for (const Case& c : cases) {
        pager->pager->pageCount = c.count;
        pager->pager->currentPage = c.page;
        // The two fields are written directly, so Refresh has to bring the arrows in line with
        // them before the click.
        pager->Refresh();
        MoveTo(10, 10);
        gChosen = 0;
        Click(c.next ? 400 : 300, 300);
        EXPECT_EQ(pager->pager->currentPage, c.newPage) << c.count << " " << c.page << " " << c.next;
        EXPECT_EQ(gChosen, c.calls) << c.count << " " << c.page << " " << c.next;
        // Moves the pointer off the arrow so that the states read below are not affected by
        // hovering.
        MoveTo(10, 10);
        EXPECT_EQ(pager->pager->previous->state, c.previousState) << c.count << " " << c.page;
        EXPECT_EQ(pager->pager->next->state, c.nextState) << c.count << " " << c.page;
        // Taking the answers also empties the record for the next case.
        for (const GuiAnswer& a : TakeAnswers()) EXPECT_EQ(a.event, 0);  // the window sees no click
    }
    // Both arrows use the same picture, and one release of the tree gives back all references to
    // it.
    pager->ReleaseTree();
    EXPECT_EQ(Refs("arrow.png"), 0);
    EXPECT_EQ(Refs("dot.png"), 0);
}

// Four dots of 20 px make 80 px; centred on x 100 they start at 100 - 40 = 60 and end at 140.
TEST_F(PageNumberTest, FourDotsOfWidthTwentyAtOneHundredStartAtSixty) {
    // Without the attribute the dots are drawn. Both '0' and 'no' turn them off, and a single page
    // has none.
    struct Case {
        const char* attributes;
        int count;
        bool dots;
    } cases[] = {
        {"", 4, true}, {"DRAW_PAGINATION='1'", 4, true}, {"DRAW_PAGINATION='0'", 4, false},
        {"DRAW_PAGINATION='no'", 4, false}, {"", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attributes << ", " << c.count << " pages");
        KCGUI_PageNumber* pager = MakePager(c.attributes);
        pager->pager->pageCount = c.count;
        pager->pager->currentPage = 1;
        pager->Refresh();
        DrawFrame(kBlack);
        const int lefts[4] = {60, 80, 100, 120};
        for (int i = 0; i < 4; ++i) {
            const uint32_t dot = !c.dots ? kBlack : (i == 1 ? kRed : kGrey);
            // 2 and 17 are close to the two ends of a 20 px dot, so the pair checks its place and
            // its width.
            EXPECT_TRUE(ColorNear(Pixel(lefts[i] + 2, 200), dot)) << i;
            EXPECT_TRUE(ColorNear(Pixel(lefts[i] + 17, 200), dot)) << i;
        }
        // 58 and 142 lie just outside [60, 140): the row is not shifted and has no fifth dot.
        EXPECT_TRUE(ColorNear(Pixel(58, 200), kBlack));
        EXPECT_TRUE(ColorNear(Pixel(142, 200), kBlack));
        // The arrows draw either way.
        EXPECT_FALSE(ColorNear(Pixel(300, 300), kBlack));
        EndFrame();
        pager->ReleaseTree();
        delete pager;
        root().children.clear();
    }
}

TEST_F(PageNumberTest, WithoutButtonsTheArrowsAreIdZeroWithTheDefaultTexture) {
    pugi::xml_document doc;
    doc.load_string("<PAGE_NUMBER ID='9'/>");
    // This pager is a local that is never added to the tree, so the test loads and releases it by
    // hand.
    KCGUI_PageNumber pager(doc.first_child());
    // The arrows exist even when the XML names none, so code that uses them need not test for
    // null.
    EXPECT_EQ(pager.pager->previous->Id(), 0);
    EXPECT_EQ(pager.pager->next->Id(), 0);
    pager.LoadTree();
    ASSERT_NE(pager.pager->next->quad, nullptr);
    EXPECT_EQ(pager.pager->next->quad->texture, GuiDefaultTexture());
    pager.ReleaseTree();
}

}  // namespace
}  // namespace KAV::test
