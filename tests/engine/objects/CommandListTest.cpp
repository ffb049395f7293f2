/*
 * Checks KCCommandList, a history that runs a command when it is pushed, owns it from then on and
 * can undo the newest one that allows it. LoggedCommand writes execution, undo and destruction to
 * a log supplied by the test, so expected logs show both order and ownership. Setup entries are
 * cleared from the log before the call under test where only that call matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/Command.h"

using namespace KAV;

namespace {

using Strings = std::vector<std::string>;

class LoggedCommand : public KICommandBase {
public:
    // Every command passes the name "open" to the base class; the tag tells them apart. The log is
    // kept by reference and must outlive the list that owns the command.
    LoggedCommand(Strings& log, std::string tag, bool undoable, bool executes = true)
        : KICommandBase("open"), log(log), tag(std::move(tag)), undoable(undoable), executes(executes) {}
    ~LoggedCommand() override { log.push_back("~" + tag); }
    bool Execute() override {
        // Logged even when the command is set to fail, so an attempt is visible.
        log.push_back("exec " + tag);
        return executes;
    }
    void Undo() override { log.push_back("undo " + tag); }
    bool IsUndoable() override { return undoable; }

    Strings& log;
    std::string tag;
    bool undoable;
    bool executes;
};

Strings Tags(const KCCommandList& list) {
    Strings tags;
    for (KICommandBase* command : list.Commands()) tags.push_back(static_cast<LoggedCommand*>(command)->tag);
    return tags;
}

}  // namespace

TEST(CommandList, UndoPicksTheNewestUndoable) {
    struct Case {
        const char* what;
        std::vector<bool> undoable;  // oldest first, tagged A, B, C, ...
        bool result;
        Strings log;  // of the Undo call
        Strings remaining;
    };
    // In the third case the search starts at C, passes over it as not undoable, then undoes and
    // deletes B. A and C stay in their old order.
    const Case cases[] = {
        {"empty history", {}, false, {}, {}},
        {"newest undoable", {true, true}, true, {"undo B", "~B"}, {"A"}},
        {"skips newer ones that are not undoable", {false, true, false}, true, {"undo B", "~B"}, {"A", "C"}},
        {"nothing undoable", {false, false}, false, {}, {"A", "B"}},
        {"only the oldest", {true, false, false}, true, {"undo A", "~A"}, {"B", "C"}},
    };
    for (const Case& c : cases) {
        Strings log;
        {
            // Declared after log in an inner scope, so the list deletes its leftover commands
            // while their log still exists.
            KCCommandList list;
            std::string tag = "A";
            for (bool undoable : c.undoable) {
                EXPECT_TRUE(list.Push(new LoggedCommand(log, tag, undoable)));
                // Steps the one-letter tag from "A" to "B" and so on.
                ++tag[0];
            }
            log.clear();
            EXPECT_EQ(list.Undo(), c.result) << c.what;
            EXPECT_EQ(log, c.log) << c.what;
            EXPECT_EQ(Tags(list), c.remaining) << c.what;
        }
    }
}

TEST(CommandList, PushExecutesAndKeepsOnlyCommandsThatDidSomething) {
    Strings log;
    KCCommandList list;
    EXPECT_FALSE(list.Push(nullptr));
    // Push takes ownership even when it returns false: the failed command is deleted at once and
    // not left to the caller.
    EXPECT_FALSE(list.Push(new LoggedCommand(log, "fails", true, false)));
    EXPECT_EQ(log, (Strings{"exec fails", "~fails"}));
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(list.Push(new LoggedCommand(log, "A", true)));
    EXPECT_EQ(Tags(list), (Strings{"A"}));
    EXPECT_EQ(list.Commands().front()->name, "open");
}

TEST(CommandList, ObserverIsToldOfPushesAndUndos) {
    struct Observer : KICommandObserver {
        void OnCommandPushed(KICommandBase* c) override { events.push_back("push " + c->name); }
        void OnCommandUndone(KICommandBase* c) override { events.push_back("undo " + c->name); }
        Strings events;
    } observer;
    Strings log;
    KCCommandList list;
    list.observer = &observer;
    list.Push(new LoggedCommand(log, "A", true));
    // B fails to execute, so the observer hears nothing of it and the later Undo reaches A. Two
    // events are expected, not three.
    list.Push(new LoggedCommand(log, "B", true, false));
    list.Undo();
    EXPECT_EQ(observer.events, (Strings{"push open", "undo open"}));
}

TEST(CommandList, ClearAndDestructionDeleteEveryCommand) {
    Strings log;
    {
        KCCommandList list;
        list.Push(new LoggedCommand(log, "A", true));
        list.Push(new LoggedCommand(log, "B", false));
        log.clear();
        list.Clear();
        // Deleted oldest first with no "undo" entry: clearing drops the history without reverting
        // anything, undoable or not.
        EXPECT_EQ(log, (Strings{"~A", "~B"}));
        // The list is still usable after Clear, and this command is left for the destructor to
        // delete.
        list.Push(new LoggedCommand(log, "C", true));
        log.clear();
    }
    EXPECT_EQ(log, (Strings{"~C"}));
}
