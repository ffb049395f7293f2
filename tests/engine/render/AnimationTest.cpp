// Animations: frame step tables, the frame-rate accumulator, frame coordinates, XML.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Animation.h"
#include "engine/runtime/FrameTimer.h"
#include "tests/engine/render/SpriteFixture.h"

namespace KAV::test {
namespace {

// Pins the frame time to 1/60 s, so a test can count updates and know from fps alone when a step
// is due.
class AnimationTest : public SpriteFixture {
protected:
    void SetUp() override {
        SpriteFixture::SetUp();
        // gFrameDelta is a global, so its old value is saved before the overwrite and put back in
        // TearDown; otherwise the fixed time would leak into later tests.
        savedDelta_ = gFrameDelta;
        gFrameDelta = 1.0f / 60.0f;
    }
    void TearDown() override {
        gFrameDelta = savedDelta_;
        SpriteFixture::TearDown();
    }

    // The frame whose cell the vertices show, read back from u (frames in one row).
    static int ShownFrame(const G_ANIMATION& a) {
        // A flip swaps the left and right u, so the smaller of the two is the cell's left edge
        // either way. Times the column count it gives the frame: 0.75 on 4 columns is frame 3.
        // Rounding absorbs the float error of the division.
        return int(std::lround(std::min(a.vertices[0].u, a.vertices[1].u) * float(a.gridColumns)));
    }

    // An animation of `frames` frames in one row that steps on every update.
    static void Configure(G_ANIMATION& a, bool loop, bool pingPong, bool reverese, int frames) {
        // Reset has to come first: it puts grid, frame count, fps and the flags back to their
        // defaults and would undo the settings below.
        a.Reset();
        a.SetGrid(frames, 1);
        a.SetFrameCount(frames);
        a.loop = loop;
        a.ping_pong = pingPong;
        a.reverese = reverese;
        // 100 fps at 1/60 s adds about 1.67 to the accumulator per update, which is past the
        // threshold of 1, so a step is due each time.
        a.fps = 100.0f;
        a.playing = 1;
    }

