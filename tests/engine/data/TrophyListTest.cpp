// The trophy list: reading trophy files through the repository, and earning trophies
// with the announcement on a real message bus.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "engine/data/Trophies.h"
#include "engine/objects/MessageBus.h"
#include "tests/engine/resources/ResourceFixture.h"

namespace KAV::test {
namespace {

// Writes trophy files to the resource folder, reads them back through the repository into a
// KCTrophyList, and checks both what was read and how trophies are earned. Load has to come first
// in a test, since it writes the file, lets the repository pick it up and only then fills list_.
// For earning, CheckTrophy takes a statistic, tests it against the trophy's condition, sets
// achieved and sends MSG_TROPHY_EARNED over the bus. Recording listeners share one log, so the
// tests can see who heard what and in which order.
class TrophyListTest : public ResourceFixture {
protected:
    // The trophy list of one file in the main folder.
    bool Load(const std::string& xml) {
        // The file must be on disk before LoadMain, or the repository has nothing to hand to
        // LoadFile.
        Write("trophies.xml", xml);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and can't be
        // used in a function that returns bool.
        EXPECT_EQ(repo_->LoadMain(), 1);
        return list_.LoadFile("trophies.xml");
    }

    const G_TROPHY& Trophy(const std::string& name) {
        const G_TROPHY* trophy = list_.FindTrophy(name);
        EXPECT_NE(trophy, nullptr) << name;
        // A missing name fails the test but still yields a valid reference, so the caller doesn't
        // crash on null. It is static because the reference outlives this call. The stand-by
        // trophy has no conditions to index, so callers check the size first.
        static const G_TROPHY empty{pugi::xml_node()};
        return trophy ? *trophy : empty;
    }

