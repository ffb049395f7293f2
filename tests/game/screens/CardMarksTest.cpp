// The cards of the pack and level grids: open and closed faces, the marker on the last
// open card before the first closed one, scores and stars by halves.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "engine/data/Pages.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/Label.h"
#include "game/screens/ScreenKit.h"
#include "tests/engine/gui/GlyphFont.h"

namespace KAV::test {
namespace {

// A card with an active marker (1), open (2) and closed (3) faces and a label (4).
const char* const kCard =
    "<c size='100 100'><GUI>"
    "<IMAGE ID='1' TEXTURE='a.png'/><IMAGE ID='2' TEXTURE='o.png'/><IMAGE ID='3' TEXTURE='c.png'/>"
    "<WLABEL ID='4' TEXT='' FONT='f.xml' FONT_TEXTURE='f.png'/></GUI>"
    "<property><param key='gui_active' value='1'/><param key='gui_open' value='2'/>"
    "<param key='gui_close' value='3'/><param key='gui_score' value='4'/></property></c>";

class CardMarksTest : public GlyphFontTest {
protected:
    void SetUp() override {
        GlyphFontTest::SetUp();
        WriteBlockFont("f.png", "f.xml", L"opencsd");
    }
    // One card per flag, in grid order.
    void MakeCards(const std::vector<bool>& open) {
        for (size_t i = 0; i < open.size(); ++i) {
            pugi::xml_document document;
            ASSERT_TRUE(document.load_string(kCard));
            auto* card = new KCPagesItem(document.first_child(), int(i), nullptr);
            card->properties.Set("is_open", bool(open[i]));
            pages_.AddItem(card);
        }
    }
    bool Shown(size_t card, int id) { return pages_.items[card]->gui->root->FindChildById(id)->visible; }

    KCPages pages_;
};

struct MarkCase {
    std::vector<bool> open;
    int marked;  // the card with the marker, -1 for none
};

TEST_F(CardMarksTest, TheMarkerSitsOnTheLastOpenCardBeforeTheFirstClosedOne) {
    const MarkCase cases[] = {
        {{true, true, true, false}, 2},  // three open, the fourth closed
        {{true, false, false}, 0},
        {{true, true, true}, -1},        // all open
        {{false, true, true}, -1},       // the first closed
        {{true, false, true, false}, 0}, // only the first closed one counts
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.open));
        MakeCards(c.open);
        // A marker left from an earlier refresh goes too.
        for (KCPagesItem* card : pages_.items) card->gui->root->FindChildById(1)->SetVisible(true);
        std::vector<bool> seen;
        RefreshCardMarks(pages_, [](KCPagesItem& card, bool open) {
            SetCardLabel(card, "gui_score", open ? "open" : "closed");
        });
        for (size_t i = 0; i < c.open.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Shown(i, 1), int(i) == c.marked);
            EXPECT_EQ(Shown(i, 2), c.open[i]);
            EXPECT_EQ(Shown(i, 3), !c.open[i]);
            auto* label = static_cast<KC_GUI_WLABEL*>(pages_.items[i]->gui->root->FindChildById(4));
            EXPECT_EQ(label->text, c.open[i] ? L"open" : L"closed");
        }
        while (!pages_.items.empty()) {
            KCPagesItem* card = pages_.items.front();
            pages_.RemoveItem(card);
            delete card;
        }
    }
}

TEST_F(CardMarksTest, AWidgetTheCardDoesNotHaveIsSkipped) {
    MakeCards({true});
    KCPagesItem& card = *pages_.items.front();
    EXPECT_EQ(CardWidget(card, "gui_required"), nullptr);  // no such property
    card.properties.Set("gui_required", 99);
    EXPECT_EQ(CardWidget(card, "gui_required"), nullptr);  // no such widget
    SetCardLabel(card, "gui_open", "not a label");          // an image: nothing
    EXPECT_EQ(CardWidget(card, "gui_open", 1)->Id(), 3);       // the offset counts ids on
}

}  // namespace
}  // namespace KAV::test