    float savedDelta_ = 0.0f;
};

// One row of the step tables. The rows are filled by position, so the order of the flags here must
// match them: loop, ping_pong, reverese.
struct SequenceCase {
    bool loop, pingPong, reverese;
    int startFrame, step;
    std::vector<int> shown;  // frames shown by the first updates
    // Also selects the comparison: a stopped play must match the list exactly, a running one only
    // over the length of the list.
    bool playingAfter;
};

TEST_F(AnimationTest, FrameSequencesFollowTheStepTables) {
    const SequenceCase cases[] = {
        // Forward: the end-of-frames table.
        {1, 1, 1, 0, 1, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2}, true},
        {1, 1, 0, 0, 1, {0, 1, 2, 3, 2, 1, 0, 1, 2}, true},
        {1, 0, 1, 0, 1, {0, 1, 2, 3, 0, 1, 2, 3, 0}, true},
        {1, 0, 0, 0, 1, {0, 1, 2, 3, 0, 1, 2, 3, 0}, true},
        {0, 1, 1, 0, 1, {0, 1, 2, 3, 2, 1, 0}, false},  // there and back once
        {0, 1, 0, 0, 1, {0, 1, 2, 3}, false},
        {0, 0, 1, 0, 1, {0, 1, 2, 3}, false},  // one shot, stops on its last frame
        {0, 0, 0, 0, 1, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}, true},  // cycles for ever
        // Backward: the below-zero table.
        {1, 0, 0, 3, -1, {3, 2, 1, 0, 3, 2, 1, 0, 3}, true},
        {0, 1, 0, 3, -1, {3, 2, 1, 0, 1, 2, 3}, false},
        {0, 0, 0, 3, -1, {3, 2, 1, 0}, false},
        {1, 1, 0, 3, -1, {3, 2, 1, 0, 1, 2, 3, 2, 1}, true},
        {0, 1, 1, 3, -1, {3, 2, 1, 0}, false},
        // Below zero with nothing to do: the next frame shown counts back from the last.
        {1, 0, 1, 3, -1, {3, 2, 1, 0, 3, 2, 1, 0, 3}, true},
        {0, 0, 1, 3, -1, {3, 2, 1, 0, 3, 2, 1, 0, 3}, true},
    };
    for (const SequenceCase& c : cases) {
        const std::string label = "loop " + std::to_string(c.loop) + " ping_pong " + std::to_string(c.pingPong) +
                                  " reverese " + std::to_string(c.reverese) + " step " + std::to_string(c.step);
        G_ANIMATION a;
        Configure(a, c.loop, c.pingPong, c.reverese, 4);
        a.currentFrame = c.startFrame;
        a.step = c.step;
        std::vector<int> shown;
        // Gathers up to three frames more than expected, so a play that should have stopped but
        // runs on gives a longer list and fails. For the row that goes there and back once, 7
        // frames are expected and up to 10 would be taken. The limit of 20 ends the loop for an
        // animation that has stopped and shows nothing more.
        for (int i = 0; i < 20 && shown.size() < c.shown.size() + 3; ++i) {
            if (a.Update() == 1) {
                // Read from the vertices and not from currentFrame, which the update has already
                // moved on to the next frame.
                shown.push_back(ShownFrame(a));
            } else if (a.playing) {
                ADD_FAILURE() << label << ": a playing update showed nothing";
            }
        }
        if (!c.playingAfter) {
            EXPECT_EQ(shown, c.shown) << label;
            EXPECT_FALSE(a.playing) << label;
            // A stopped animation keeps its last frame.
            EXPECT_EQ(a.Update(), 0) << label;
            // With no frame shown there is no last element to read.
            if (!shown.empty()) {
                EXPECT_EQ(ShownFrame(a), shown.back()) << label;
            }
        } else {
            // Cuts off the surplus frames gathered above, since a running animation has no natural
            // end to compare.
            shown.resize(c.shown.size());
            EXPECT_EQ(shown, c.shown) << label;
            EXPECT_TRUE(a.playing) << label;
        }
    }
}

// Each update adds 10/60, so the seventh brings the sum to 7/6 and steps. Counting then restarts
// from zero, which puts the next steps at 14 and 21; with the 1/6 excess kept, the second would
// come at 13.
TEST_F(AnimationTest, TenFpsAtSixtyUpdatesStepsOnEverySeventhUpdate) {
    G_ANIMATION a;
    Configure(a, true, false, true, 4);
    a.fps = 10.0f;
    std::vector<int> stepped;
    for (int i = 1; i <= 21; ++i)
        if (a.Update() == 1) stepped.push_back(i);
    // Six steps of 1/6 only reach 1: the accumulator must exceed it, and the excess is dropped.
    EXPECT_EQ(stepped, (std::vector<int>{7, 14, 21}));
    // Three steps showed frames 0, 1 and 2. An update shows the current frame before it advances,
    // so the vertices lag one behind the index.
    EXPECT_EQ(ShownFrame(a), 2);
}

// At 100 fps an unhindered update would step, so each 0 below comes from the one condition set
// just before it.
TEST_F(AnimationTest, NothingStepsWhenStoppedWithoutTimeOrDuringTheStartDelay) {
    G_ANIMATION a;
    Configure(a, true, false, true, 4);
    a.playing = 0;
    EXPECT_EQ(a.Update(), 0);
    a.playing = 1;
    gFrameDelta = 0.0f;
    EXPECT_EQ(a.Update(), 0);
    gFrameDelta = 1.0f / 60.0f;
    // Longer than one update of about 0.0167 s but shorter than two: the first leaves about 0.0033
    // s, the second uses it up.
    a.startDelay = 0.02f;
    EXPECT_EQ(a.Update(), 0);
    // The delay runs out within this update, which then steps.
    EXPECT_EQ(a.Update(), 1);
    EXPECT_LE(a.startDelay, 0.0f);
    EXPECT_EQ(a.Update(), 1);
}

