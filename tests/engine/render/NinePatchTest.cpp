// Nine-patch frames: minimum size, piece rectangles around the frame's position, the
// half sizes taken from the edges when the middle is missing.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/NinePatch.h"
#include "engine/runtime/TransformMath.h"
#include "tests/engine/render/SpriteFixture.h"

namespace KAV::test {
namespace {

struct Rect {
    float left, top, right, bottom;
};

// Where the piece lies relative to the frame's position (the pieces sit at its origin).
Rect PieceRect(const G_SPRITE& piece) {
    const float x = piece.transform->posX - piece.transform->hotX;
    const float y = piece.transform->posY - piece.transform->hotY;
    return {x, y, x + piece.QuadWidth(), y + piece.QuadHeight()};
}

class NinePatchTest : public SpriteFixture {
protected:
    // Corners ul 10x8, ur 12x8, dl 10x9, dr 12x9; edges up 6x8, dn 6x9, lt 10x5,
    // rt 12x5; middle 7x7. Pieces named in `skip` get no texture.
    void LoadPieces(KCNinePatch& frame, const std::string& skip = "") {
        struct Piece {
            const char* name;
            int w, h;
        };
        const Piece pieces[] = {{"ul", 10, 8}, {"up", 6, 8}, {"ur", 12, 8},  {"lt", 10, 5}, {"mid", 7, 7},
                                {"rt", 12, 5}, {"dl", 10, 9}, {"dn", 6, 9}, {"dr", 12, 9}};
        std::string xml = "<border";
        for (const Piece& p : pieces) {
            const std::string texture = std::string("nine_") + p.name + ".png";
            AddTexture(texture, p.w, p.h);
            if (skip.find(std::string(" ") + p.name + " ") == std::string::npos)
                xml += std::string(" ") + p.name + "='" + texture + "'";
        }
        xml += "/>";
        frame.AttachPieces();
        frame.LoadXml(Xml(xml));
    }

