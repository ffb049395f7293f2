/*
 * Checks how a KCMessageBus carries posts to the gListener objects on it. The first half posts
 * bare ids: the BusTest fixture builds probes that write to one shared log and may then act on the
 * bus from inside a handler, so the order of entries shows what nesting, queueing, removal and
 * destruction do to a running delivery. The second half posts payloads and checks that a handler
 * runs when its parameter types fit, and is otherwise refused or skipped with a line on stderr.
 * Handlers are plain function pointers, so their state reaches them through a user pointer that
 * must outlive their use.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/objects/MessageBus.h"
#include "engine/objects/PropertyMap.h"

using namespace KAV;

namespace {

using Strings = std::vector<std::string>;

// A listener whose payload-free handlers log "tag:id" and then run an optional action.
class Probe : public gListener {
public:
    Probe(Strings& log, std::string tag) : log(log), tag(std::move(tag)) {}

    Strings& log;
    std::string tag;
    std::map<int, std::function<void()>> actions;
};

// The user pointer of a probe's handler: which probe and which id.
struct Routed {
    Probe* probe;
    int id;
};

// Members are destroyed in reverse order of declaration: the probes go first, while the bus they
// may still be on, the routes their handlers point to and the log are alive. Moving probes above
// bus would turn that round.
class BusTest : public ::testing::Test {
protected:
    // A probe listening to ids; action(id) runs after the log entry.
    Probe* Make(const std::string& tag) {
        probes.push_back(std::make_unique<Probe>(log, tag));
        return probes.back().get();
    }
    void Listen(Probe* probe, int id, std::function<void()> action = {}) {
        // The handler gets the address of this Routed as its user pointer, so it lives on the
        // heap, where growth of the vector does not move it, and stays until the fixture ends.
        routes.push_back(std::make_unique<Routed>(Routed{probe, id}));
        probe->actions[id] = std::move(action);
        probe->AddHandler(id, routes.back().get(), +[](void* user) {
            auto* route = static_cast<Routed*>(user);
            Probe* p = route->probe;
            int id = route->id;
            // The entry is written before the action runs, so whatever a nested post logs comes
            // after it: a handler for 1 that posts 2 gives a:1, then a:2.
            p->log.push_back(p->tag + ":" + std::to_string(id));
            auto action = p->actions[id];  // a copy: the action may destroy the probe
            if (action) action();
        });
    }

    Strings log;
    KCMessageBus bus;
    std::vector<std::unique_ptr<Routed>> routes;
    std::vector<std::unique_ptr<Probe>> probes;
};

}  // namespace

// Listeners are visited in the order they joined, and one without a handler for the id is passed
// over: 4 reaches a and c but not b, which handles 5. An id that nobody handles is no error, and
// Depth is back to 0 once no delivery is running.
TEST_F(BusTest, ImmediatePostReachesListenersWithAHandlerInOrder) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    Probe* c = Make("c");
    Listen(a, 4);
    Listen(b, 5);
    Listen(c, 4);
    bus.AddListener(a);
    bus.AddListener(b);
    bus.AddListener(c);
    bus.Post(4);
    bus.Post(99);  // nobody handles it
    EXPECT_EQ(log, (Strings{"a:4", "c:4"}));
    EXPECT_EQ(bus.Depth(), 0);
}

// The ids go in as 8, 7, 8, so sorting them or merging duplicates would show. The second Flush
// finds an empty queue and delivers nothing.
TEST_F(BusTest, QueuedPostsWaitForTheFlushAndAreDeliveredInOrder) {
    Probe* a = Make("a");
    Listen(a, 7);
    Listen(a, 8);
    bus.AddListener(a);
    bus.Post(8, true);
    bus.Post(7, true);
    bus.Post(8, true);
    EXPECT_TRUE(log.empty());
    bus.Flush();
    EXPECT_EQ(log, (Strings{"a:8", "a:7", "a:8"}));
    EXPECT_TRUE(bus.QueuedIds().empty());
    log.clear();
    bus.Flush();
    EXPECT_TRUE(log.empty());
}

// What a handler posts from inside a delivery.
TEST_F(BusTest, PostsFromInsideHandlers) {
    struct Case {
        const char* what;
        bool viaFlush;  // the first message reaches the handler through a flush
        bool queued;    // the handler's own post is queued
        Strings first, afterNextFlush;
    };
    // With 1 queued and flushed, a logs a:1 and queues 2 behind it; b still gets 1, then the same
    // flush goes on to 2. An immediate post cuts in instead: a:2 lands before b:1, because the
    // inner Post finishes before a's handler returns. A post queued from an immediate delivery has
    // no flush to pick it up and waits for the next one.
    const Case cases[] = {
        {"queued inside a flush: same flush", true, true, {"a:1", "b:1", "a:2"}, {}},
        {"immediate inside a flush: at once", true, false, {"a:1", "a:2", "b:1"}, {}},
        {"immediate inside a post: at once", false, false, {"a:1", "a:2", "b:1"}, {}},
        {"queued inside a post: next flush", false, true, {"a:1", "b:1"}, {"a:2"}},
    };
    for (const Case& c : cases) {
        // Each case gets its own bus, so a post left queued by one case cannot leak into the next.
        // The action below captures local and c by reference, which holds because it runs only
        // within this loop pass.
        KCMessageBus local;
        log.clear();
        Probe* a = Make("a");
        Probe* b = Make("b");
        Listen(a, 1, [&] { local.Post(2, c.queued); });
        Listen(a, 2);
        Listen(b, 1);
        local.AddListener(a);
        local.AddListener(b);
        if (c.viaFlush) {
            local.Post(1, true);
            local.Flush();
        } else {
            local.Post(1);
        }
        EXPECT_EQ(log, c.first) << c.what;
        log.clear();
        local.Flush();
        EXPECT_EQ(log, c.afterNextFlush) << c.what;
        local.RemoveListener(a);
        local.RemoveListener(b);
    }
}

// The queue is 1, 3 when the flush starts, and the handler for 1 makes it 1, 3, 2. The inner Flush
// must not start the queue over or cause a second delivery of 3 and 2, so the log holds each id
// once, in queue order.
TEST_F(BusTest, FlushFromInsideAFlushDeliversNothingTwice) {
    Probe* a = Make("a");
    Listen(a, 1, [&] {
        bus.Post(2, true);
        bus.Flush();  // the running flush reaches the new id itself
    });
    Listen(a, 2);
    Listen(a, 3);
    bus.AddListener(a);
    bus.Post(1, true);
    bus.Post(3, true);
    bus.Flush();
    EXPECT_EQ(log, (Strings{"a:1", "a:3", "a:2"}));
    EXPECT_TRUE(bus.QueuedIds().empty());
}

// Here no flush is running, only an immediate post, so the inner Flush does the work itself: 7 is
// delivered before Post(1) returns.
TEST_F(BusTest, FlushFromInsideAnImmediatePostDeliversTheQueue) {
    Probe* a = Make("a");
    Listen(a, 1, [&] { bus.Flush(); });
    Listen(a, 7);
    bus.AddListener(a);
    bus.Post(7, true);
    bus.Post(1);
    EXPECT_EQ(log, (Strings{"a:1", "a:7"}));
    EXPECT_TRUE(bus.QueuedIds().empty());
}

// b is removed while the delivery of 1 stands at a, ahead of b's turn. It must be passed over at
// once, without shifting the walk so that c is missed.
TEST_F(BusTest, ListenerRemovedDuringADeliveryGetsNothingMore) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    Probe* c = Make("c");
    Listen(a, 1, [&] { bus.RemoveListener(b); });
    Listen(b, 1);
    Listen(c, 1);
    bus.AddListener(a);
    bus.AddListener(b);
    bus.AddListener(c);
    bus.Post(1);
    EXPECT_EQ(log, (Strings{"a:1", "c:1"}));
    EXPECT_FALSE(bus.IsListening(b));
    EXPECT_EQ(bus.Listeners().size(), 2u);
    log.clear();
    bus.Post(1);
    EXPECT_EQ(log, (Strings{"a:1", "c:1"}));
}

// While a delivery is running, a removed listener keeps its entry in the list but gets no more
// calls. The nested Post(2) ends with the outer Post(1) still running, so the entry goes only when
// that one ends: b sees neither 2 nor 1, and the size drops from 2 to 1 after the outer Post.
TEST_F(BusTest, RemovalInANestedDeliveryWaitsForTheOutermost) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    Listen(a, 1, [&] { bus.Post(2); });
    Listen(a, 2, [&] {
        bus.RemoveListener(b);
        EXPECT_EQ(bus.Listeners().size(), 2u);  // still deferred
    });
    Listen(b, 1);
    Listen(b, 2);
    bus.AddListener(a);
    bus.AddListener(b);
    bus.Post(1);
    EXPECT_EQ(log, (Strings{"a:1", "a:2"}));  // b left inside the nested post
    EXPECT_EQ(bus.Listeners().size(), 1u);
}

// A listener added inside a handler joins behind the present ones, so late misses the running post
// and gets the next. Adding it twice while it waits still gives one entry.
TEST_F(BusTest, ListenerAddedDuringADeliveryGetsOnlyLaterPosts) {
    Probe* a = Make("a");
    Probe* late = Make("late");
    Listen(a, 1, [&] {
        bus.AddListener(late);
        bus.AddListener(late);  // already waiting: ignored
    });
    Listen(late, 1);
    bus.AddListener(a);
    bus.Post(1);
    EXPECT_EQ(log, (Strings{"a:1"}));
    EXPECT_EQ(bus.Listeners(), (std::vector<gListener*>{a, late}));
    log.clear();
    bus.Post(1);
    EXPECT_EQ(log, (Strings{"a:1", "late:1"}));
}

// Both listeners are only waiting to join when they are taken back, one by RemoveListener, the
// other by its destruction. Either must cancel the waiting entry, or the bus would go on to call a
// listener that was withdrawn or no longer exists.
TEST_F(BusTest, ListenerAddedThenRemovedOrDestroyedInOneDeliveryIsNeverAdded) {
    Probe* a = Make("a");
    Probe* removed = Make("removed");
    auto destroyed = std::make_unique<Probe>(log, "destroyed");
    Listen(removed, 1);
    Listen(destroyed.get(), 1);
    Listen(a, 1, [&] {
        bus.AddListener(removed);
        bus.RemoveListener(removed);
        bus.AddListener(destroyed.get());
        destroyed.reset();
    });
    bus.AddListener(a);
    bus.Post(1);
    EXPECT_EQ(bus.Listeners(), (std::vector<gListener*>{a}));
    log.clear();
    bus.Post(1);  // would call the freed listener otherwise (ASan)
    EXPECT_EQ(log, (Strings{"a:1"}));
}

// doomed is freed while the bus is walking the list and has not reached it yet. The walk must
// leave that entry alone and go on to c, and the entry is gone once Post returns.
TEST_F(BusTest, ListenerDestroyedDuringADeliveryIsSkippedAndLeaves) {
    Probe* a = Make("a");
    auto doomed = std::make_unique<Probe>(log, "doomed");
    Probe* c = Make("c");
    Listen(a, 1, [&] { doomed.reset(); });
    Listen(doomed.get(), 1);
    Listen(c, 1);
    bus.AddListener(a);
    bus.AddListener(doomed.get());
    bus.AddListener(c);
    bus.Post(1);
    EXPECT_EQ(log, (Strings{"a:1", "c:1"}));
    EXPECT_EQ(bus.Listeners(), (std::vector<gListener*>{a, c}));
}

// The probe dies inside its own handler. That works because the handler logs first, then runs a
// copy of the action and reads nothing of the probe afterwards; the bus in turn must go on to b
// without touching the dead listener.
TEST_F(BusTest, HandlerThatDestroysItsOwnListener) {
    auto self = std::make_unique<Probe>(log, "self");
    Probe* b = Make("b");
    Listen(self.get(), 1, [&] { self.reset(); });
    Listen(b, 1);
    bus.AddListener(self.get());
    bus.AddListener(b);
    bus.Post(1);
    EXPECT_EQ(log, (Strings{"self:1", "b:1"}));
    EXPECT_EQ(bus.Listeners(), (std::vector<gListener*>{b}));
}

// Adding b back undoes its removal: b keeps its place behind a and still gets the running post,
// unlike a listener that joins for the first time during a delivery.
TEST_F(BusTest, RemovedThenAddedAgainInOneDeliveryStays) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    Listen(a, 1, [&] {
        bus.RemoveListener(b);
        bus.AddListener(b);
    });
    Listen(b, 1);
    bus.AddListener(a);
    bus.AddListener(b);
    bus.Post(1);
    EXPECT_EQ(log, (Strings{"a:1", "b:1"}));
    EXPECT_EQ(bus.Listeners(), (std::vector<gListener*>{a, b}));
}

// gone joined first, so a stale entry would be called before a. With no delivery running,
// destroying the listener is enough to take it off the bus.
TEST_F(BusTest, ListenerDestroyedOutsideADeliveryLeavesTheBus) {
    Probe* a = Make("a");
    auto gone = std::make_unique<Probe>(log, "gone");
    Listen(a, 1);
    Listen(gone.get(), 1);
    bus.AddListener(gone.get());
    bus.AddListener(a);
    gone.reset();
    bus.Post(1);
    EXPECT_EQ(log, (Strings{"a:1"}));
}

// The link between bus and listener has to be undone from either side. Once shortLived is
// destroyed, a must be free to join another bus and must not reach back to the dead one when it is
// destroyed itself.
TEST_F(BusTest, BusDestroyedBeforeItsListeners) {
    Probe* a = Make("a");
    Listen(a, 1);
    {
        KCMessageBus shortLived;
        shortLived.AddListener(a);
    }
    bus.AddListener(a);
    bus.Post(1);
    EXPECT_EQ(log, (Strings{"a:1"}));
}  // a is destroyed after the short-lived bus: nothing to touch

// A listener holds one handler per id: the second one offered for 3 leaves the first in place and
// is not called. Adding a listener again, or removing one that is not there, changes nothing.
TEST_F(BusTest, AddingTwiceDeliversOnceAndFirstHandlerWins) {
    Probe* a = Make("a");
    Listen(a, 3);
    a->AddHandler(3, nullptr, +[](void*) { ADD_FAILURE() << "second handler for one id"; });
    bus.AddListener(a);
    bus.AddListener(a);
    EXPECT_EQ(bus.Listeners().size(), 1u);
    bus.Post(3);
    EXPECT_EQ(log, (Strings{"a:3"}));
    bus.RemoveListener(a);
    bus.RemoveListener(a);  // not listening: nothing
    EXPECT_TRUE(bus.Listeners().empty());
}

namespace {

// Serves as the tool argument of selection posts. Being a type of its own, it does not match a
// handler that takes int, although int is its underlying type.
enum class TestTool : int { Fill = 100, Cross = 101 };

struct Received {
    std::vector<gcElement*> cells;
    // The address the handler was given, kept to show that a list is handed over as a pointer to
    // the poster's own vector; it is valid only as long as that vector.
    const std::vector<gcElement*>* list = nullptr;
    TestTool tool{};
    Strings texts;
    const KCProperty* property = nullptr;
    G_TROPHY* trophy = nullptr;
};

}  // namespace

TEST(BusTyped, PayloadsReachTheirHandlers) {
    KCMessageBus bus;
    Received got;
    gListener listener;
    listener.AddHandler(MSG_CELL_RIGHT, &got, +[](void* user, gcElement* cell) {
        static_cast<Received*>(user)->cells.push_back(cell);
    });
    listener.AddHandler(MSG_MOVE_RIGHT, &got, +[](void* user, const std::vector<gcElement*>* cells) {
        static_cast<Received*>(user)->list = cells;
    });
    listener.AddHandler(MSG_SELECTION_CHANGED, &got, +[](void* user, gcElement* cell, TestTool tool) {
        static_cast<Received*>(user)->cells.push_back(cell);
        static_cast<Received*>(user)->tool = tool;
    });
    listener.AddHandler(MSG_COMMAND_TEXT, &got, +[](void* user, std::string text) {
        text += "!";  // its own copy
        static_cast<Received*>(user)->texts.push_back(text);
    });
    listener.AddHandler(MSG_PLAYER_PROPERTY_CHANGED, &got, +[](void* user, std::string name, const KCProperty* p) {
        static_cast<Received*>(user)->texts.push_back(name);
        static_cast<Received*>(user)->property = p;
    });
    listener.AddHandler(MSG_TROPHY_EARNED, &got, +[](void* user, G_TROPHY* trophy) {
        static_cast<Received*>(user)->trophy = trophy;
    });
    gListener second = listener;  // same handlers, not on the bus yet
    bus.AddListener(&listener);
    bus.AddListener(&second);

    // Only the addresses count here. The casts yield distinct pointers of the wanted types, which
    // the handlers store and the checks compare but never dereference.
    int cellA = 0, cellB = 0, trophy = 0;
    auto* a = reinterpret_cast<gcElement*>(&cellA);
    auto* b = reinterpret_cast<gcElement*>(&cellB);
    std::vector<gcElement*> cells{a, b};
    KCProperty money;
    money.SetInt(30);

    bus.PostCell(MSG_CELL_RIGHT, a);
    bus.PostCells(MSG_MOVE_RIGHT, cells);
    bus.PostSelection(MSG_SELECTION_CHANGED, b, TestTool::Cross);
    bus.PostText("gameplay::pause");
    bus.PostPropertyChanged("money", money);
    bus.PostTrophyEarned(reinterpret_cast<G_TROPHY*>(&trophy));

    EXPECT_EQ(got.cells, (std::vector<gcElement*>{a, a, b, b}));  // two listeners each
    EXPECT_EQ(got.list, &cells);
    EXPECT_EQ(got.tool, TestTool::Cross);
    EXPECT_EQ(got.texts, (Strings{"gameplay::pause!", "gameplay::pause!", "money", "money"}));
    EXPECT_EQ(got.property, &money);
    EXPECT_EQ(got.trophy, reinterpret_cast<G_TROPHY*>(&trophy));
}

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What the handlers of one listener saw, in order.
struct Seen {
    Strings texts;
    std::vector<const void*> pointers;
    std::vector<TestTool> tools;
};

Seen* AsSeen(void* user) { return static_cast<Seen*>(user); }

}  // namespace

// Every cv/reference form of a post's payload type is delivered, each with its own
// copy: what one handler does to its text never reaches the next.
TEST(BusTyped, HandlersTakingAnyFormOfThePayloadAreDelivered) {
    KCMessageBus bus;
    Seen seen;
    std::vector<std::unique_ptr<gListener>> listeners;
    // One listener per function, because a listener keeps just one handler for an id. They join in
    // the order of the add calls, so a handler that spoils its text comes before others that would
    // notice. The unique_ptr keeps the addresses held by the bus valid while the vector grows.
    auto add = [&](auto function, int id) {
        listeners.push_back(std::make_unique<gListener>());
        EXPECT_TRUE(listeners.back()->AddHandler(id, &seen, function)) << id;
        bus.AddListener(listeners.back().get());
    };
    // Texts: each form writes what it got, then spoils its copy where it can.
    add(+[](void* u, std::string t) { AsSeen(u)->texts.push_back("value " + t); t = "spoilt"; }, MSG_COMMAND_TEXT);
    add(+[](void* u, const std::string& t) { AsSeen(u)->texts.push_back("cref " + t); }, MSG_COMMAND_TEXT);
    add(+[](void* u, std::string& t) { AsSeen(u)->texts.push_back("ref " + t); t = "spoilt"; }, MSG_COMMAND_TEXT);
    add(+[](void* u, std::string&& t) {
        AsSeen(u)->texts.push_back("rref " + t);
        std::string taken = std::move(t);
    }, MSG_COMMAND_TEXT);
    add(+[](void* u, const std::string t) { AsSeen(u)->texts.push_back("const " + t); }, MSG_COMMAND_TEXT);
    // Runs after handlers that overwrote their text and one that moved it away, and must still
    // read the full text.
    add(+[](void* u, std::string& t) { AsSeen(u)->texts.push_back("ref again " + t); }, MSG_COMMAND_TEXT);
    // Cells, cell lists, selections, properties, trophies.
    add(+[](void* u, gcElement* const& c) { AsSeen(u)->pointers.push_back(c); }, MSG_CELL_RIGHT);
    // Nulls the pointer it was given; the next cell handler must still receive a, which is why
    // seen.pointers starts with a three times.
    add(+[](void* u, gcElement*& c) { AsSeen(u)->pointers.push_back(c); c = nullptr; }, MSG_CELL_RIGHT);
    add(+[](void* u, gcElement* c) { AsSeen(u)->pointers.push_back(c); }, MSG_CELL_RIGHT);
    add(+[](void* u, const std::vector<gcElement*>* const& cells) { AsSeen(u)->pointers.push_back(cells); },
        MSG_MOVE_UNDONE);
    add(+[](void* u, gcElement* const c, const TestTool& tool) {
        AsSeen(u)->pointers.push_back(c);
        AsSeen(u)->tools.push_back(tool);
    }, MSG_SELECTION_CHANGED);
    add(+[](void* u, const std::string& name, const KCProperty* const& p) {
        AsSeen(u)->texts.push_back("property " + name);
        AsSeen(u)->pointers.push_back(p);
    }, MSG_PLAYER_PROPERTY_CHANGED);
    add(+[](void* u, G_TROPHY*&& trophy) { AsSeen(u)->pointers.push_back(trophy); }, MSG_TROPHY_EARNED);

    int cellA = 0, cellB = 0, trophy = 0;
    auto* a = reinterpret_cast<gcElement*>(&cellA);
    auto* b = reinterpret_cast<gcElement*>(&cellB);
    std::vector<gcElement*> cells{a, b};
    KCProperty money;
    // Collects stderr until it is read below. All these forms fit their ids, so no mismatch line
    // may appear.
    testing::internal::CaptureStderr();
    const std::string text = "gameplay::pause";
    bus.PostText(text);
    bus.PostCell(MSG_CELL_RIGHT, a);
    bus.PostCells(MSG_MOVE_UNDONE, cells);
    bus.PostSelection(MSG_SELECTION_CHANGED, b, TestTool::Fill);
    bus.PostPropertyChanged("money", money);
    bus.PostTrophyEarned(reinterpret_cast<G_TROPHY*>(&trophy));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_EQ(text, "gameplay::pause");
    EXPECT_EQ(seen.texts, (Strings{"value gameplay::pause", "cref gameplay::pause", "ref gameplay::pause",
                                   "rref gameplay::pause", "const gameplay::pause", "ref again gameplay::pause",
                                   "property money"}));
    EXPECT_EQ(seen.pointers, (std::vector<const void*>{a, a, a, &cells, b, &money, &trophy}));
    EXPECT_EQ(seen.tools, (std::vector<TestTool>{TestTool::Fill}));
}

// A handler whose payload can never be what the id's posts carry is refused when it is
// added, with one line naming the id and both signatures; the id stays free for a
// handler that fits, and the real posts reach only that one.
TEST(BusTyped, HandlerThatCanNeverMatchItsIdIsRefusedWhenAdded) {
    struct Case {
        int id;
        // Each row needs its own lambda, as the handler's type must be known at compile time. The
        // lambda returns what AddHandler returned, and calls would count runs of the refused
        // handler.
        bool (*add)(gListener&, int* calls);
        const char* takes;
        const char* carries;
    };
    // Types must agree exactly once references and top-level const are set aside; nothing is
    // converted. An int or a const char* does not fit a std::string, and const behind a pointer
    // counts: a handler taking a pointer to a mutable vector is refused where posts carry one to a
    // const vector, and const G_TROPHY* is refused where posts carry G_TROPHY*.
    const Case cases[] = {
        {MSG_CELL_RIGHT, [](gListener& l, int* c) { return l.AddHandler(MSG_CELL_RIGHT, c, +[](void* u) { ++*static_cast<int*>(u); }); },
         "()", "(gcElement*)"},
        {MSG_COMMAND_TEXT, [](gListener& l, int* c) { return l.AddHandler(MSG_COMMAND_TEXT, c, +[](void* u, int) { ++*static_cast<int*>(u); }); },
         "(int)", "(std::string)"},
        {MSG_COMMAND_TEXT, [](gListener& l, int* c) { return l.AddHandler(MSG_COMMAND_TEXT, c, +[](void* u, const char*) { ++*static_cast<int*>(u); }); },
         "(char const*)", "(std::string)"},
        {MSG_LEVEL_STARTED, [](gListener& l, int* c) { return l.AddHandler(MSG_LEVEL_STARTED, c, +[](void* u, const std::string&) { ++*static_cast<int*>(u); }); },
         "(std::string const&)", "()"},
        {MSG_MOVE_RIGHT, [](gListener& l, int* c) { return l.AddHandler(MSG_MOVE_RIGHT, c, +[](void* u, std::vector<gcElement*>*) { ++*static_cast<int*>(u); }); },
         "(std::vector<gcElement*, std::allocator<gcElement*> >*)", "(std::vector<gcElement*, std::allocator<gcElement*> > const*)"},
        {MSG_MOVE_WRONG, [](gListener& l, int* c) { return l.AddHandler(MSG_MOVE_WRONG, c, +[](void* u, gcElement*) { ++*static_cast<int*>(u); }); },
         "(gcElement*)", "(std::vector<gcElement*, std::allocator<gcElement*> > const*)"},
        {MSG_PLAYER_PROPERTY_CHANGED, [](gListener& l, int* c) { return l.AddHandler(MSG_PLAYER_PROPERTY_CHANGED, c, +[](void* u, std::string) { ++*static_cast<int*>(u); }); },
         "(std::string)", "(std::string, KAV::KCProperty const*)"},
        {MSG_TROPHY_EARNED, [](gListener& l, int* c) { return l.AddHandler(MSG_TROPHY_EARNED, c, +[](void* u, const G_TROPHY*) { ++*static_cast<int*>(u); }); },
         "(KAV::G_TROPHY const*)", "(KAV::G_TROPHY*)"},
    };
    int cell = 0;
    std::vector<gcElement*> cells;
    KCProperty property;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " takes " << c.takes);
        KCMessageBus bus;
        gListener listener;
        int wrongCalls = 0, rightCalls = 0;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.add(listener, &wrongCalls));
        const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStderr());
        ASSERT_EQ(lines.size(), 1u);
        // The blank after the number keeps a short id from matching the start of a longer one, as
        // 1 would in 13; the comma and semicolon below likewise pin the end of each signature.
        EXPECT_NE(lines[0].find("id " + std::to_string(c.id) + " "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(std::string("takes ") + c.takes + ","), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(std::string("carries ") + c.carries + ";"), std::string::npos) << lines[0];
        EXPECT_FALSE(listener.HasHandler(c.id));

        // The fitting handler, by the id's own post.
        bus.AddListener(&listener);
        testing::internal::CaptureStderr();
        // The handler type and post call differ by id, so a run-time id needs a switch to choose
        // them. The listener is already on the bus, which shows that a handler added after joining
        // is reached too. A table row whose id has no case here would leave rightCalls at 0 and
        // fail.
        switch (c.id) {
            case MSG_CELL_RIGHT:
                EXPECT_TRUE(listener.AddHandler(c.id, &rightCalls, +[](void* u, gcElement*) { ++*static_cast<int*>(u); }));
                bus.PostCell(c.id, reinterpret_cast<gcElement*>(&cell));
                break;
            case MSG_COMMAND_TEXT:
                EXPECT_TRUE(listener.AddHandler(c.id, &rightCalls, +[](void* u, const std::string&) { ++*static_cast<int*>(u); }));
                bus.PostText("x");
                break;
            case MSG_LEVEL_STARTED:
                EXPECT_TRUE(listener.AddHandler(c.id, &rightCalls, +[](void* u) { ++*static_cast<int*>(u); }));
                bus.Post(c.id);
                break;
            case MSG_MOVE_RIGHT:
            case MSG_MOVE_WRONG:
                EXPECT_TRUE(listener.AddHandler(c.id, &rightCalls, +[](void* u, const std::vector<gcElement*>*) { ++*static_cast<int*>(u); }));
                bus.PostCells(c.id, cells);
                break;
            case MSG_PLAYER_PROPERTY_CHANGED:
                EXPECT_TRUE(listener.AddHandler(c.id, &rightCalls, +[](void* u, std::string, const KCProperty*) { ++*static_cast<int*>(u); }));
                bus.PostPropertyChanged("lives", property);
                break;
            case MSG_TROPHY_EARNED:
                EXPECT_TRUE(listener.AddHandler(c.id, &rightCalls, +[](void* u, G_TROPHY*) { ++*static_cast<int*>(u); }));
                bus.PostTrophyEarned(nullptr);
                break;
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(wrongCalls, 0);
        EXPECT_EQ(rightCalls, 1);
        bus.RemoveListener(&listener);
    }
}

// The selection payload names the game's tool type, which the engine does not know:
// once the game registers it, a mistyped selection handler is refused when added.
TEST(BusTyped, RegisteredSelectionPayloadIsCheckedWhenAHandlerIsAdded) {
    // Registration names an id but no bus or listener. The test of mismatches at delivery needs
    // this id unregistered, or its mistyped handler would be refused on adding.
    EXPECT_EQ(KnownMessagePayload(MSG_SELECTION_CHANGING), nullptr);  // never registered here
    // The inner parentheses keep the macro from splitting its argument at the comma between the
    // template arguments.
    EXPECT_TRUE((RegisterMessagePayload<gcElement*, TestTool>(MSG_SELECTION_FIRST_CELL)));
    EXPECT_TRUE((RegisterMessagePayload<gcElement*, const TestTool&>(MSG_SELECTION_FIRST_CELL)));  // the same
    // A differing payload is turned down and the one already registered stays, as the comparison
    // below shows.
    EXPECT_FALSE((RegisterMessagePayload<gcElement*, int>(MSG_SELECTION_FIRST_CELL)));
    EXPECT_FALSE(RegisterMessagePayload<std::string>(MSG_CELL_WRONG));  // the engine's own stay
    ASSERT_NE(KnownMessagePayload(MSG_SELECTION_FIRST_CELL), nullptr);
    EXPECT_TRUE((*KnownMessagePayload(MSG_SELECTION_FIRST_CELL) == MessagePayload::Of<gcElement*, TestTool>()));

    gListener listener;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(listener.AddHandler(MSG_SELECTION_FIRST_CELL, nullptr, +[](void*, gcElement*, int) {}));
    const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("id 13 takes (gcElement*, int), but the id carries (gcElement*, (anonymous namespace)::TestTool)"),
              std::string::npos)
        << lines[0];

    Seen seen;
    EXPECT_TRUE(listener.AddHandler(MSG_SELECTION_FIRST_CELL, &seen, +[](void* u, gcElement* c, TestTool tool) {
        AsSeen(u)->pointers.push_back(c);
        AsSeen(u)->tools.push_back(tool);
    }));
    KCMessageBus bus;
    bus.AddListener(&listener);
    int cell = 0;
    bus.PostSelection(MSG_SELECTION_FIRST_CELL, reinterpret_cast<gcElement*>(&cell), TestTool::Cross);
    EXPECT_EQ(seen.pointers, (std::vector<const void*>{&cell}));
    EXPECT_EQ(seen.tools, (std::vector<TestTool>{TestTool::Cross}));
}

// Ids whose payload is not known are checked at delivery: a handler of another payload is
// skipped (reported once), the listeners after it still get the post, and nothing throws.
TEST(BusTyped, MismatchAtDeliveryIsSkippedAndReportedOnce) {
    // An id for which no payload is known, so AddHandler has nothing to compare with and accepts
    // handlers of three different signatures for it.
    const int unknown = 200;
    KCMessageBus bus;
    Seen seen;
    gListener mistyped, fitting, payloadFree;
    EXPECT_TRUE(mistyped.AddHandler(unknown, &seen, +[](void* u, int) { AsSeen(u)->texts.push_back("int"); }));
    EXPECT_TRUE(mistyped.AddHandler(MSG_SELECTION_CHANGING, &seen, +[](void* u, gcElement*, int) {
        AsSeen(u)->texts.push_back("selection int");
    }));
    EXPECT_TRUE(fitting.AddHandler(unknown, &seen, +[](void* u, const std::string& t) { AsSeen(u)->texts.push_back(t); }));
    EXPECT_TRUE(fitting.AddHandler(MSG_SELECTION_CHANGING, &seen, +[](void* u, gcElement*, TestTool) {
        AsSeen(u)->texts.push_back("selection tool");
    }));
    EXPECT_TRUE(payloadFree.AddHandler(unknown, &seen, +[](void* u) { AsSeen(u)->texts.push_back("plain"); }));
    bus.AddListener(&mistyped);
    bus.AddListener(&fitting);
    bus.AddListener(&payloadFree);

    testing::internal::CaptureStderr();
    bus.Deliver<std::string>(unknown, "one");
    bus.Deliver<std::string>(unknown, "two");
    bus.PostSelection(MSG_SELECTION_CHANGING, nullptr, TestTool::Fill);
    bus.PostSelection(MSG_SELECTION_CHANGING, nullptr, TestTool::Fill);
    // A queued post carries no payload, so this time payloadFree fits and runs, though it was
    // reported and skipped before; the text handler, which fitted until now, gets its first
    // report.
    bus.Post(unknown, true);  // through a flush
    bus.Flush();
    const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStderr());
    EXPECT_EQ(seen.texts, (Strings{"one", "two", "selection tool", "selection tool", "plain"}));
    EXPECT_EQ(bus.Depth(), 0);
    EXPECT_TRUE(bus.QueuedIds().empty());
    // One line per mistyped handler, at its first skip: the int handler's (not again
    // for the flush), the payload-free one's, the selection's, the text handler's for
    // the flush.
    const Strings expected = {
        "Message bus: the handler for id 200 takes (int), but the post carries (std::string); skipped",
        "Message bus: the handler for id 200 takes (), but the post carries (std::string); skipped",
        "Message bus: the handler for id 14 takes (gcElement*, int), but the post carries (gcElement*, "
        "(anonymous namespace)::TestTool); skipped",
        "Message bus: the handler for id 200 takes (std::string const&), but the post carries (); skipped",
    };
    EXPECT_EQ(lines, expected);
}