// Whatever an earlier play left behind (a backward step, a start delay, a stopped
// state, a half-full accumulator), a start plays forward from its first update.
TEST_F(AnimationTest, StartAnimationBeginsAOneShotPlay) {
    // The prior values are what an earlier play left in the animation; the last two are what must
    // be seen after the start, whatever those were.
    struct Case {
        bool reverese;
        int frames, priorStep, priorFrame;
        float priorDelay;
        int startFrame, secondShown;  // an update shows the current frame, then steps
    };
    // With reverese set the play starts on the first frame, without it on the last. Four frames
    // without it start at 3, and the forward step wraps to 0 for the second update. With a single
    // frame both starts are frame 0.
    const Case cases[] = {
        {true, 4, -1, 2, 5.0f, 0, 1},
        {true, 4, 1, 3, 0.0f, 0, 1},
        {false, 4, -1, 1, 5.0f, 3, 0},
        {false, 4, 1, 0, 0.0f, 3, 0},
        {false, 1, -1, 0, 1.0f, 0, 0},
        {true, 1, 1, 0, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reverese " << c.reverese << " frames " << c.frames
                                        << " step " << c.priorStep << " frame " << c.priorFrame);
        G_ANIMATION a;
        Configure(a, false, false, c.reverese, c.frames);
        a.playing = 0;
        a.step = c.priorStep;
        a.startDelay = c.priorDelay;
        a.ShowFrame(c.priorFrame);
        // Set after ShowFrame, which zeroes the accumulator; in the other order the check for 0
        // below would hold even if StartAnimation left it alone.
        a.accumulator = 0.5f;
        StartAnimation(a);
        EXPECT_TRUE(a.playing);
        EXPECT_EQ(a.step, 1);
        EXPECT_EQ(a.startDelay, 0.0f);
        EXPECT_EQ(a.accumulator, 0.0f);
        EXPECT_EQ(a.currentFrame, c.startFrame);
        EXPECT_EQ(ShownFrame(a), c.startFrame);
        // StartAnimation has already put the start frame into the vertices without stepping past
        // it, so the first update shows the same frame again and the second is the first to
        // differ.
        a.Update();
        EXPECT_EQ(ShownFrame(a), c.startFrame);
        a.Update();
        EXPECT_EQ(ShownFrame(a), c.secondShown);
    }
}

TEST_F(AnimationTest, ShowFrameCoordinatesOnAFourByTwoGrid) {
    G_ANIMATION a;
    a.SetGrid(4, 2);
    a.SetFrameCount(8);
    struct Case {
        int index;
        bool flip;
        float left, top, right, bottom;  // u of vertex 0 and 1, v of vertex 0 and 3
    };
    // The column is index % 4 and the row index / 4, in cells of 0.25 by 0.5. Frame 5 is column 1,
    // row 1: u from 0.25 to 0.5, v from 0.5 to 1. A flip swaps only the two u values.
    const Case cases[] = {
        {0, false, 0.0f, 0.0f, 0.25f, 0.5f},  {3, false, 0.75f, 0.0f, 1.0f, 0.5f},
        {5, false, 0.25f, 0.5f, 0.5f, 1.0f},  {13, false, 0.25f, 0.5f, 0.5f, 1.0f},  // wraps to 5
        {8, false, 0.0f, 0.0f, 0.25f, 0.5f},  {5, true, 0.5f, 0.5f, 0.25f, 1.0f},   // mirrored in its cell
        {7, true, 1.0f, 0.5f, 0.75f, 1.0f},
    };
    for (const Case& c : cases) {
        a.flip = c.flip;
        // Made non-zero before each call, so the zero found afterwards must come from ShowFrame.
        a.accumulator = 0.7f;
        a.ShowFrame(c.index);
        EXPECT_EQ(a.currentFrame, c.index % 8);
        EXPECT_FLOAT_EQ(a.accumulator, 0.0f);
        // The vertices run round the cell from the upper left: 0 and 1 share the top v, 2 and 3
        // the bottom, 0 and 3 the left u, 1 and 2 the right.
        EXPECT_FLOAT_EQ(a.vertices[0].u, c.left) << c.index;
        EXPECT_FLOAT_EQ(a.vertices[1].u, c.right) << c.index;
        EXPECT_FLOAT_EQ(a.vertices[2].u, c.right) << c.index;
        EXPECT_FLOAT_EQ(a.vertices[3].u, c.left) << c.index;
        EXPECT_FLOAT_EQ(a.vertices[0].v, c.top) << c.index;
        EXPECT_FLOAT_EQ(a.vertices[1].v, c.top) << c.index;
        EXPECT_FLOAT_EQ(a.vertices[2].v, c.bottom) << c.index;
        EXPECT_FLOAT_EQ(a.vertices[3].v, c.bottom) << c.index;
    }
}

