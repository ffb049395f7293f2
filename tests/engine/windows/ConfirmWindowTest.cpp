// The stock confirm window: answers by id, the text template captured once, the cut
// at 511 characters, and templates from data given too few or mistyped arguments.
#include "tests/engine/windows/WindowFixture.h"

#include <pugixml.hpp>

#include "engine/gui/GuiLayers.h"
#include "engine/gui/Label.h"
#include "engine/windows/WindowConfirm.h"

namespace KAV::test {
namespace {

// Receiver for both callbacks. Its address travels as an integer and is cast back inside the
// lambdas, so the object must outlive the window's use of them.
struct Answers {
    std::vector<bool> yes;
    std::vector<int> results;
};

class ConfirmWindowTest : public WindowTest {
protected:
    // The label is attached by hand after the window was created from a file without a GUI, so
    // OnGuiLoaded is called once more here to let the window see label 2. Returns null when the
    // file did not yield a confirm window.
    KCWindow_Confirm* MakeConfirm(const std::wstring& text) {
        WriteFile("confirm.xml", "<w _type='G_WINDOW_CONFIRM' _name='Q' _typeOpen='SH_MOMENTAL' "
                                 "_typeClose='SH_MOMENTAL'/>");
        LoadRepository();
        auto* confirm = dynamic_cast<KCWindow_Confirm*>(manager_->CreateWindowFromFile("confirm.xml"));
        if (confirm == nullptr) return nullptr;
        confirm->gui->root->AddChild(new KC_GUI_WLABEL(2, "font.xml", "glyphs.png", text));
        confirm->OnGuiLoaded(pugi::xml_node());
        return confirm;
    }
};

TEST_F(ConfirmWindowTest, AnswersById) {
    KCWindow_Confirm* confirm = MakeConfirm(L"Sure?");
    ASSERT_NE(confirm, nullptr);
    Answers answers;
    confirm->answer = {reinterpret_cast<uintptr_t>(&answers),
                       [](uintptr_t u, bool yes) { reinterpret_cast<Answers*>(u)->yes.push_back(yes); }};
    // Id 3 answers true and 1, id 4 false and -1, id 5 false and 0. The two refusals differ just
    // in the result number. Id 6 belongs to no answer: neither callback runs and the window stays
    // open.
    const struct {
        int id;
        std::vector<bool> yes;
        std::vector<int> results;
        bool hides;
    } cases[] = {{3, {true}, {1}, true}, {4, {false}, {-1}, true}, {5, {false}, {0}, true}, {6, {}, {}, false}};
    for (const auto& c : cases) {
        // Emptied in place, so the address already stored in confirm->answer stays valid for the
        // next case.
        answers = {};
        ASSERT_EQ(manager_->OpenConfirm("Q", reinterpret_cast<uintptr_t>(&answers),
                                        [](uintptr_t u, int r) { reinterpret_cast<Answers*>(u)->results.push_back(r); }),
                  confirm);
        Frames(1);
        confirm->OnClick(c.id);
        EXPECT_EQ(answers.yes, c.yes) << c.id;
        EXPECT_EQ(answers.results, c.results) << c.id;
        Frames(1);
        EXPECT_EQ(manager_->FindOpenWindow("Q") == nullptr, c.hides) << c.id;
        // The comma operator keeps both calls under the if: a window that no answer closed is
        // hidden here.
        if (!c.hides) confirm->Hide(true), Frames(1);
    }
}

TEST_F(ConfirmWindowTest, OpenConfirmOfAnotherWindowStoresNothing) {
    WriteFile("p.xml", "<w _type='PROBE' _name='P'/>");
    LoadRepository();
    ASSERT_NE(manager_->CreateWindowFromFile("p.xml"), nullptr);
    // P exists but is no confirm window: it is opened all the same, yet the call returns null. The
    // unknown name opens nothing, so P alone remains in the list.
    EXPECT_EQ(manager_->OpenConfirm("P", 0, nullptr), nullptr);
    EXPECT_NE(manager_->FindOpenWindow("P"), nullptr);
    EXPECT_EQ(manager_->OpenConfirm("nobody", 0, nullptr), nullptr);
    EXPECT_EQ(OpenNames(), std::vector<std::string>{"P"});
}

TEST_F(ConfirmWindowTest, TemplateCapturedOnce) {
    KCWindow_Confirm* confirm = MakeConfirm(L"Buy %d for %s?");
    auto* label = static_cast<KC_GUI_WLABEL*>(confirm->gui->root->FindChildById(2));
    confirm->SetText(5, L"gold");
    EXPECT_EQ(label->text, L"Buy 5 for gold?");
    // Formatting must start from the template again. Taken from the label, which now reads "Buy 5
    // for gold?", there would be no conversions left to fill.
    confirm->SetText(12, "stars");
    EXPECT_EQ(label->text, L"Buy 12 for stars?");
    EXPECT_EQ(confirm->textTemplate, L"Buy %d for %s?");
}

TEST_F(ConfirmWindowTest, MissingAndMistypedArguments) {
    const struct {
        const wchar_t* format;
        std::wstring expected;
    } cases[] = {
        {L"%d and %d", L"1 and "},  // only one argument given below
        {L"%s!", L"%s!"},           // a number for text prints the conversion itself
    };
    for (const auto& c : cases) {
        // Both cases create a window named Q, so the one from the previous case is deleted first.
        manager_->DeleteAll();
        KCWindow_Confirm* confirm = MakeConfirm(c.format);
        confirm->SetText(1);
        EXPECT_EQ(static_cast<KC_GUI_WLABEL*>(confirm->gui->root->FindChildById(2))->text, c.expected) << c.format;
    }
}

TEST_F(ConfirmWindowTest, LongTextCutAt511) {
    KCWindow_Confirm* confirm = MakeConfirm(L"%s");
    confirm->SetText(std::wstring(600, L'x'));
    EXPECT_EQ(static_cast<KC_GUI_WLABEL*>(confirm->gui->root->FindChildById(2))->text, std::wstring(511, L'x'));
}

// MakeConfirm is not used because it would add the label. With no label to read, SetText must
// leave the template empty.
TEST_F(ConfirmWindowTest, WithoutLabelNothing) {
    WriteFile("c.xml", "<w _type='G_WINDOW_CONFIRM'/>");
    LoadRepository();
    auto* confirm = dynamic_cast<KCWindow_Confirm*>(manager_->CreateWindowFromFile("c.xml"));
    ASSERT_NE(confirm, nullptr);
    confirm->SetText(3);
    EXPECT_TRUE(confirm->textTemplate.empty());
}

}  // namespace
}  // namespace KAV::test