    static void ExpectRect(const G_SPRITE& piece, const Rect& r, const char* name) {
        const Rect got = PieceRect(piece);
        EXPECT_FLOAT_EQ(got.left, r.left) << name;
        EXPECT_FLOAT_EQ(got.top, r.top) << name;
        EXPECT_FLOAT_EQ(got.right, r.right) << name;
        EXPECT_FLOAT_EQ(got.bottom, r.bottom) << name;
    }
};

TEST_F(NinePatchTest, PiecesSurroundAMiddleCentredOnThePosition) {
    KCNinePatch frame;
    LoadPieces(frame);
    frame.width = 100;
    frame.height = 60;
    frame.UpdateSize();
    EXPECT_FLOAT_EQ(frame.minWidth, 22.0f);
    EXPECT_FLOAT_EQ(frame.minHeight, 17.0f);
    EXPECT_FLOAT_EQ(frame.width, 100.0f);  // a given size is kept

    // Middle 78 x 43, half sizes 39 and 21.5.
    ExpectRect(frame.mid, {-39, -21.5f, 39, 21.5f}, "mid");
    ExpectRect(frame.ul, {-49, -29.5f, -39, -21.5f}, "ul");
    ExpectRect(frame.up, {-39, -29.5f, 39, -21.5f}, "up");
    ExpectRect(frame.ur, {39, -29.5f, 51, -21.5f}, "ur");
    ExpectRect(frame.lt, {-49, -21.5f, -39, 21.5f}, "lt");
    ExpectRect(frame.rt, {39, -21.5f, 51, 21.5f}, "rt");
    ExpectRect(frame.dl, {-49, 21.5f, -39, 30.5f}, "dl");
    ExpectRect(frame.dn, {-39, 21.5f, 39, 30.5f}, "dn");
    ExpectRect(frame.dr, {39, 21.5f, 51, 30.5f}, "dr");

    // Every piece follows the frame's own transform.
    frame.transform.posX = 200;
    frame.transform.posY = 100;
    const KS_TRANSFORM3 world = GetWorldTransform(*frame.dr.transform);
    EXPECT_FLOAT_EQ(world.posX - world.hotX, 239.0f);
    EXPECT_FLOAT_EQ(world.posY - world.hotY, 121.5f);
}

TEST_F(NinePatchTest, WithoutAMiddleTheHalfSizesComeFromTheEdges) {
    struct Case {
        const char* skip;
        float hw, hh;
    };
    const Case cases[] = {
        {" mid ", 39, 21.5f},           // up and lt have the middle's size
        {" mid up lt ", 39, 21.5f},     // then dn and rt
        {" mid up dn lt rt ", 0, 0},    // nothing to take them from
    };
    for (const Case& c : cases) {
        KCNinePatch frame;
        LoadPieces(frame, c.skip);
        frame.width = 100;
        frame.height = 60;
        frame.UpdateSize();
        EXPECT_FALSE(frame.mid.HasRealTexture()) << c.skip;
        // The upper-left corner ends at (-hw, -hh), the lower-right starts at (hw, hh).
        const Rect ul = PieceRect(frame.ul);
        const Rect dr = PieceRect(frame.dr);
        EXPECT_FLOAT_EQ(ul.right, -c.hw) << c.skip;
        EXPECT_FLOAT_EQ(ul.bottom, -c.hh) << c.skip;
        EXPECT_FLOAT_EQ(dr.left, c.hw) << c.skip;
        EXPECT_FLOAT_EQ(dr.top, c.hh) << c.skip;
    }
}

TEST_F(NinePatchTest, MinimumSizeCountsOnlyCornersWithATexture) {
    struct Case {
        const char* skip;
        float minWidth, minHeight;
    };
    const Case cases[] = {
        {"", 22, 17},
        {" ul ", 22, 17},       // dl's width, ur's height stand in
        {" ul ur ", 22, 9},     // no upper corner: no upper height
        {" ul ur dl dr ", 0, 0},
    };
    for (const Case& c : cases) {
        KCNinePatch frame;
        LoadPieces(frame, c.skip);
        frame.UpdateSize();  // width -1: takes the minimum
        EXPECT_FLOAT_EQ(frame.minWidth, c.minWidth) << c.skip;
        EXPECT_FLOAT_EQ(frame.minHeight, c.minHeight) << c.skip;
        EXPECT_FLOAT_EQ(frame.width, c.minWidth) << c.skip;
        EXPECT_FLOAT_EQ(frame.height, c.minHeight) << c.skip;
    }
}

TEST_F(NinePatchTest, EdgesRepeatAlongTheirStretchAndCornersClamp) {
    KCNinePatch frame;
    frame.AttachPieces();
    auto addressing = [](const G_SPRITE& s) { return (s.renderState.value & KSRenderState::kAddressMask) >> 15; };
    EXPECT_EQ(addressing(frame.up), 1u);
    EXPECT_EQ(addressing(frame.dn), 1u);
    EXPECT_EQ(addressing(frame.lt), 2u);
    EXPECT_EQ(addressing(frame.rt), 2u);
    EXPECT_EQ(addressing(frame.mid), 3u);
    for (const G_SPRITE* corner : {&frame.ul, &frame.ur, &frame.dl, &frame.dr}) EXPECT_EQ(addressing(*corner), 0u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(frame.Piece(i)->transform->parent, &frame.transform);
}

TEST_F(NinePatchTest, LoadingAgainSwapsHeldTextures) {
    KCNinePatch frame;
    LoadPieces(frame);
    frame.UpdateSize();
    EXPECT_EQ(Refs("nine_ul.png"), 1);
    AddTexture("other.png", 3, 3);
    frame.LoadXml(Xml("<border ul='other.png' up=''/>"));
    EXPECT_EQ(Refs("nine_ul.png"), 0);
    EXPECT_EQ(Refs("other.png"), 1);
    EXPECT_EQ(frame.up.textureName, "nine_up.png");  // empty names change nothing
    EXPECT_EQ(Refs("nine_up.png"), 1);
}

}  // namespace
}  // namespace KAV::test