TEST_F(AnimationTest, GridSizesTheSpriteToOneCellOnceTheTextureIsThere) {
    // 130 does not divide evenly by 4 columns, so this also pins the cell width to the whole 32
    // and not 32.5.
    AddTexture("anim.png", 130, 64);
    G_ANIMATION a(Xml("<a><FILE>anim.png</FILE><HOT_SPOT>HS_UL</HOT_SPOT>"
                      "<ANIMATION grid='4 2' frames='8' fps='12.5' loop='0' ping_pong='yes' flip='True' reverese='f'/></a>"));
    // Flags are accepted in several spellings: 'yes' and 'True' read as set, '0' and 'f' as clear.
    EXPECT_EQ(a.gridColumns, 4);
    EXPECT_EQ(a.gridRows, 2);
    EXPECT_EQ(a.frameCount, 8);
    EXPECT_FLOAT_EQ(a.fps, 12.5f);
    EXPECT_FALSE(a.loop);
    EXPECT_TRUE(a.ping_pong);
    EXPECT_TRUE(a.flip);
    EXPECT_FALSE(a.reverese);
    // Reading the XML only names the texture. The reference is taken by AcquireTexture, and the
    // cell size is checked after it because it depends on the texture's dimensions.
    EXPECT_EQ(Refs("anim.png"), 0);

    a.AcquireTexture();
    EXPECT_EQ(Refs("anim.png"), 1);
    EXPECT_FLOAT_EQ(a.width, 32.0f);
    EXPECT_FLOAT_EQ(a.height, 32.0f);
    // With the hot spot in the upper-left corner, vertex 2 lies at exactly one cell's width and
    // height.
    EXPECT_FLOAT_EQ(a.vertices[2].x, 32.0f);
    EXPECT_FLOAT_EQ(a.vertices[2].y, 32.0f);
    a.ReleaseTexture();
    EXPECT_EQ(Refs("anim.png"), 0);

    // A 1 x 1 grid leaves the size to the texture.
    G_ANIMATION whole(Xml("<a><FILE>anim.png</FILE><ANIMATION/></a>"));
    whole.AcquireTexture();
    EXPECT_FLOAT_EQ(whole.width, 130.0f);
    EXPECT_FLOAT_EQ(whole.height, 64.0f);
}

TEST_F(AnimationTest, XmlWithoutTheAnimationChildIsRefusedAndAbsentAttributesKeepTheirValues) {
    G_ANIMATION a;
    EXPECT_FALSE(a.LoadXml(pugi::xml_node()));
    // A refusal does not leave the object as it was: the sprite's own elements are read even
    // though the ANIMATION child is absent.
    EXPECT_FALSE(a.LoadXml(Xml("<a><FILE>x.png</FILE></a>")));
    EXPECT_EQ(a.textureName, "x.png");  // the sprite part was read
    a.fps = 7.0f;
    a.loop = 0;
    // A load overlays the present values and resets nothing, so fps and loop keep what was set by
    // hand, reverese keeps its default, and frames alone changes.
    ASSERT_TRUE(a.LoadXml(Xml("<a><ANIMATION frames='3'/></a>")));
    EXPECT_FLOAT_EQ(a.fps, 7.0f);
    EXPECT_FALSE(a.loop);
    EXPECT_TRUE(a.reverese);
    EXPECT_EQ(a.frameCount, 3);
}