    KCTrophyList list_;
};

// ----------------------------------------------------------------------------
// Reading

TEST_F(TrophyListTest, ReadsTheAttributesAndOneTrophyPerElementInOrder) {
    ASSERT_TRUE(Load(R"(<?xml version="1.0"?>
<trophies>
  <trophy name="tr_gold_coin" gc_id="gc.gold" desc="tr_gold_coin_desc" image_open="gui open.png"
          image_close="gui closed.png" bonus="250"/>
  loose text is no trophy
  <trophy name="tr_bare" bonus="lots"/>
  <trophy name="tr_negative" bonus="-5"/>
</trophies>)"));
    // Three entries although the root has four children: the loose text between the trophies makes
    // none.
    ASSERT_EQ(list_.Trophies().size(), 3u);
    const G_TROPHY& gold = *list_.Trophies()[0];
    EXPECT_EQ(gold.name, "tr_gold_coin");
    EXPECT_EQ(gold.gc_id, "gc.gold");
    EXPECT_EQ(gold.desc, "tr_gold_coin_desc");
    EXPECT_EQ(gold.imageOpenName, "gui open.png");
    EXPECT_EQ(gold.imageCloseName, "gui closed.png");
    // The attribute goes to two places, the kept name and the texture of the image itself. They
    // can differ once a child element names another file.
    EXPECT_EQ(gold.imageOpen.textureName, "gui open.png");
    EXPECT_EQ(gold.imageClose.textureName, "gui closed.png");
    EXPECT_EQ(gold.bonus, 250);
    EXPECT_FALSE(gold.achieved);
    EXPECT_TRUE(gold.conditions.empty());

    const G_TROPHY& bare = *list_.Trophies()[1];
    EXPECT_EQ(bare.name, "tr_bare");
    EXPECT_EQ(bare.gc_id, "");
    EXPECT_EQ(bare.imageOpenName, "");
    EXPECT_EQ(bare.bonus, 0);  // no number
    EXPECT_EQ(list_.Trophies()[2]->bonus, -5);
}

// The defaults let a skipped element be written with two values, and they are also what the fields
// not picked by the type must still hold after reading.
struct ConditionCase {
    const char* element;  // one condition element
    bool kept;
    int type = TV_BOOL, op = TO_AT_LEAST;
    bool boolValue = false;
    float floatValue = 0.0f;
    int intValue = 0;
    unsigned uintValue = 0;
};

TEST_F(TrophyListTest, ConditionsAreReadByTheirTypeAndIncompleteOnesSkipped) {
    // A condition needs value_type, value and operator to be present, but their content may be
    // poor. operator="" is kept as TO_AT_LEAST, while a missing operator drops the condition.
    // Numbers are read as far as they go: "1,5" gives 1 and "abc" gives 0. The unknown type "foo"
    // becomes a bool, so its value "1" reads as true.
    const ConditionCase cases[] = {
        {R"(<condition name="money_max" value_type="uint" value="1000" operator="&gt;="/>)", true, TV_UINT, TO_AT_LEAST, false, 0, 0, 1000},
        {R"(<condition value_type="int" value="-7" operator="&lt;"/>)", true, TV_INT, TO_LESS, false, 0, -7, 0},
        {R"(<condition value_type="float" value="0.75" operator="=="/>)", true, TV_FLOAT, TO_EQUAL, false, 0.75f, 0, 0},
        {R"(<condition value_type="float" value="1,5" operator="!="/>)", true, TV_FLOAT, TO_NOT_EQUAL, false, 1.0f, 0, 0},
        {R"(<condition value_type="int" value="abc" operator="&lt;="/>)", true, TV_INT, TO_AT_MOST, false, 0, 0, 0},
        {R"(<condition value_type="int" value="10" operator="=&gt;"/>)", true, TV_INT, TO_AT_LEAST, false, 0, 10, 0},
        {R"(<condition value_type="int" value="10" operator=""/>)", true, TV_INT, TO_AT_LEAST, false, 0, 10, 0},
        {R"(<condition value_type="foo" value="1" operator="&gt;"/>)", true, TV_BOOL, TO_GREATER, true, 0, 0, 0},
        {R"(<condition value_type="bool" value="yes" operator="&gt;="/>)", true, TV_BOOL, TO_AT_LEAST, true, 0, 0, 0},
        {R"(<condition value_type="bool" value="True" operator="&gt;="/>)", true, TV_BOOL, TO_AT_LEAST, true, 0, 0, 0},
        {R"(<condition value_type="bool" value="no" operator="&gt;="/>)", true, TV_BOOL, TO_AT_LEAST, false, 0, 0, 0},
        {R"(<condition value_type="bool" value="0" operator="&gt;="/>)", true, TV_BOOL, TO_AT_LEAST, false, 0, 0, 0},
        {R"(<condition value_type="int" value="10"/>)", false},
        {R"(<condition value_type="int" operator="&gt;="/>)", false},
        {R"(<condition value="10" operator="&gt;="/>)", false},
    };
    std::string xml = "<trophies>";
    // Each element gets a trophy of its own, t0 to t14, so that a skipped condition shows as an
    // empty list and can't shift the cases after it.
    for (int i = 0; i < int(std::size(cases)); ++i)
        xml += "<trophy name=\"t" + std::to_string(i) + "\">" + cases[i].element + "</trophy>";
    xml += "</trophies>";
    ASSERT_TRUE(Load(xml));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const ConditionCase& c = cases[i];
        const G_TROPHY& trophy = Trophy("t" + std::to_string(i));
        // Asserted because conditions[0] is read below, which would be out of range on an empty
        // list.
        ASSERT_EQ(trophy.conditions.size(), c.kept ? 1u : 0u) << c.element;
        if (!c.kept) continue;
        const KSTrophyCondition& condition = trophy.conditions[0];
        EXPECT_EQ(condition.type, c.type) << c.element;
        EXPECT_EQ(condition.op, c.op) << c.element;
        EXPECT_EQ(condition.boolValue, c.boolValue) << c.element;
        EXPECT_EQ(condition.floatValue, c.floatValue) << c.element;
        EXPECT_EQ(condition.intValue, c.intValue) << c.element;
        EXPECT_EQ(condition.uintValue, c.uintValue) << c.element;
    }
    EXPECT_EQ(Trophy("t0").conditions[0].name, "money_max");
    // A condition without a name attribute gets the empty name, which is what lets it match a
    // statistic that has no name.
    EXPECT_EQ(Trophy("t1").conditions[0].name, "");
}

TEST_F(TrophyListTest, ConditionsAfterTheImageElementsCountAndEveryOneIsKept) {
    ASSERT_TRUE(Load(R"(<trophies>
  <trophy name="late" image_open="gui a.png">
    <image_open><ANIMATION grid="2 1"/></image_open>
    <image_close/>
    <condition value_type="uint" value="3" operator="&gt;="/>
    <condition value_type="uint" operator="&gt;="/>
    <condition value_type="uint" value="5" operator="&gt;="/>
  </trophy>
</trophies>)"));
    const G_TROPHY& late = Trophy("late");
    // Of the three condition elements the middle one lacks its value and is dropped. The other two
    // keep their order, 3 before 5, and the image elements in front don't end the search.
    ASSERT_EQ(late.conditions.size(), 2u);
    EXPECT_EQ(late.conditions[0].uintValue, 3u);
    EXPECT_EQ(late.conditions[1].uintValue, 5u);
}

TEST_F(TrophyListTest, AChildImageElementIsReadOverTheNamedImage) {
    ASSERT_TRUE(Load(R"(<trophies>
  <trophy name="grid" image_open="gui open.png" image_close="gui closed.png">
    <image_open><ANIMATION grid="4 2" frames="8" fps="12" loop="false"/></image_open>
    <image_close><FILE>gui other.png</FILE><ANIMATION grid="3 1"/></image_close>
  </trophy>
  <trophy name="plain" image_open="gui open.png"/>
</trophies>)"));
    const G_TROPHY& grid = Trophy("grid");
    // The grid is written columns first: "4 2" means 4 columns and 2 rows, which hold the 8
    // frames.
    EXPECT_EQ(grid.imageOpen.gridColumns, 4);
    EXPECT_EQ(grid.imageOpen.gridRows, 2);
    EXPECT_EQ(grid.imageOpen.frameCount, 8);
    EXPECT_EQ(grid.imageOpen.fps, 12.0f);
    EXPECT_EQ(grid.imageOpen.loop, 0);
    EXPECT_EQ(grid.imageOpen.textureName, "gui open.png");  // the element names none
    EXPECT_EQ(grid.imageOpenName, "gui open.png");
    // An element naming its own file draws that one; the trophy keeps the attribute's.
    EXPECT_EQ(grid.imageClose.gridColumns, 3);
    EXPECT_EQ(grid.imageClose.textureName, "gui other.png");
    EXPECT_EQ(grid.imageCloseName, "gui closed.png");

    const G_TROPHY& plain = Trophy("plain");
    // Without a child element the named image counts as a single picture: one column and one
    // frame.
    EXPECT_EQ(plain.imageOpen.gridColumns, 1);
    EXPECT_EQ(plain.imageOpen.frameCount, 1);
}

TEST_F(TrophyListTest, AFileWithoutTrophiesFailsAndNamesTheResource) {
    struct Case {
        const char* what;
        const char* file;      // written as "trophies.xml"; null: nothing written
        const char* asked;     // the resource name loaded
    };
    // The second case has a proper trophies element, but not as the root. The third doesn't parse,
    // because its inner trophy is never closed.
    const Case cases[] = {
        {"no trophies element", "<awards><trophy name=\"a\"/></awards>", "trophies.xml"},
        {"trophies below the root", "<root><trophies/></root>", "trophies.xml"},
        {"not XML", "<trophies><trophy></trophies>", "trophies.xml"},
        {"missing", nullptr, "missing_trophies.xml"},
    };
    for (const Case& c : cases) {
        // For the missing file another valid one is written, so the failure comes from the name
        // asked for and not from an empty folder.
        if (c.file) Write("trophies.xml", c.file);
        else Write("other.xml", "<trophies/>");
        // Unloading first makes the repository read the folder afresh; otherwise a case could meet
        // the document of the one before.
        repo_->UnloadMain();
        repo_->LoadMain();
        // A new list for each case, so that the check for no trophies can't be affected by an
        // earlier one.
        KCTrophyList list;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(list.LoadFile(c.asked)) << c.what;
        const std::string err = ::testing::internal::GetCapturedStderr();
        // The message has to contain the name that was asked for, so that whoever reads the log
        // can tell which resource failed.
        EXPECT_NE(err.find(c.asked), std::string::npos) << c.what << ": " << err;
        EXPECT_TRUE(list.Trophies().empty()) << c.what;
        // Keeps this case's file out of the next one. In the missing case it may already be gone,
        // and remove then just returns false.
        std::filesystem::remove(res_ + "trophies.xml");
    }
    EXPECT_FALSE(list_.LoadXml(pugi::xml_node()));
}

TEST_F(TrophyListTest, TheDocumentIsGivenBackAfterReading) {
    ASSERT_TRUE(Load("<trophies><trophy name=\"a\"/></trophies>"));
    const KCResource* resource = repo_->Find("trophies.xml");
    ASSERT_NE(resource, nullptr);
    // LoadFile has to release the document it took from the repository; a count left above 0 would
    // mean it is still held. The trophies stay in the list regardless.
    EXPECT_EQ(resource->refCount, 0);
}

TEST_F(TrophyListTest, FindTrophyComparesNamesExactlyAndTakesTheFirst) {
    ASSERT_TRUE(Load(R"(<trophies><trophy name="a" bonus="1"/><trophy name="A" bonus="2"/>
                        <trophy name="a" bonus="3"/></trophies>)"));
    // The third trophy is also called "a", with bonus 3, so a bonus of 1 shows that the first one
    // is taken.
    EXPECT_EQ(list_.FindTrophy("a")->bonus, 1);
    EXPECT_EQ(list_.FindTrophy("A")->bonus, 2);
    EXPECT_EQ(list_.FindTrophy("a "), nullptr);
    EXPECT_EQ(list_.FindTrophy(""), nullptr);
}

// ----------------------------------------------------------------------------
// Earning

// A bus listener that writes down every trophy announced to it.
struct TrophyRecorder : gListener {
    TrophyRecorder(std::vector<std::string>& log, const char* who) : log(log), who(who) {
        // The plus turns the lambda into a plain function pointer, which is only possible without
        // captures. The recorder therefore travels as the self argument and is cast back inside.
        EXPECT_TRUE(AddHandler(MSG_TROPHY_EARNED, this, +[](void* self, G_TROPHY* trophy) {
            auto* me = static_cast<TrophyRecorder*>(self);
            me->log.push_back(me->who + ":" + trophy->name);
        }));
    }
    std::vector<std::string>& log;
    std::string who;
};

class TrophyEarningTest : public TrophyListTest {
protected:
    void SetUp() override {
        // The base set-up has to run before Load, which writes into the fixture's folder and uses
        // repo_.
        TrophyListTest::SetUp();
        ASSERT_TRUE(Load(R"(<trophies>
  <trophy name="tr_stars_1" bonus="10"><condition value_type="uint" value="5" operator="&gt;="/></trophy>
  <trophy name="tr_two"><condition value_type="uint" value="1" operator="&gt;="/>
                        <condition value_type="uint" value="1" operator="&gt;="/></trophy>
  <trophy name="tr_none"/>
  <trophy name="tr_named"><condition name="hint_use" value_type="uint" value="1" operator="&gt;="/></trophy>
</trophies>)"));
        list_.bus = &bus_;
    }

    // Makes a statistic without a name, so it can meet only conditions that have no name either.
    static KSTrophyValue Stars(unsigned count) {
        KSTrophyValue value;
        value.type = TV_UINT;
        value.uintValue = count;
        return value;
    }

    KCMessageBus bus_;
    std::vector<std::string> log_;
};

TEST_F(TrophyEarningTest, TheChangeToAchievedIsAnnouncedOnceToEveryListenerInOrder) {
    // The recorders are created in one order and added in another, so the expected log shows that
    // the order of adding decides.
    TrophyRecorder first(log_, "first"), second(log_, "second"), third(log_, "third");
    bus_.AddListener(&second);
    bus_.AddListener(&first);
    bus_.AddListener(&third);

    // The target is 5: 4 / 5 is 0 in whole numbers, so nothing happens, and 5 / 5 is 1, which
    // earns the trophy.
    EXPECT_FALSE(list_.CheckTrophy("tr_stars_1", Stars(4)));
    EXPECT_TRUE(log_.empty());
    EXPECT_FALSE(list_.FindTrophy("tr_stars_1")->achieved);

    EXPECT_TRUE(list_.CheckTrophy("tr_stars_1", Stars(5)));
    EXPECT_TRUE(list_.FindTrophy("tr_stars_1")->achieved);
    EXPECT_EQ(log_, (std::vector<std::string>{"second:tr_stars_1", "first:tr_stars_1", "third:tr_stars_1"}));

    // Already achieved: no answer, no announcement, the flag stays.
    EXPECT_FALSE(list_.CheckTrophy("tr_stars_1", Stars(50)));
    // A statistic that no longer meets the condition doesn't take the trophy away.
    EXPECT_FALSE(list_.CheckTrophy("tr_stars_1", Stars(0)));
    EXPECT_TRUE(list_.FindTrophy("tr_stars_1")->achieved);
    EXPECT_EQ(log_.size(), 3u);
    // The bus must be back at depth 0 once sending is over, with no announcement still counted as
    // running.
    EXPECT_EQ(bus_.Depth(), 0);

    // The game clears the flag for another player: earned again.
    list_.FindTrophy("tr_stars_1")->achieved = false;
    EXPECT_TRUE(list_.CheckTrophy("tr_stars_1", Stars(6)));
    // Three more entries, one for each listener, on top of the first three.
    EXPECT_EQ(log_.size(), 6u);
}

TEST_F(TrophyEarningTest, UnknownNamesAndTrophiesWithoutExactlyOneConditionAreNeverEarned) {
    TrophyRecorder recorder(log_, "r");
    bus_.AddListener(&recorder);
    EXPECT_FALSE(list_.CheckTrophy("tr_unknown", Stars(100)));
    EXPECT_FALSE(list_.CheckTrophy("TR_STARS_1", Stars(100)));
    // Both conditions of "tr_two" would be met by 100, so the refusal comes from their number and
    // not from the value.
    EXPECT_FALSE(list_.CheckTrophy("tr_two", Stars(100)));
    EXPECT_FALSE(list_.CheckTrophy("tr_none", Stars(100)));
    EXPECT_FALSE(list_.FindTrophy("tr_two")->achieved);
    EXPECT_FALSE(list_.FindTrophy("tr_none")->achieved);
    // The game's record has no name: a named condition is never met by it.
    EXPECT_FALSE(list_.CheckTrophy("tr_named", Stars(100)));
    // The same kind of value with the matching name earns the trophy at once, so the name alone
    // was in the way above.
    KSTrophyValue named = Stars(1);
    named.name = "hint_use";
    EXPECT_TRUE(list_.CheckTrophy("tr_named", named));
    EXPECT_EQ(log_, (std::vector<std::string>{"r:tr_named"}));
}

TEST_F(TrophyEarningTest, WithoutABusTheTrophyIsEarnedSilently) {
    // A null bus only drops the announcement; the answer and the flag stay the same.
    list_.bus = nullptr;
    EXPECT_TRUE(list_.CheckTrophy("tr_stars_1", Stars(9)));
    EXPECT_TRUE(list_.FindTrophy("tr_stars_1")->achieved);
}

TEST_F(TrophyEarningTest, AListenerAddedDuringTheAnnouncementHearsOnlyLaterOnes) {
    // This recorder has its handler ready but isn't on the bus yet. The adder puts it there from
    // inside the first announcement.
    TrophyRecorder late(log_, "late");
    struct Adder : gListener {
        KCMessageBus* bus = nullptr;
        gListener* other = nullptr;
    } adder;
    adder.bus = &bus_;
    adder.other = &late;
    ASSERT_TRUE(adder.AddHandler(MSG_TROPHY_EARNED, &adder, +[](void* self, G_TROPHY*) {
        auto* me = static_cast<Adder*>(self);
        me->bus->AddListener(me->other);
    }));
    bus_.AddListener(&adder);
    EXPECT_TRUE(list_.CheckTrophy("tr_stars_1", Stars(5)));
    // Listeners added while a message is going out aren't called for it, though the next check
    // shows that the recorder is already registered.
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(bus_.IsListening(&late));
    KSTrophyValue named = Stars(1);
    named.name = "hint_use";
    // The adder runs again here and adds the same recorder a second time. The log must still show
    // a single entry.
    EXPECT_TRUE(list_.CheckTrophy("tr_named", named));
    EXPECT_EQ(log_, (std::vector<std::string>{"late:tr_named"}));
}

TEST_F(TrophyEarningTest, AHandlerOfAnotherKindUnderTheTrophyIdIsRefusedWhenAdded) {
    gListener wrong;
    ::testing::internal::CaptureStderr();
    // The handler takes an int where this message carries a G_TROPHY pointer. AddHandler has to
    // refuse it when it is added, because a call through the wrong signature would be undefined
    // behaviour.
    const bool added = wrong.AddHandler(MSG_TROPHY_EARNED, nullptr, +[](void*, int) {});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(added);
    EXPECT_FALSE(wrong.HasHandler(MSG_TROPHY_EARNED));
    EXPECT_NE(err.find("-1"), std::string::npos) << err;

    // On the bus with the right listeners it changes nothing for them.
    TrophyRecorder recorder(log_, "r");
    // The refused handler leaves a listener with nothing registered for this message, and the bus
    // has to pass over it and go on to the next.
    bus_.AddListener(&wrong);
    bus_.AddListener(&recorder);
    EXPECT_TRUE(list_.CheckTrophy("tr_stars_1", Stars(5)));
    EXPECT_EQ(log_, (std::vector<std::string>{"r:tr_stars_1"}));
}

}  // namespace
}  // namespace KAV::test
