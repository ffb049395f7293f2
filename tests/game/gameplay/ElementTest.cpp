/*
 * Checks a single board cell and what it leans on: tool names, message handler types, the services
 * record, the layout's animations, and the opening of a cell. StartOpen decides at once whether
 * the tool was right and queues a tick in the cell's bots; when that tick ends, the cell opens,
 * its reveal starts and the callback receives the command. Sprites are copied from a gcBoardLayout
 * by SetupSprites, which has to run before Open for a reveal to have its frames. Listener tests
 * swap the services record with a scope object and rely on the fixture's bus being back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "game/gameplay/AmbientErrorPanel.h"
#include "game/gameplay/AmbientHighlight.h"
#include "game/gameplay/BoardLayout.h"
#include "game/gameplay/ClueTracker.h"
#include "game/gameplay/Process.h"
#include "game/gameplay/Element.h"
#include "game/gameplay/GameplayServices.h"

using namespace gameplay_test;

namespace {

class ElementTest : public GameplayTest {};

// ----------------------------------------------------------------------------
// Types and records

TEST_F(ElementTest, OnlyTheExactNameCrossPicksTheCrossTool) {
    struct Case {
        const char* name;
        GEElement::Type tool;
    };
    // The comparison is exact, with case, spaces and length all counting. Unknown names and the
    // empty one are no error; they pick the fill tool.
    const Case cases[] = {
        {"cross", GEElement::CROSS}, {"fill", GEElement::FILL}, {"", GEElement::FILL},
        {"Cross", GEElement::FILL},  {"cross ", GEElement::FILL}, {"crosses", GEElement::FILL},
    };
    for (const Case& c : cases) EXPECT_EQ(ToolTypeFromName(c.name), c.tool) << '"' << c.name << '"';
}

TEST_F(ElementTest, TypesHaveTheirFileValues) {
    // The numbers and the four-byte size are pinned together, since data holding a type as a
    // 32-bit value depends on both.
    EXPECT_EQ(int32_t(GEElement::FILL), 100);
    EXPECT_EQ(int32_t(GEElement::CROSS), 101);
    static_assert(sizeof(GEElement::Type) == 4);
}

// AddHandler checks the handler's parameter types against the message and returns false without
// storing it on a mismatch. The payload types must match exactly: an int does not pass for
// GEElement::Type, a left-out tool is noticed, and a vector taken by value is refused.
TEST_F(ElementTest, CellMessageHandlersMustTakeTheGameplayPayloads) {
    struct Case {
        const char* name;
        bool (*add)(KAV::gListener&);
        bool stored;
    };
    using KAV::gListener;
    // The unary plus turns each captureless lambda into a plain function pointer, the form
    // AddHandler can read the parameter types from.
    const Case cases[] = {
        {"selection with the tool", [](gListener& l) {
             return l.AddHandler(KAV::MSG_SELECTION_CHANGED, nullptr, +[](void*, gcElement*, GEElement::Type) {});
         }, true},
        {"selection with an int", [](gListener& l) {
             return l.AddHandler(KAV::MSG_SELECTION_STARTED, nullptr, +[](void*, gcElement*, int) {});
         }, false},
        {"selection without the tool", [](gListener& l) {
             return l.AddHandler(KAV::MSG_SELECTION_FIRST_CELL, nullptr, +[](void*, gcElement*) {});
         }, false},
        {"cell", [](gListener& l) {
             return l.AddHandler(KAV::MSG_CELL_RIGHT, nullptr, +[](void*, gcElement*) {});
         }, true},
        {"cell with the tool", [](gListener& l) {
             return l.AddHandler(KAV::MSG_CELL_WRONG, nullptr, +[](void*, gcElement*, GEElement::Type) {});
         }, false},
        {"cells by value", [](gListener& l) {
             return l.AddHandler(KAV::MSG_MOVE_UNDONE, nullptr, +[](void*, std::vector<gcElement*>) {});
         }, false},
    };
    for (const Case& c : cases) {
        gListener listener;
        EXPECT_EQ(c.add(listener), c.stored) << c.name;
    }
}

// Each gameplay listener joins the record's bus; made while there is none, it says so in
// one line instead of silently hearing nothing.
TEST_F(ElementTest, AListenerMadeWithoutABusSaysSoInOneLine) {
    struct Case {
        const char* who;
        // shared_ptr<void> lets one table hold four unrelated classes and still runs the right
        // destructor for each.
        std::function<std::shared_ptr<void>()> make;
    } cases[] = {
        {"the clue tracker", [] { return std::make_shared<gcClueTracker>(); }},
        {"the puzzle", [] { return std::make_shared<gcProcess>(nullptr); }},
        {"the line highlight", [] { return std::make_shared<gcAmbientHighlight>(); }},
        {"the error panel", [] { return std::make_shared<gcAmbientErrorPanel>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        {
            // The record is emptied for this block alone. The listener is declared after the scope
            // and so destroyed before it, while there is still no bus.
            gcGameplayServicesScope none(gcGameplayServices{});
            testing::internal::CaptureStderr();
            auto listener = c.make();
            const std::string said = testing::internal::GetCapturedStderr();
            // One line for it (the puzzle's own clue tracker says its own).
            const size_t at = said.find(std::string("[gameplay] ") + c.who + " ");
            // Fatal on purpose: the lines below cut the text at this position, which would make no
            // sense if nothing was found.
            ASSERT_NE(at, std::string::npos) << said;
            // Searching again from one character further on shows that the message was not written
            // twice.
            EXPECT_EQ(said.find(std::string("[gameplay] ") + c.who + " ", at + 1), std::string::npos) << said;
            const std::string line = said.substr(at, said.find('\n', at) - at);
            EXPECT_NE(line.find("bus"), std::string::npos) << line;
            EXPECT_EQ(said.back(), '\n');
        }
        // With the fixture's bus back in the record, the same listener must print nothing at all.
        // This shows that the message above depends on the bus and is not written each time one is
        // made.
        testing::internal::CaptureStderr();
        auto listener = c.make();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST_F(ElementTest, ServicesScopePutsThePreviousRecordBack) {
    KAV::KCMessageBus inner;
    ASSERT_EQ(GameplayServices().bus, &bus);
    {
        // The scope replaces the whole record and not just the bus, so services left out here are
        // unset until the block ends.
        gcGameplayServicesScope scope(gcGameplayServices{&inner});
        EXPECT_EQ(GameplayServices().bus, &inner);
    }
    EXPECT_EQ(GameplayServices().bus, &bus);
}

TEST_F(ElementTest, NewCellHasNothingPendingAndAnIdentityPlace) {
    // The arguments are type, row, column, with the row first. Different numbers are used so that
    // swapped ones would show.
    gcElement cell(GEElement::FILL, 3, 5);
    EXPECT_EQ(cell.row, 3);
    EXPECT_EQ(cell.column, 5);
    EXPECT_EQ(cell.type, GEElement::FILL);
    EXPECT_FALSE(cell.blocked || cell.bonus || cell.opened || cell.right);
    EXPECT_EQ(cell.openCommand, nullptr);
    EXPECT_EQ(cell.openCallback, nullptr);
    EXPECT_TRUE(cell.bots.empty());
    EXPECT_EQ(cell.transform.posX, 0.0f);
    EXPECT_EQ(cell.transform.scaleX, 1.0f);
    EXPECT_EQ(cell.transform.scaleY, 1.0f);
    EXPECT_EQ(cell.transform.parent, nullptr);
    EXPECT_FALSE(cell.fillReveal.playing || cell.crossReveal.playing || cell.effect.playing);
}

TEST_F(ElementTest, LookingUpAMissingAnimationCachesAnEmptyOne) {
    gcBoardLayout layout;
    KAV::G_ANIMATION& first = layout.GetAnimation("sparkle");
    first.SetFrameCount(6);
    EXPECT_EQ(layout.animations.size(), 1u);
    KAV::G_ANIMATION& again = layout.GetAnimation("sparkle");
    // The second lookup must give the very same object, not an equal copy, so the frame count set
    // through the first reference is still there.
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.frameCount, 6);

    // An unknown name is no failure: the lookup adds a still animation of one frame in a 1 x 1
    // grid, which callers can use without a null check. The map therefore grows by an entry for
    // each new name asked for.
    const KAV::G_ANIMATION& fresh = layout.GetAnimation("missing");
    EXPECT_EQ(fresh.gridColumns, 1);
    EXPECT_EQ(fresh.gridRows, 1);
    EXPECT_EQ(fresh.frameCount, 1);
    EXPECT_FALSE(fresh.playing);
    EXPECT_EQ(layout.animations.size(), 2u);
}

TEST_F(ElementTest, SetupSpritesCopiesTheLayoutsPiecesOntoTheCell) {
    gcBoardLayout layout;
    // "square" is set up and "cross" is left out on purpose, so both the copying of an existing
    // animation and the making of a missing one are covered.
    layout.GetAnimation("square").SetFrameCount(4);
    layout.selection_yes.SetSize(30, 20);
    layout.selection_no.SetSize(10, 12);
    gcElement cell(GEElement::CROSS, 0, 0);
    cell.SetupSprites(layout);

    EXPECT_EQ(cell.fillReveal.frameCount, 4);
    EXPECT_EQ(cell.crossReveal.frameCount, 1);  // made empty on the way
    EXPECT_EQ(layout.animations.count("cross"), 1u);
    EXPECT_EQ(cell.selection_yes.width, 30.0f);
    EXPECT_EQ(cell.selection_no.height, 12.0f);
    // Both reveals and both selection sprites hang on the cell's own transform, so moving the cell
    // moves them along.
    for (KAV::G_SPRITE* piece : std::vector<KAV::G_SPRITE*>{&cell.fillReveal, &cell.crossReveal,
                                                           &cell.selection_yes, &cell.selection_no}) {
        ASSERT_NE(piece->transform, nullptr);
        EXPECT_EQ(piece->transform->parent, &cell.transform);
    }
    // Own copies: the layout's pieces stay unparented.
    EXPECT_EQ(layout.GetAnimation("square").transform->parent, nullptr);
    EXPECT_EQ(layout.selection_yes.transform->parent, nullptr);
}

// ----------------------------------------------------------------------------
// Starting and opening

TEST_F(ElementTest, StartOpenDecidesRightByTheCellsOwnType) {
    struct Case {
        GEElement::Type cell;
        GEElement::Type tool;
        bool right;
    };
    // A start is accepted with the wrong tool too; just the flag `right` differs. Equal types are
    // not enough for it, since the type must also be FILL or CROSS, which is why 0 with 0 and 7
    // with 7 stay false.
    const Case cases[] = {
        {GEElement::FILL, GEElement::FILL, true},    {GEElement::FILL, GEElement::CROSS, false},
        {GEElement::CROSS, GEElement::CROSS, true},  {GEElement::CROSS, GEElement::FILL, false},
        {GEElement::Type(0), GEElement::Type(0), false},  // a bad type is never right
        {GEElement::Type(0), GEElement::FILL, false},
        {GEElement::Type(7), GEElement::Type(7), false},
    };
    for (const Case& c : cases) {
        gcElement cell(c.cell, 0, 0);
        ASSERT_TRUE(cell.StartOpen(c.tool, nullptr, nullptr, 0.0f));
        EXPECT_EQ(cell.right, c.right) << int(c.cell) << " with " << int(c.tool);
        // Even with a delay of zero the cell is not opened inside StartOpen; one tick is queued
        // and does it on a later update.
        EXPECT_EQ(cell.bots.size(), 1u);
        EXPECT_FALSE(cell.opened);  // only the tick opens it
    }
}

TEST_F(ElementTest, StartOpenRefusesAnOpenedOrBusyCell) {
    gcElement busy(GEElement::FILL, 0, 0);
    ASSERT_TRUE(busy.StartOpen(GEElement::FILL, nullptr, nullptr, 1.0f));
    // The refused start uses the wrong tool, so `right` would have turned false if the cell had
    // been changed before the check.
    EXPECT_FALSE(busy.StartOpen(GEElement::CROSS, nullptr, nullptr, 0.0f));
    EXPECT_EQ(busy.bots.size(), 1u);
    EXPECT_TRUE(busy.right);  // the refused start changed nothing

    gcElement opened(GEElement::FILL, 0, 0);
    // Set by hand so that no bot is pending, which shows that being opened is enough for a refusal
    // on its own.
    opened.opened = true;
    EXPECT_FALSE(opened.StartOpen(GEElement::FILL, nullptr, nullptr, 0.0f));
    EXPECT_TRUE(opened.bots.empty());
}

TEST_F(ElementTest, OpenStartsTheRevealOfTheCellsOwnType) {
    struct Case {
        GEElement::Type cell;
        uint8_t reverese;
        bool fillPlays;
        bool crossPlays;
        int frame;  // of the playing reveal
    };
    // `reverese` picks the first frame shown: 1 starts at frame 0, while 0 starts at the last of
    // five, frame 4. A cell of neither type opens too, but plays no reveal.
    const Case cases[] = {
        {GEElement::FILL, 1, true, false, 0},
        {GEElement::FILL, 0, true, false, 4},  // from the last of five frames
        {GEElement::CROSS, 1, false, true, 0},
        {GEElement::CROSS, 0, false, true, 4},
        {GEElement::Type(0), 0, false, false, 0},
    };
    for (const Case& c : cases) {
        gcBoardLayout layout;
        for (const char* name : {"square", "cross"}) {
            KAV::G_ANIMATION& animation = layout.GetAnimation(name);
            animation.SetFrameCount(5);
            animation.reverese = c.reverese;
            // The step and the delay are given values that Open() has to replace: the reveal runs
            // with step 1 and without delay, whatever the layout's animation held.
            animation.step = -1;
            animation.startDelay = 2.0f;
        }
        gcElement cell(c.cell, 0, 0);
        cell.SetupSprites(layout);
        cell.Open();
        SCOPED_TRACE(int(c.cell));
        EXPECT_TRUE(cell.opened);
        EXPECT_EQ(bool(cell.fillReveal.playing), c.fillPlays);
        EXPECT_EQ(bool(cell.crossReveal.playing), c.crossPlays);
        const KAV::G_ANIMATION* shown = c.fillPlays ? &cell.fillReveal : c.crossPlays ? &cell.crossReveal : nullptr;
        if (shown == nullptr) continue;
        EXPECT_EQ(shown->currentFrame, c.frame);
        EXPECT_EQ(shown->step, 1);
        EXPECT_EQ(shown->startDelay, 0.0f);
    }
}

struct CallbackSeen {
    int calls = 0;
    gcCommand_Open* command = nullptr;
    gcElement* cell = nullptr;
    bool right = false;
    // Starts as a pointer that is not null, so the later check for null can pass only if the
    // callback really ran and stored what it saw.
    gcCommand_Open* pointerHeldDuringCall = reinterpret_cast<gcCommand_Open*>(1);
};
// The callback is a plain function without a user pointer, so it finds its record through this
// global. A test points it at a local object before ticking and must clear it before that object
// is gone.
CallbackSeen* gSeen = nullptr;

void SeeCallback(gcCommand_Open* command, gcElement* cell, bool right) {
    ++gSeen->calls;
    gSeen->command = command;
    gSeen->cell = cell;
    gSeen->right = right;
    // Read during the call, because the test needs to know whether the cell had already let go of
    // the command by then.
    gSeen->pointerHeldDuringCall = cell->openCommand;
}

TEST_F(ElementTest, TheTickOpensTheCellAndHandsTheCommandOver) {
    CallbackSeen seen;
    gSeen = &seen;
    // No command object exists at this address. That works because the pointer is only stored and
    // compared here, never followed.
    auto* command = reinterpret_cast<gcCommand_Open*>(0x1000);  // only passed along
    gcElement cell(GEElement::CROSS, 2, 1);
    ASSERT_TRUE(cell.StartOpen(GEElement::FILL, command, &SeeCallback, 0.25f));
    EXPECT_EQ(cell.openCommand, command);

    // Starts on the first update, counts 1/8 s on each later one.
    const float delta = 0.125f;
    // With a delay of 0.25 the first update starts the tick and the second brings it to 0.125. The
    // third reaches 0.25 and opens the cell, so both updates in this loop must still report a
    // running queue.
    for (int update = 1; update <= 2; ++update) {
        KAV::gFrameDelta = delta;
        EXPECT_TRUE(KAV::TickBotQueue(cell.bots));
        EXPECT_EQ(seen.calls, 0) << "update " << update;
    }
    KAV::gFrameDelta = delta;
    KAV::TickBotQueue(cell.bots);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.command, command);
    EXPECT_EQ(seen.cell, &cell);
    EXPECT_FALSE(seen.right);
    // The cell clears its pointer before calling, so a callback may dispose of the command without
    // leaving the cell with a stale one.
    EXPECT_EQ(seen.pointerHeldDuringCall, nullptr);
    EXPECT_TRUE(cell.opened);
    EXPECT_TRUE(cell.bots.empty());
    EXPECT_EQ(cell.openCommand, nullptr);
    gSeen = nullptr;
}

TEST_F(ElementTest, DeletingACellTakesItsPendingTickAlong) {
    CallbackSeen seen;
    gSeen = &seen;
    auto* cell = new gcElement(GEElement::FILL, 0, 0);
    ASSERT_TRUE(cell->StartOpen(GEElement::FILL, nullptr, &SeeCallback, 0.0f));
    delete cell;  // the leak checker holds the tick to this
    // The pending tick is dropped and not run to its end, so deleting a cell never reports it as
    // opened.
    EXPECT_EQ(seen.calls, 0);
    gSeen = nullptr;
}

TEST_F(ElementTest, PlayEffectStartsAParentedCopy) {
    KAV::G_ANIMATION source;
    source.SetFrameCount(3);
    // With 0 the effect starts from its last frame, which is 3 - 1 = 2.
    source.reverese = 0;
    gcElement cell(GEElement::FILL, 0, 0);
    cell.PlayEffect(source);
    EXPECT_TRUE(cell.effect.playing);
    EXPECT_EQ(cell.effect.currentFrame, 2);
    EXPECT_EQ(cell.effect.transform->parent, &cell.transform);
    // The cell plays its own copy, so one source can serve many cells: it neither starts playing
    // nor gets a parent.
    EXPECT_FALSE(source.playing);
    EXPECT_EQ(source.transform->parent, nullptr);
}

}  // namespace