TEST_F(AnimationTest, BadGridsAndFrameCountsReadAsOne) {
    struct Case {
        const char* attributes;
        int columns, rows, frames;
    };
    // Zero, negative, unreadable and absent numbers each become 1 on their own, without spoiling
    // the other dimension: '0 2' still gives two rows, and '3' alone gives three columns and one
    // row.
    const Case cases[] = {
        {"grid='0 2' frames='2'", 1, 2, 2}, {"grid='3 0' frames='3'", 3, 1, 3}, {"grid='3' frames='3'", 3, 1, 3},
        {"grid='' frames='0'", 1, 1, 1},    {"grid='x y' frames='x'", 1, 1, 1},  {"grid='-2 -1' frames='-4'", 1, 1, 1},
    };
    for (const Case& c : cases) {
        // At 100 fps the five updates below really step, which takes the step tables through these
        // small frame counts.
        G_ANIMATION a(Xml(std::string("<a><ANIMATION fps='100' ") + c.attributes + "/></a>"));
        EXPECT_EQ(a.gridColumns, c.columns) << c.attributes;
        EXPECT_EQ(a.gridRows, c.rows) << c.attributes;
        EXPECT_EQ(a.frameCount, c.frames) << c.attributes;
        a.playing = 1;
        for (int i = 0; i < 5; ++i) a.Update();
        a.ShowFrame(7);
        // A column or row count of zero used as a divisor would show up here as infinity or NaN.
        EXPECT_TRUE(std::isfinite(a.vertices[2].u)) << c.attributes;
        EXPECT_TRUE(std::isfinite(a.vertices[2].v)) << c.attributes;
    }
    G_ANIMATION a;
    a.SetGrid(0, 0);
    a.frameCount = 0;  // set directly: still no division by zero
    a.ShowFrame(3);
    EXPECT_EQ(a.currentFrame, 0);
}

TEST_F(AnimationTest, CopiesTakeEveryFieldButTheStartDelay) {
    AddTexture("anim.png", 64, 32);
    G_ANIMATION source(Xml("<a><FILE>anim.png</FILE><ANIMATION grid='4 2' frames='6' fps='5' ping_pong='1'/></a>"));
    source.AcquireTexture();
    // This state differs from the defaults, so a field that was not copied shows up below.
    source.startDelay = 2.0f;
    source.playing = 1;
    source.currentFrame = 3;
    source.step = -1;

    // The copy takes a texture reference of its own, which makes two, while its start delay begins
    // at 0 and not at the source's 2.
    G_ANIMATION copy(source);
    EXPECT_EQ(Refs("anim.png"), 2);
    EXPECT_FLOAT_EQ(copy.startDelay, 0.0f);
    EXPECT_EQ(copy.gridColumns, 4);
    EXPECT_EQ(copy.frameCount, 6);
    EXPECT_FLOAT_EQ(copy.fps, 5.0f);
    EXPECT_TRUE(copy.ping_pong);
    EXPECT_TRUE(copy.playing);
    EXPECT_EQ(copy.currentFrame, 3);
    EXPECT_EQ(copy.step, -1);
    // 64 pixels over 4 columns gives 16; two rows give an inverse of 0.5.
    EXPECT_FLOAT_EQ(copy.width, 16.0f);
    EXPECT_FLOAT_EQ(copy.invRows, 0.5f);

    G_ANIMATION assigned;
    assigned.startDelay = 0.5f;
    assigned = source;
    // Assignment keeps the target's own delay: neither the source's 2 nor 0.
    EXPECT_FLOAT_EQ(assigned.startDelay, 0.5f);
    EXPECT_EQ(assigned.frameCount, 6);
    EXPECT_EQ(Refs("anim.png"), 3);
}

