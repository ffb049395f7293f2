// The game's window types: which "_type" the fallback factory makes, that it needs a
// "_name" where the registry does not, and that its windows are read and placed.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/gui/Label.h"
#include "engine/windows/WindowConfirm.h"
#include "engine/windows/WindowEditbox.h"
#include "engine/windows/WindowManager.h"
#include "engine/windows/WindowRegistry.h"
#include "engine/windows/WindowSimple.h"
#include "game/app/Config.h"
#include "game/screens/GameWindowFactory.h"
#include "game/screens/WindowLevel.h"
#include "game/screens/WindowSidebar.h"
#include "support/GuiFixture.h"

namespace KAV::test {
namespace {

// Make asks the factory directly, with no manager or registry between, so a null result is the
// factory's own refusal. The last two tests go further: one puts the factory behind a window
// manager, the other works on a label tree under the fixture's root.
class GameWindowFactoryTest : public GuiFixture {
protected:
    static std::unique_ptr<KCWindow> Make(const std::string& xml) {
        pugi::xml_document document;
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value; the text
        // is printed to show which input did not parse.
        EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
        // The factory gets the document node itself, not its w element, and the caller owns what
        // comes back.
        return std::unique_ptr<KCWindow>(CreateGameWindow(document));
    }
};

// One row of the table: the attributes are pasted into a w element, and the name is compared only
// where a window is expected.
struct FactoryCase {
    const char* attributes;
    // A pointer, because a type_info cannot be copied; the objects typeid refers to live as long
    // as the program.
    const std::type_info* made;  // null: no window
    const char* name;
};

// Each accepted type appears with and without a name. The near misses, a lower-case type and one
// with a trailing blank, show that the type is compared as a whole and by case.
TEST_F(GameWindowFactoryTest, TypesAreExactAndNeedAName) {
    const FactoryCase cases[] = {
        {"_type='G_WINDOW_EDITBOX' _name='Edit'", &typeid(KCWindow_Editbox), "Edit"},
        {"_type='G_WINDOW_EDITBOX'", nullptr, ""},
        {"_type='G_WINDOW_SIMPLE' _name='Fade'", &typeid(KCWindow_Simple), "Fade"},
        {"_type='G_WINDOW_SIMPLE'", nullptr, ""},
        {"_type='WindowSidebar' _name='Sidebar'", &typeid(gcWindow_Sidebar), "Sidebar"},
        {"_type='WindowSidebar'", nullptr, ""},
        {"_type='GG_WINDOW_LEVEL' _name='Levels'", &typeid(gcWindow_Level), "Levels"},
        {"_type='GG_WINDOW_LEVEL'", nullptr, ""},
        {"_type='TWindow_Pack' _name='Packs'", nullptr, ""},  // the registry's
        {"_name='Nameless'", nullptr, ""},
        {"_type='GG_WINDOW_SHOP'", nullptr, ""},
        {"_type='g_window_simple' _name='Lower'", nullptr, ""},
        {"_type='G_WINDOW_SIMPLE ' _name='Blank'", nullptr, ""},
        {"_type='WindowUnknown' _name='Other'", nullptr, ""},
        // The registry's own type is not the factory's.
        {"_type='G_WINDOW_CONFIRM' _name='Confirm'", nullptr, ""},
    };
    for (const FactoryCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        std::unique_ptr<KCWindow> window = Make(std::string("<w ") + c.attributes + " />");
        // Rows that expect no window end here, before the code below looks into one.
        if (c.made == nullptr) {
            EXPECT_EQ(window, nullptr);
            continue;
        }
        ASSERT_NE(window, nullptr);
        // typeid of the object gives its exact class, so a window of a derived class would fail
        // here where a dynamic_cast would let it pass.
        EXPECT_EQ(typeid(*window), *c.made);
        EXPECT_EQ(window->name, c.name);
    }
}

TEST_F(GameWindowFactoryTest, TheWindowIsReadAndPlaced) {
    std::unique_ptr<KCWindow> window =
        Make("<w _type='G_WINDOW_SIMPLE' _name='Placed' _typeOpen='SH_FADE' _typeClose='SH_MOVE_UP' "
             "_typePos='POS_IN_PIX' _position='100 200' _layer='7' _modal='true' />");
    ASSERT_NE(window, nullptr);
    // The open and close types differ, so a mix-up of the two attributes would show.
    EXPECT_EQ(window->openType, SH_FADE);
    EXPECT_EQ(window->closeType, SH_MOVE_UP);
    EXPECT_EQ(window->layer, 7u);
    EXPECT_TRUE(window->modal);
    // Placed: the shown position is the pixel position, the hidden one above the screen.
    EXPECT_FLOAT_EQ(window->shownTransform.posX, 100.0f);
    // X is 100 and Y is 200, so swapped axes would show too.
    EXPECT_FLOAT_EQ(window->shownTransform.posY, 200.0f);
    EXPECT_FLOAT_EQ(window->hiddenTransform.posY, -200.0f);
    EXPECT_FLOAT_EQ(window->transform->posX, 100.0f);
}

// Through the manager, as the window list makes them: the registry first (no "_name"
// needed, the default name kept), then the game's factory.
TEST_F(GameWindowFactoryTest, TheManagerAsksTheRegistryThenTheFactory) {
    // The confirm window below depends on this call: the factory refuses its type, as the table
    // above shows.
    RegisterGameWindows();
    WriteFile("confirm.xml", "<w _type='G_WINDOW_CONFIRM' />");
    WriteFile("simple.xml", "<w _type='G_WINDOW_SIMPLE' _name='Cover' />");
    WriteFile("nameless.xml", "<w _type='G_WINDOW_SIMPLE' />");
    LoadRepository();
    KCWindowManager manager(nullptr);
    manager.SetFallbackFactory(&CreateGameWindow);
    KCWindow* confirm = manager.CreateWindowFromFile("confirm.xml");
    ASSERT_NE(confirm, nullptr);
    EXPECT_NE(dynamic_cast<KCWindow_Confirm*>(confirm), nullptr);
    // The file gives no name, so this is the default one, compared letter for letter as it is
    // spelled.
    EXPECT_EQ(confirm->name, "gWidnow");
    KCWindow* simple = manager.CreateWindowFromFile("simple.xml");
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(typeid(*simple), typeid(KCWindow_Simple));
    EXPECT_EQ(manager.FindWindow("Cover"), simple);
    EXPECT_EQ(manager.CreateWindowFromFile("nameless.xml"), nullptr);
    // The refused file leaves nothing behind: the confirm window and the cover make two.
    EXPECT_EQ(manager.windows.size(), 2u);
}

// Labels anywhere in a tree take the game's texts for the keys they hold; what is no key
// stays, so a second pass changes nothing more.
TEST_F(GameWindowFactoryTest, LabelsAtEveryDepthTakeTheGameTextsOnceAndKeepTheRest) {
    // This is the table of the one shared configuration, so it is emptied before the test and
    // again at its end, to keep these rows from other tests.
    KCStringTable& table = gcConfig::Instance().GetContext()->strings;
    table.Clear();
    pugi::xml_document sheet;
    ASSERT_TRUE(sheet.load_string("<Table>"
                                  "<Row><Cell><Data>k_title</Data></Cell><Cell><Data>Title</Data></Cell></Row>"
                                  "<Row><Cell><Data>k_ok</Data></Cell><Cell><Data>OK</Data></Cell></Row>"
                                  "<Row><Cell><Data>k_deep</Data></Cell><Cell><Data>Deep \u00e9</Data></Cell></Row>"
                                  "</Table>"));
    // The first cell of a row is the key and the second its text; the result counts the rows
    // taken, here three.
    ASSERT_EQ(table.LoadRows(sheet.child("Table").child("Row")), 3);
    // Every label has the id 1, as the test follows them by pointer and looks none up.
    auto label = [](const std::wstring& text) { return new KC_GUI_WLABEL(1, "none.xml", "none.png", text); };
    KC_GUI_WLABEL* top = Add(label(L"k_title"));
    // This label holds no key but has a child that does, so the walk must go on below a label it
    // leaves alone.
    KC_GUI_WLABEL* middle = Add(label(L"not a key"), top);
    KC_GUI_WLABEL* deep = Add(label(L"k_deep"), middle);
    KC_GUI_WLABEL* sibling = Add(label(L"k_ok"));
    // In the second pass the top label already reads "Title", which is no key in the table, so it
    // has to stay.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        RelocalizeGuiLabels(&root());
        EXPECT_EQ(top->text, L"Title");
        EXPECT_EQ(middle->text, L"not a key");
        // The accented letter checks the way from the narrow text of the sheet to the wide text of
        // the label.
        EXPECT_EQ(deep->text, L"Deep \u00e9");
        EXPECT_EQ(sibling->text, L"OK");
    }
    // A null tree is allowed; the check is simply that the call returns.
    RelocalizeGuiLabels(nullptr);
    table.Clear();
}

}  // namespace
}  // namespace KAV::test
