/*
 * Exercises KCBotList passes, group filters and broadcasts, then the functions that run a
 * KCBotQueue. ScriptBots append each message and their own destruction to one shared log, so
 * comparing the log checks order, skipped calls and deletions together. During an update a reply
 * of -113 gets the object deleted and -109 ends the pass; drawing honours only -109, and
 * broadcasting treats both as plain return values. Update walks from front to back and sorts after
 * a full pass, while Draw walks from back to front. Several scripts change the list in the middle
 * of a pass to check that no object is skipped or visited twice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/objects/BotList.h"

using namespace KAV;

namespace {

// Records every message and its own destruction; replies through a script.
class ScriptBot : public KC_BASE {
public:
    using Script = std::function<int(ScriptBot&, int msg)>;

    // The log is held by reference and written to by the destructor, so it must outlive the bot.
    ScriptBot(std::vector<std::string>& log, std::string tag, float prio = 0.0f, Script script = {})
        : log_(log), tag(std::move(tag)), script(std::move(script)) {
        priority = prio;
    }
    ~ScriptBot() override { log_.push_back("~" + tag); }

    int OnMessage(int msg, float, float, float, void*) override {
        // Any message other than update and draw is logged as "m:", which is how broadcasts show
        // up.
        const char* kind = msg == BM_UPDATE ? "u:" : msg == BM_DRAW ? "d:" : "m:";
        // Logged before the script runs, so a deletion made by the script appears after this bot's
        // own entry.
        log_.push_back(kind + tag);
        return script ? script(*this, msg) : 0;
    }

    std::vector<std::string>& log_;
    std::string tag;
    Script script;
};

// Ignores the message type: the bot gives the same answer to updates, draws and broadcasts.
ScriptBot::Script Reply(int value) {
    return [value](ScriptBot&, int) { return value; };
}

std::vector<std::string> Tags(const std::deque<KC_BASE*>& objects) {
    std::vector<std::string> tags;
    // The unchecked cast relies on the tests putting nothing but ScriptBots into the list.
    for (KC_BASE* object : objects) tags.push_back(static_cast<ScriptBot*>(object)->tag);
    return tags;
}

class BotListTest : public ::testing::Test {
protected:
    // Deletes what a test left in the list while log still exists, because each bot's destructor
    // writes to it.
    ~BotListTest() override { list.DeleteAll(); }
    // The list owns the new bot, appended at the back. The returned pointer is borrowed and
    // dangles once a pass or DeleteAll deletes the bot; a test that detaches it must delete it
    // itself.
    ScriptBot* AddBot(const std::string& tag, float prio = 0.0f, ScriptBot::Script script = {}) {
        auto* bot = new ScriptBot(log, tag, prio, std::move(script));
        list.Add(bot);
        return bot;
    }
    std::vector<std::string> log;
    KCBotList list;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST(KCBaseTest, DefaultsAndCopy) {
    struct Plain : KC_BASE {
        int OnMessage(int, float, float, float, void*) override { return 0; }
    };
    Plain a;
    EXPECT_EQ(a.name, "nonamed");
    EXPECT_EQ(a.lastName, "nolastname");
    char bytes[4];
    // Copies the id as raw bytes, so the check pins the order of the characters in memory and not
    // just the numeric value.
    std::memcpy(bytes, &a.id, 4);
    EXPECT_EQ(std::string(bytes, 4), "noid");
    EXPECT_EQ(a.index, 0);
    EXPECT_EQ(a.priority, 0.0f);
    EXPECT_EQ(a.updateGroup, 1);
    EXPECT_EQ(a.drawGroup, 1);

    // The fields set here get values unlike their defaults, so a copy that fell back to a default
    // would be noticed.
    a.name = "n";
    a.values = {7, 8};
    a.id = FourCharId("cell");
    a.priority = 2.5f;
    a.drawGroup = 0;
    Plain b(a);
    EXPECT_EQ(b.name, "n");
    EXPECT_EQ(b.values, (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(b.id, FourCharId("cell"));
    EXPECT_EQ(b.priority, 2.5f);
    EXPECT_EQ(b.drawGroup, 0);
}

// One update pass over [A, B, C] with scripted replies.
struct UpdateCase {
    // Also becomes the test's name, so it must stay unique after the name function below has
    // replaced its punctuation.
    const char* what;
    std::vector<int> replies;  // per object, in list order
    Strings updated;           // order of BM_UPDATE and destructions
    Strings remaining;
};

class BotListUpdate : public BotListTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(BotListUpdate, DeletesAndStops) {
    const UpdateCase& c = GetParam();
    const char* tags[] = {"A", "B", "C"};
    // All three share priority 0, so sorting cannot reorder them and the remaining tags show
    // deletions only.
    for (int i = 0; i < 3; ++i) AddBot(tags[i], 0.0f, Reply(c.replies[i]));
    list.Update();
    EXPECT_EQ(log, c.updated);
    EXPECT_EQ(Tags(list.objects), c.remaining);
    // Must be null after each kind of pass, whether it ran to the end, deleted objects or was
    // stopped.
    EXPECT_EQ(list.current, nullptr);
}

// In "finish then stop", A replies -113 and is deleted, then B replies -109: C gets no update and
// the list is left as B, C. In "first stops the pass", B's -113 has no effect because B is never
// asked.
INSTANTIATE_TEST_SUITE_P(
    Cases, BotListUpdate,
    ::testing::Values(
        UpdateCase{"all continue", {0, 1, 0}, {"u:A", "u:B", "u:C"}, {"A", "B", "C"}},
        UpdateCase{"middle finishes, the one behind still runs", {0, -113, 0}, {"u:A", "u:B", "~B", "u:C"}, {"A", "C"}},
        UpdateCase{"two finish in a row", {-113, -113, 0}, {"u:A", "~A", "u:B", "~B", "u:C"}, {"C"}},
        UpdateCase{"last finishes", {0, 0, -113}, {"u:A", "u:B", "u:C", "~C"}, {"A", "B"}},
        UpdateCase{"all finish", {-113, -113, -113}, {"u:A", "~A", "u:B", "~B", "u:C", "~C"}, {}},
        UpdateCase{"middle stops the pass", {0, -109, 0}, {"u:A", "u:B"}, {"A", "B", "C"}},
        UpdateCase{"first stops the pass", {-109, -113, 0}, {"u:A"}, {"A", "B", "C"}},
        UpdateCase{"finish then stop", {-113, -109, 0}, {"u:A", "~A", "u:B"}, {"B", "C"}}),
    [](const auto& info) {
        std::string name = info.param.what;
        // GoogleTest accepts only letters, digits and underscores here. "two finish in a row"
        // becomes "two_finish_in_a_row". The cast is needed because isalnum is undefined for
        // negative char values.
        std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

TEST_F(BotListTest, SortsByPriorityAfterTheFullPassAndDrawsBackToFront) {
    AddBot("p0", 0.0f);
    AddBot("p5", 5.0f);
    list.Update();
    // This pass still ran in insertion order; the new order takes effect from the next one.
    EXPECT_EQ(log, (Strings{"u:p0", "u:p5"}));
    EXPECT_EQ(Tags(list.objects), (Strings{"p5", "p0"}));
    EXPECT_FALSE(list.resort);
    log.clear();
    list.Draw();
    EXPECT_EQ(log, (Strings{"d:p0", "d:p5"}));  // the front object is drawn last, on top
    // The flag stays set after Draw returns and is cleared by the next Update.
    EXPECT_TRUE(list.drawing);
    list.Update();
    EXPECT_FALSE(list.drawing);
}

TEST_F(BotListTest, StoppedPassKeepsTheResortForALaterFullPass) {
    bool stop = true;
    AddBot("p0", 0.0f);
    // Captures stop by reference, so the same bot can interrupt the first pass and let the second
    // one through.
    AddBot("p5", 5.0f, [&](ScriptBot&, int) { return stop ? -109 : 0; });
    AddBot("p9", 9.0f);
    list.Update();
    // p5 ended the pass before p9 was reached, so no sort took place and the request for one stays
    // pending.
    EXPECT_TRUE(list.resort);
    EXPECT_EQ(Tags(list.objects), (Strings{"p0", "p5", "p9"}));
    stop = false;
    list.Update();
    EXPECT_FALSE(list.resort);
    EXPECT_EQ(Tags(list.objects), (Strings{"p9", "p5", "p0"}));
}

// Equal priorities keep their order whatever the list's length.
class BotListTies : public BotListTest, public ::testing::WithParamInterface<int> {};

TEST_P(BotListTies, ResortKeepsEqualPrioritiesInPlace) {
    const int count = GetParam();
    Strings expected;
    std::vector<std::pair<float, std::string>> order;
    for (int i = 0; i < count; ++i) {
        // Ascending runs of three priority levels, so the pass must re-sort.
        float prio = float(i % 3);
        // Appended, not "b" + string: GCC 12 at -O3 warns (-Wrestrict) inside that
        // operator's inlined insert, a false alarm of the compiler.
        std::string tag = "b";
        tag += std::to_string(i);
        AddBot(tag, prio);
        order.emplace_back(prio, tag);
    }
    // A stable sort with a strict "greater" puts high priorities first and leaves ties in
    // insertion order, which is the order the list must reach.
    std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    for (const auto& item : order) expected.push_back(item.second);
    list.Update();
    EXPECT_EQ(Tags(list.objects), expected);
}

// An unstable sort may leave ties in place on a short list by luck, so longer lists are tried too.
INSTANTIATE_TEST_SUITE_P(Lengths, BotListTies, ::testing::Values(3, 32, 33, 200));

TEST_F(BotListTest, NanPrioritySinksToTheBackAndTheRestStillSort) {
    // Every ordered comparison with NaN is false, so a bare "greater" comparator would treat it as
    // equal to both 1 and 2 and give the sort no consistent order. It starts at the front to prove
    // that it is moved.
    AddBot("nan", std::numeric_limits<float>::quiet_NaN());
    AddBot("p1", 1.0f);
    AddBot("p2", 2.0f);
    list.Update();
    EXPECT_EQ(Tags(list.objects), (Strings{"p2", "p1", "nan"}));
}

TEST_F(BotListTest, ObjectsAppendedDuringThePassAreUpdatedInIt) {
    AddBot("A", 0.0f, [&](ScriptBot& self, int) {
        // The name takes the size before the add: with A and B present it is "new2". That brings
        // the size to 3, so nothing more is added.
        if (list.Size() < 3) list.Add(new ScriptBot(log, "new" + std::to_string(list.Size()), 0.0f));
        return 0;
    });
    AddBot("B");
    list.Update();
    EXPECT_EQ(log, (Strings{"u:A", "u:B", "u:new2"}));
}

TEST_F(BotListTest, HandlerThatRemovesAnEarlierObjectDoesNotSkipTheNext) {
    ScriptBot* a = AddBot("A");
    AddBot("B", 0.0f, [&](ScriptBot&, int) {
        // Removing A shifts B from index 1 to 0 and C from 2 to 1. A pass that simply stepped on
        // to index 2 would miss C.
        if (list.Detach(a)) delete a;
        return 0;
    });
    AddBot("C");
    list.Update();
    EXPECT_EQ(log, (Strings{"u:A", "u:B", "~A", "u:C"}));
    EXPECT_EQ(Tags(list.objects), (Strings{"B", "C"}));
}

TEST_F(BotListTest, ObjectThatDetachesItselfAndFinishesIsNotDeleted) {
    ScriptBot* self = nullptr;
    self = AddBot("A", 0.0f, [&](ScriptBot& bot, int) {
        list.Detach(&bot);
        // A is no longer in the list when it reports that it has finished. Ownership went to the
        // test with Detach, so deleting it here as well would free it twice.
        return -113;
    });
    AddBot("B");
    list.Update();
    EXPECT_EQ(log, (Strings{"u:A", "u:B"}));
    EXPECT_EQ(Tags(list.objects), (Strings{"B"}));
    delete self;
}

TEST_F(BotListTest, DrawStopsAtMinus109AndDeletesNothing) {
    AddBot("A", 0.0f, Reply(-113));
    // Stops on draw messages only. Drawing starts at C, whose -113 deletes nothing, and ends at B
    // before reaching A.
    AddBot("B", 0.0f, [](ScriptBot&, int msg) { return msg == BM_DRAW ? -109 : 0; });
    AddBot("C", 0.0f, Reply(-113));
    list.Draw();
    EXPECT_EQ(log, (Strings{"d:C", "d:B"}));
    EXPECT_EQ(list.Size(), 3u);
}

TEST_F(BotListTest, DrawHandlerThatDetachesAnObjectInFrontDrawsNothingTwice) {
    ScriptBot* a = AddBot("A");
    AddBot("B", 0.0f, [&](ScriptBot&, int msg) {
        // Detaching A moves B from index 1 to 0. Counting down to index 0 would then draw B a
        // second time.
        if (msg == BM_DRAW && list.Detach(a)) delete a;
        return 0;
    });
    AddBot("C");
    list.Draw();
    EXPECT_EQ(log, (Strings{"d:C", "d:B", "~A"}));
    log.clear();
    AddBot("D", 0.0f, [&](ScriptBot& self, int msg) {
        if (msg == BM_DRAW) list.Detach(&self);  // leaves: the one in front of it is next
        return 0;
    });
    // The pointer is saved before drawing, since D takes itself out of the list and the test then
    // has to delete it.
    ScriptBot* d = static_cast<ScriptBot*>(list.objects.back());
    list.Draw();
    EXPECT_EQ(log, (Strings{"d:D", "d:C", "d:B"}));
    delete d;
}

// The table pins mode 2 as group <= threshold, 3 as equal, 5 as group >= threshold and 6 as not
// equal; the other modes listed let everything through. Group 255 against threshold 1 in mode 5
// also checks that groups compare as unsigned: as a signed byte it would be -1 and fail.
TEST(BotFilter, ModesAgainstThresholds) {
    struct Case {
        int mode;
        uint8_t group, threshold;
        bool passes;
    };
    const Case cases[] = {
        {2, 0, 1, true},  {2, 1, 1, true},  {2, 2, 1, false}, {2, 255, 254, false},
        {3, 1, 1, true},  {3, 0, 1, false}, {3, 2, 1, false},
        {5, 0, 1, false}, {5, 1, 1, true},  {5, 2, 1, true},  {5, 255, 1, true},
        {6, 1, 1, false}, {6, 0, 1, true},  {6, 2, 1, true},
        {0, 0, 200, true}, {4, 9, 1, true}, {7, 1, 1, true}, {-1, 0, 255, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BotFilterPasses(c.mode, c.group, c.threshold), c.passes)
            << "mode " << c.mode << " group " << int(c.group) << " threshold " << int(c.threshold);
    }
}

TEST_F(BotListTest, PassesFilterByTheirOwnGroupsAndThresholds) {
    struct Case {
        int mode;
        uint8_t updateThreshold, drawThreshold;
        Strings updated, drawn;
    };
    // Objects: g0 (update 0, draw 0), g1 (1, 2), g2 (2, 1).
    const Case cases[] = {
        {5, 1, 1, {"u:g1", "u:g2"}, {"d:g2", "d:g1"}},  // defaults: group 0 never runs
        {2, 1, 1, {"u:g0", "u:g1"}, {"d:g2", "d:g0"}},
        {3, 2, 2, {"u:g2"}, {"d:g1"}},
        {6, 1, 0, {"u:g0", "u:g2"}, {"d:g2", "d:g1"}},
        {9, 7, 7, {"u:g0", "u:g1", "u:g2"}, {"d:g2", "d:g1", "d:g0"}},
    };
    ScriptBot* g0 = AddBot("g0");
    g0->updateGroup = 0;
    g0->drawGroup = 0;
    ScriptBot* g1 = AddBot("g1");
    g1->drawGroup = 2;
    ScriptBot* g2 = AddBot("g2");
    g2->updateGroup = 2;
    // The cases share one list. That works because these bots reply 0 and have equal priorities,
    // so no pass deletes or reorders anything.
    for (const Case& c : cases) {
        list.filterMode = c.mode;
        list.updateThreshold = c.updateThreshold;
        list.drawThreshold = c.drawThreshold;
        log.clear();
        list.Update();
        EXPECT_EQ(log, c.updated) << "mode " << c.mode;
        log.clear();
        list.Draw();
        EXPECT_EQ(log, c.drawn) << "mode " << c.mode;
    }
}

TEST_F(BotListTest, BroadcastAddressesByIdAndReturnsTheLastReply) {
    EXPECT_EQ(list.Broadcast(BM_REFRESH, 0, 0, 0, nullptr), 0);  // nobody asked
    AddBot("A", 0.0f, Reply(-113))->id = FourCharId("aaaa");
    AddBot("B", 0.0f, Reply(-109))->id = FourCharId("bbbb");
    AddBot("C", 0.0f, Reply(7))->id = FourCharId("aaaa");
    // Without an id all three are asked, and C's 7 replaces the earlier -113 and -109.
    EXPECT_EQ(list.Broadcast(BM_REFRESH, 1, 2, 3, nullptr), 7);
    EXPECT_EQ(log, (Strings{"m:A", "m:B", "m:C"}));  // never stops early, deletes nothing
    log.clear();
    EXPECT_EQ(list.Broadcast(BM_REFRESH, 0, 0, 0, nullptr, FourCharId("aaaa")), 7);
    EXPECT_EQ(log, (Strings{"m:A", "m:C"}));
    log.clear();
    EXPECT_EQ(list.Broadcast(BM_REFRESH, 0, 0, 0, nullptr, FourCharId("bbbb")), -109);
    // No object has this id, so the result is 0, the same as for an empty list; a caller cannot
    // tell it from a receiver that replied 0.
    EXPECT_EQ(list.Broadcast(BM_REFRESH, 0, 0, 0, nullptr, FourCharId("none")), 0);
    EXPECT_EQ(list.Size(), 3u);
}

TEST_F(BotListTest, BroadcastReceiverThatLeavesDoesNotHideTheNext) {
    AddBot("A");
    AddBot("B", 0.0f, [&](ScriptBot& self, int) {
        // C slides into B's index while the broadcast is running and must still be asked. The
        // final reply is therefore C's 4, not B's 3.
        list.Detach(&self);
        return 3;
    });
    AddBot("C", 0.0f, Reply(4));
    // Fetched before the broadcast, because afterwards the list no longer holds B and the test
    // must delete it.
    ScriptBot* b = static_cast<ScriptBot*>(list.objects[1]);
    EXPECT_EQ(list.Broadcast(BM_MOUSE_DOWN, 0, 0, 0, nullptr), 4);
    EXPECT_EQ(log, (Strings{"m:A", "m:B", "m:C"}));
    EXPECT_EQ(Tags(list.objects), (Strings{"A", "C"}));
    delete b;
}

TEST_F(BotListTest, DetachHandsBackAndDeleteAllDeletes) {
    ScriptBot* a = AddBot("A");
    AddBot("B");
    EXPECT_TRUE(list.Detach(a));
    // A second Detach finds nothing and says so, which lets callers use the result to decide
    // whether they own the object.
    EXPECT_FALSE(list.Detach(a));
    EXPECT_EQ(Tags(list.objects), (Strings{"B"}));
    EXPECT_TRUE(log.empty());
    list.DeleteAll();
    EXPECT_EQ(log, (Strings{"~B"}));
    EXPECT_TRUE(list.Empty());
    delete a;
}

TEST(BotListCompare, NullsNeverComeFirst) {
    struct P : KC_BASE {
        int OnMessage(int, float, float, float, void*) override { return 0; }
    };
    P low, high;
    high.priority = 1.0f;
    // The arguments are in list order: true means the first belongs in front. Equal priorities
    // give false both ways, as a strict ordering requires, and so does a null on either side.
    EXPECT_TRUE(KCBotList::ComparePriority(&high, &low));
    EXPECT_FALSE(KCBotList::ComparePriority(&low, &high));
    EXPECT_FALSE(KCBotList::ComparePriority(&low, &low));
    EXPECT_FALSE(KCBotList::ComparePriority(nullptr, &low));
    EXPECT_FALSE(KCBotList::ComparePriority(&high, nullptr));
}

TEST(BotQueue, ChainAdvancesWithoutAFramesGap) {
    std::vector<std::string> log;
    KCBotQueue queue;
    EXPECT_FALSE(TickBotQueue(queue));
    queue.push_back(new ScriptBot(log, "A", 0.0f, Reply(-113)));
    queue.push_back(new ScriptBot(log, "B", 0.0f, Reply(-113)));
    queue.push_back(new ScriptBot(log, "C", 0.0f, Reply(0)));
    queue.push_back(new ScriptBot(log, "D", 0.0f, Reply(0)));
    // One tick runs and deletes A and B, then stops at C, the first to reply 0. D is not touched
    // while C is at the front.
    EXPECT_TRUE(TickBotQueue(queue));
    EXPECT_EQ(log, (Strings{"u:A", "~A", "u:B", "~B", "u:C"}));
    EXPECT_EQ(queue.size(), 2u);

    log.clear();
    PopBackBotQueue(queue);
    EXPECT_EQ(log, (Strings{"~D"}));
    // Swaps the script of the waiting front bot, so C finishes on its next update.
    static_cast<ScriptBot*>(queue.front())->script = Reply(-113);
    log.clear();
    EXPECT_TRUE(TickBotQueue(queue));  // the last one finishing still answers true
    EXPECT_EQ(log, (Strings{"u:C", "~C"}));
    // Only now does the queue report that it is empty, one tick after its last bot finished.
    EXPECT_FALSE(TickBotQueue(queue));
    PopBackBotQueue(queue);  // empty: nothing

    queue.push_back(new ScriptBot(log, "E"));
    queue.push_back(new ScriptBot(log, "F"));
    log.clear();
    ClearBotQueue(queue);
    EXPECT_EQ(log, (Strings{"~E", "~F"}));
    EXPECT_TRUE(queue.empty());
}