TEST_F(AnimationTest, NegativeIndicesShowFramesCountedBackFromTheLast) {
    G_ANIMATION a;
    a.SetGrid(4, 2);
    a.SetFrameCount(8);
    struct Case {
        int index, shown;
    };
    // In C++ the remainder keeps the sign: -13 % 8 is -5, and adding 8 gives frame 3, which is
    // column 3 of row 0. -8 leaves no remainder and must give 0, not 8.
    for (const Case& c : {Case{-1, 7}, Case{-3, 5}, Case{-8, 0}, Case{-13, 3}}) {
        a.ShowFrame(c.index);
        EXPECT_EQ(a.currentFrame, c.shown) << c.index;
        EXPECT_FLOAT_EQ(a.vertices[0].u, float(c.shown % 4) * 0.25f) << c.index;
        EXPECT_FLOAT_EQ(a.vertices[0].v, float(c.shown / 4) * 0.5f) << c.index;
        EXPECT_FLOAT_EQ(a.vertices[2].v, float(c.shown / 4 + 1) * 0.5f) << c.index;
    }
}

TEST_F(AnimationTest, CopiesShowTheFrameTheSourceShows) {
    AddTexture("anim.png", 64, 32);
    G_ANIMATION source(Xml("<a><FILE>anim.png</FILE><COLOR>255 255 0 0</COLOR>"
                           "<ANIMATION grid='4 2' frames='8' flip='1'/></a>"));
    source.AcquireTexture();
    source.ShowFrame(5);
    source.currentFrame = 6;  // as after a step: the index is already on the next frame
    // The copies must show frame 5 while their index says 6. Working the coordinates out again
    // from currentFrame would make a copy jump one frame ahead.
    G_ANIMATION copy(source);
    G_ANIMATION assigned;
    assigned = source;
    for (const G_ANIMATION* a : {&copy, &assigned}) {
        EXPECT_EQ(a->currentFrame, 6);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(a->vertices[i].u, source.vertices[i].u);
            EXPECT_FLOAT_EQ(a->vertices[i].v, source.vertices[i].v);
            EXPECT_EQ(a->vertices[i].color, 0xFFFFFFFFu);  // the colour is not carried over
        }
    }
    EXPECT_FLOAT_EQ(copy.vertices[0].u, 0.5f);  // frame 5, mirrored in its cell
    EXPECT_FLOAT_EQ(copy.vertices[0].v, 0.5f);
}

TEST_F(AnimationTest, ResetRestoresTheDefaults) {
    G_ANIMATION a;
    // Sets bits in the address field first, so finding them clear afterwards proves that Reset
    // touches the render state too.
    a.renderState.value |= 3u << KSRenderState::kAddressShift;
    a.SetGrid(4, 2);
    a.SetFrameCount(8);
    a.ShowFrame(5);
    a.playing = 1;
    a.flip = 1;
    a.step = -1;
    a.startDelay = 3;
    a.Reset();
    EXPECT_EQ(a.renderState.value & KSRenderState::kAddressMask, 0u);
    EXPECT_EQ(a.gridColumns, 1);
    EXPECT_EQ(a.frameCount, 1);
    EXPECT_FLOAT_EQ(a.fps, 1.0f);
    EXPECT_EQ(a.step, 1);
    EXPECT_TRUE(a.reverese);
    EXPECT_TRUE(a.loop);
    EXPECT_FALSE(a.flip);
    EXPECT_FALSE(a.playing);
    EXPECT_FLOAT_EQ(a.startDelay, 0.0f);
    // With a 1 x 1 grid the single cell covers the whole texture, so the far corner is back at 1,
    // 1.
    EXPECT_FLOAT_EQ(a.vertices[2].u, 1.0f);
    EXPECT_FLOAT_EQ(a.vertices[2].v, 1.0f);
}

}  // namespace
}  // namespace KAV::test
