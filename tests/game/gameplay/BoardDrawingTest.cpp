/*
 * Draws small boards into an off-screen frame and reads pixels back to check what DrawCells and
 * DrawSelection put on screen. The fixture writes single-colour images of different sizes, so a
 * probe's colour tells which sprite is on top at that point. Each test builds a Board, runs Place
 * to give its cells sprites and positions, then draws and probes between Begin and End. Place has
 * to come before drawing, because the probes compute their coordinates from the same 20-pixel
 * grid.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardPixelFixture.h"
#include "GameplayFixture.h"
#include "engine/render/Font.h"
#include "game/gameplay/BoardDrawing.h"
#include "game/gameplay/BoardLayout.h"

using namespace gameplay_test;
using KAV::test::ColorNear;

namespace {

// Cells 20 px apart from (100, 100); reveals 10 x 10, markers 14 x 14, effect 6 x 6,
// all centred on their cell.
class BoardDrawingTest : public BoardPixelTest {
protected:
    // The images are written before LoadMain and the sprites acquire them after it. A fatal
    // assertion in the base SetUp only leaves that function, hence the check before going on.
    void SetUp() override {
        BoardPixelTest::SetUp();
        if (HasFatalFailure()) return;
        Png("fill.png", 10, 10, kGreen);
        Png("cross.png", 10, 10, kRed);
        Png("yes.png", 14, 14, kYellow);
        Png("no.png", 14, 14, kMagenta);
        Png("effect.png", 6, 6, kBlue);
        LoadMain();
        Name(layout.GetAnimation("square"), "fill.png");
        Name(layout.GetAnimation("cross"), "cross.png");
        Name(layout.selection_yes, "yes.png");
        Name(layout.selection_no, "no.png");
        Name(effect, "effect.png");
    }

    // The assertion catches a sprite that did not end up with its real image, which would
    // otherwise show up later as a puzzling colour mismatch.
    static void Name(KAV::G_SPRITE& sprite, const std::string& texture) {
        sprite.textureName = texture;
        sprite.AcquireTexture();
        ASSERT_TRUE(sprite.HasRealTexture()) << texture;
    }

    // Every cell gets its sprites and its place.
    void Place(Board& board) {
        for (gcElement* cell : board.cells) {
            cell->SetupSprites(layout);
            cell->transform.posX = 100.0f + 20.0f * float(cell->column);
            cell->transform.posY = 100.0f + 20.0f * float(cell->row);
        }
    }

    // The colour at the centre of the cell, and at its reveal's edge and marker's edge.
    uint32_t Centre(const gcElement* cell) { return Pixel(100 + 20 * cell->column, 100 + 20 * cell->row); }
    // Six pixels left of the centre is inside a 14-pixel marker, which reaches 7 out, but outside
    // the number bar: the widest one used here, for 3, reaches only 4.
    uint32_t MarkerRing(const gcElement* cell) { return Pixel(100 + 20 * cell->column - 6, 100 + 20 * cell->row); }

    gcBoardLayout layout;
    KAV::G_ANIMATION effect;
};

TEST_F(BoardDrawingTest, OpenedCellsShowTheRevealOfTheirTypeAndEffectsPlayOverThem) {
    Board board({"#.#", "#.."});
    Place(board);
    board.At(0, 0)->Open();
    board.At(1, 0)->Open();
    board.At(1, 1)->Open();
    board.At(2, 1)->PlayEffect(effect);  // closed, but its effect plays
    board.At(1, 1)->PlayEffect(effect);  // over a cross reveal
    Begin(kBlack);
    DrawCells(board.cells);
    struct Probe {
        int column, row;
        uint32_t centre, edge;  // at the centre, and 4 px left of it (outside the effect)
    };
    // In the board text '#' is a fill cell and '.' a cross cell. Cell (1,1) is an open cross with
    // an effect: the 6-pixel effect reaches 3 from the centre, so the centre is blue while the
    // probe 4 pixels out still sees the red reveal.
    const Probe probes[] = {
        {0, 0, kGreen, kGreen}, {1, 0, kRed, kRed},    {2, 0, kBlack, kBlack},
        {0, 1, kBlack, kBlack}, {1, 1, kBlue, kRed}, {2, 1, kBlue, kBlack},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.column) + "," + std::to_string(p.row));
        EXPECT_TRUE(ColorNear(Centre(board.At(p.column, p.row)), p.centre));
        EXPECT_TRUE(ColorNear(Pixel(100 + 20 * p.column - 4, 100 + 20 * p.row), p.edge));
    }
    End();
}

TEST_F(BoardDrawingTest, SelectionMarkersFollowTheToolAndNumbersNeedTwoCells) {
    Board board({"###"});
    Place(board);
    layout.selectionFont.font = digits;
    layout.selectionFont.color = kCyan;
    layout.selectionFont.hotSpot = KAV::HS_MID;
    struct Case {
        std::vector<int> columns;  // selection order
        GEElement::Type tool;
        uint32_t marker;
        bool numbered;
    };
    // Numbers follow selection order, not column order: {2, 0} puts 1 on column 2 and 2 on column
    // 0. The last case uses a tool that is neither fill nor cross, which draws no marker but still
    // draws the numbers.
    const Case cases[] = {
        {{1}, GEElement::FILL, kYellow, false},
        {{2, 0}, GEElement::FILL, kYellow, true},
        {{2, 0}, GEElement::CROSS, kMagenta, true},  // the tool switched during the drag
        {{0, 1, 2}, GEElement::Type(0), kBlack, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.tool));
        std::vector<gcElement*> selection;
        for (int column : c.columns) selection.push_back(board.At(column, 0));
        Begin(kBlack);
        DrawSelection(selection, c.tool, layout);
        for (int column = 0; column < 3; ++column) {
            const gcElement* cell = board.At(column, 0);
            // Zero stands for a cell outside the selection, which must show neither marker nor
            // number.
            int number = 0;
            for (size_t i = 0; i < c.columns.size(); ++i)
                if (c.columns[i] == column) number = int(i) + 1;
            SCOPED_TRACE(column);
            EXPECT_TRUE(ColorNear(MarkerRing(cell), number != 0 ? c.marker : kBlack));
            const int x = 100 + 20 * column;
            EXPECT_EQ(DigitAt(x, 100, kCyan), c.numbered && number != 0 ? number : -1);
        }
        End();
    }
}

TEST_F(BoardDrawingTest, SelectionNumbersNeedTheLayoutsFont) {
    Board board({"##"});
    Place(board);
    // Only the colour is set and the font is left out. Two cells are selected, so numbers would be
    // due if there were a font.
    layout.selectionFont.color = kCyan;
    Begin(kBlack);
    DrawSelection(board.cells, GEElement::FILL, layout);
    EXPECT_TRUE(ColorNear(Pixel(100, 100), kYellow));
    // The area spans both cells, centred at x 100 and 120, so a number on either one would be
    // found.
    EXPECT_TRUE(Find(90, 90, 40, 20, kCyan).Empty());
    End();
}

}  // namespace
