#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/any.hpp>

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

class BusTest : public ::testing::Test {
protected:
    // A probe listening to ids; action(id) runs after the log entry.
    Probe* Make(const std::string& tag) {
        probes.push_back(std::make_unique<Probe>(log, tag));
        return probes.back().get();
    }
    void Listen(Probe* probe, int id, std::function<void()> action = {}) {
        routes.push_back(std::make_unique<Routed>(Routed{probe, id}));
        probe->actions[id] = std::move(action);
        probe->AddHandler(id, routes.back().get(), +[](void* user) {
            auto* route = static_cast<Routed*>(user);
            Probe* p = route->probe;
            int id = route->id;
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
    const Case cases[] = {
        {"queued inside a flush: same flush", true, true, {"a:1", "b:1", "a:2"}, {}},
        {"immediate inside a flush: at once", true, false, {"a:1", "a:2", "b:1"}, {}},
        {"immediate inside a post: at once", false, false, {"a:1", "a:2", "b:1"}, {}},
        {"queued inside a post: next flush", false, true, {"a:1", "b:1"}, {"a:2"}},
    };
    for (const Case& c : cases) {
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

TEST_F(BusTest, HandlerOfTheWrongSignatureThrowsBadAnyCast) {
    Probe* a = Make("a");
    a->AddHandler(18, nullptr, +[](void*, gcElement*) {});
    a->AddHandler(MSG_COMMAND_TEXT, nullptr, +[](void*) {});
    bus.AddListener(a);
    EXPECT_THROW(bus.Post(18), boost::bad_any_cast);
    EXPECT_THROW(bus.PostText("x"), boost::bad_any_cast);
    EXPECT_THROW(bus.PostCell(MSG_COMMAND_TEXT, nullptr), boost::bad_any_cast);
}

TEST_F(BusTest, WrongSignatureLeavesTheBusUsable) {
    Probe* a = Make("a");
    a->AddHandler(4, nullptr, +[](void*, std::string) {});
    Listen(a, 5);
    bus.AddListener(a);
    bus.Post(4, true);
    bus.Post(5, true);
    EXPECT_THROW(bus.Flush(), boost::bad_any_cast);
    EXPECT_EQ(bus.Depth(), 0);
    bus.Post(5);
    EXPECT_EQ(log, (Strings{"a:5"}));
}

namespace {

enum class TestTool : int { Fill = 100, Cross = 101 };

struct Received {
    std::vector<gcElement*> cells;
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
    // A typed handler is never reached by a payload-free post of another id.
    EXPECT_NO_THROW(bus.Post(MSG_LEVEL_STARTED));
}
