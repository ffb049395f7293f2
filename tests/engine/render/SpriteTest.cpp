// Quads and sprites: hot spots, sizes, texture frames, XML, repository references, copies.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Quad.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/TransformMath.h"
#include "tests/engine/render/SpriteFixture.h"

namespace KAV::test {
namespace {

// One texture coordinate pair. Arrays of four follow the vertex order that ExpectRect fixes: upper
// left, upper right, lower right, lower left, so an unrotated whole texture reads (0,0), (1,0),
// (1,1), (0,1).
struct UV {
    float u, v;
};

// Reads four vertices without looking at vertexCount, so the mesh must already have them. The
// absolute tolerance of 1e-6 absorbs rounding in values such as 0.45, which are computed as a left
// edge plus a multiple of a cell width.
void ExpectUVs(const KC_MESH& mesh, const UV (&expected)[4], const char* what) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(mesh.vertices[i].u, expected[i].u, 1e-6f) << what << " vertex " << i;
        EXPECT_NEAR(mesh.vertices[i].v, expected[i].v, 1e-6f) << what << " vertex " << i;
    }
}

// Checks the quad in its local space, where the upper-left corner stays at the origin whatever the
// hot spot is. Hot spot and position live in the transform alone and must not show up in the
// vertices.
void ExpectRect(const KC_MESH& mesh, float w, float h) {
    EXPECT_FLOAT_EQ(mesh.vertices[0].x, 0.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[0].y, 0.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[1].x, w);
    EXPECT_FLOAT_EQ(mesh.vertices[1].y, 0.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[2].x, w);
    EXPECT_FLOAT_EQ(mesh.vertices[2].y, h);
    EXPECT_FLOAT_EQ(mesh.vertices[3].x, 0.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[3].y, h);
}

using SpriteTest = SpriteFixture;

// ---------------------------------------------------------------------------------------
// Hot spots

TEST_F(SpriteTest, HotSpotCodesAnchorEveryColumnAndRow) {
    // The fractions of width and height at which the named code puts the hot spot.
    struct Case {
        const char* name;
        float fx, fy;
    };
    // Names are matched with their exact case: "hs_ul" is not taken as HS_UL and ends up in the
    // middle like HS_MID.
    const Case cases[] = {{"HS_UL", 0, 0},   {"HS_MU", 0.5, 0},   {"HS_UR", 1, 0},
                          {"HS_ML", 0, 0.5}, {"HS_MID", 0.5, 0.5}, {"HS_MR", 1, 0.5},
                          {"HS_DL", 0, 1},   {"HS_MD", 0.5, 1},   {"HS_DR", 1, 1},
                          {"hs_ul", 0.5, 0.5}, {"", 0.5, 0.5}};
    for (const Case& c : cases) {
        // The size has to come from the XML, because no texture is acquired here and a hot spot
        // can only be placed inside a known size. For HS_DR, 40 x 20 gives the hot spot (40, 20).
        G_SPRITE sprite(Xml(std::string("<s><HOT_SPOT>") + c.name + "</HOT_SPOT><SIZE>40 20</SIZE><POS>100 50</POS></s>"));
        EXPECT_FLOAT_EQ(sprite.transform->hotX, c.fx * 40) << c.name;
        EXPECT_FLOAT_EQ(sprite.transform->hotY, c.fy * 20) << c.name;
        // The hot spot is the point that lands on the position.
        const KS_TRANSFORM3 world = GetWorldTransform(*sprite.transform);
        // Position minus hot spot is the left edge at scale 1, and adding the anchor's distance
        // leads back to POS. With HS_DR the left edge is 100 - 40 = 60, and 60 + 40 is 100 again.
        EXPECT_FLOAT_EQ(world.posX - world.hotX + c.fx * 40, 100.0f) << c.name;
        EXPECT_FLOAT_EQ(world.posY - world.hotY + c.fy * 20, 50.0f) << c.name;
    }
}

TEST_F(SpriteTest, QuadHotSpotAddsTheOffsetAndIgnoresUnknownCodes) {
    KC_QUAD quad(AddTexture("q.png", 30, 10));
    // The quad took its size of 30 x 10 from the texture, so the lower-right anchor is (30, 10)
    // and the offset moves it to (30 + 2, 10 - 3).
    quad.SetHotSpot(2, -3, HS_DR);
    EXPECT_FLOAT_EQ(quad.transform->hotX, 32.0f);
    EXPECT_FLOAT_EQ(quad.transform->hotY, 7.0f);
    // A code outside the known range cancels the whole call, offset included. Both 9 and -1
    // therefore leave the earlier (32, 7) standing instead of moving the hot spot to the offset
    // (0, 0).
    quad.SetHotSpot(0, 0, 9);
    EXPECT_FLOAT_EQ(quad.transform->hotX, 32.0f);
    quad.SetHotSpot(0, 0, -1);
    EXPECT_FLOAT_EQ(quad.transform->hotY, 7.0f);
}

// ---------------------------------------------------------------------------------------
// Size

TEST_F(SpriteTest, SizeFromXmlWinsOverTheTextureSize) {
    AddTexture("pic.png", 32, 16);
    G_SPRITE sized(Xml("<s><FILE>pic.png</FILE><SIZE>10 12</SIZE></s>"));
    G_SPRITE plain(Xml("<s><FILE>pic.png</FILE></s>"));
    // The texture size becomes available only here. For the sprite without SIZE, acquiring fills
    // in width and height, rebuilds the vertices and places the hot spot; for the one with SIZE,
    // all of that is already settled.
    sized.AcquireTexture();
    plain.AcquireTexture();
    ASSERT_TRUE(sized.HasRealTexture());
    ASSERT_TRUE(plain.HasRealTexture());
    EXPECT_FLOAT_EQ(sized.width, 10.0f);
    EXPECT_FLOAT_EQ(sized.height, 12.0f);
    ExpectRect(sized, 10, 12);
    EXPECT_FLOAT_EQ(plain.width, 32.0f);
    EXPECT_FLOAT_EQ(plain.height, 16.0f);
    ExpectRect(plain, 32, 16);
    // Centred by default.
    EXPECT_FLOAT_EQ(plain.transform->hotX, 16.0f);
    EXPECT_FLOAT_EQ(plain.transform->hotY, 8.0f);
}

TEST_F(SpriteTest, OneSizeStillUnknownTakesBothFromTheTexture) {
    AddTexture("pic.png", 32, 16);
    G_SPRITE sprite("pic.png");
    // A size of -1 means unknown. One unknown side is enough for both to be taken from the
    // texture, so the 5 set here is lost and no mix such as 5 x 16 can arise.
    sprite.width = 5;  // height still -1
    sprite.AcquireTexture();
    EXPECT_FLOAT_EQ(sprite.width, 32.0f);
    EXPECT_FLOAT_EQ(sprite.height, 16.0f);
}

TEST_F(SpriteTest, TransformHotSpotIsReplacedOnceTheSizeIsKnown) {
    AddTexture("pic.png", 32, 16);
    // Position, hot spot, rotation, scale.
    G_SPRITE withSize(Xml("<s><FILE>pic.png</FILE><TRANSFORM>1 2 0 7 7 0 0 0 0.5 2 3 1</TRANSFORM>"
                          "<SIZE>20 10</SIZE></s>"));
    EXPECT_FLOAT_EQ(withSize.transform->posX, 1.0f);
    EXPECT_FLOAT_EQ(withSize.transform->scaleY, 3.0f);
    EXPECT_FLOAT_EQ(withSize.transform->rotZ, 0.5f);
    // SIZE places the hot spot again from the code, here the default HS_MID: half of 20 x 10 is
    // (10, 5), which overwrites the 7 7 from TRANSFORM. Position, rotation and scale from
    // TRANSFORM stay.
    EXPECT_FLOAT_EQ(withSize.transform->hotX, 10.0f);
    EXPECT_FLOAT_EQ(withSize.transform->hotY, 5.0f);

    G_SPRITE withoutSize(Xml("<s><FILE>pic.png</FILE><TRANSFORM>1 2 0 7 7 0 0 0 0 1 1 1</TRANSFORM></s>"));
    // With the size still unknown there is nothing to place the hot spot in, so the value from
    // TRANSFORM survives until AcquireTexture learns 32 x 16 and moves it to (16, 8).
    EXPECT_FLOAT_EQ(withoutSize.transform->hotX, 7.0f);
    withoutSize.AcquireTexture();
    EXPECT_FLOAT_EQ(withoutSize.transform->hotX, 16.0f);
    EXPECT_FLOAT_EQ(withoutSize.transform->hotY, 8.0f);
}

// ---------------------------------------------------------------------------------------
// Sprite XML

TEST_F(SpriteTest, XmlItemsAndTheirShortForms) {
    G_SPRITE sprite;
    EXPECT_FALSE(sprite.LoadXml(pugi::xml_node()));

    // The same sprite is loaded several times in this test, so each step also shows that a value
    // from the load before does not linger. A FILE child wins over the TEXTURE attribute, which is
    // the fallback.
    ASSERT_TRUE(sprite.LoadXml(Xml("<s TEXTURE='attr.png'><FILE>child.png</FILE></s>")));
    EXPECT_EQ(sprite.textureName, "child.png");
    ASSERT_TRUE(sprite.LoadXml(Xml("<s TEXTURE='attr.png'/>")));
    EXPECT_EQ(sprite.textureName, "attr.png");
    ASSERT_TRUE(sprite.LoadXml(Xml("<s/>")));
    EXPECT_EQ(sprite.textureName, "");

    ASSERT_TRUE(sprite.LoadXml(Xml("<s><POS>12 34</POS><COLOR>128 255 0 16</COLOR>"
                                   "<TEXEL>0.25 0.5 0.75 1</TEXEL></s>")));
    EXPECT_FLOAT_EQ(sprite.transform->posX, 12.0f);
    EXPECT_FLOAT_EQ(sprite.transform->posY, 34.0f);
    // COLOR lists alpha, red, green, blue in decimal: 128 255 0 16 becomes 0x80, 0xFF, 0x00, 0x10.
    // The one colour goes to all four vertices. TEXEL is left, top, right, bottom.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sprite.vertices[i].color, 0x80FF0010u);
    ExpectUVs(sprite, {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.75f, 1.0f}, {0.25f, 1.0f}}, "TEXEL");

    // Too few numbers: POS (0, 0), COLOR white, TEXEL all zero.
    ASSERT_TRUE(sprite.LoadXml(Xml("<s><POS>12</POS><COLOR>1 2 3</COLOR><TEXEL>1 1 1</TEXEL></s>")));
    EXPECT_FLOAT_EQ(sprite.transform->posX, 0.0f);
    EXPECT_FLOAT_EQ(sprite.transform->posY, 0.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sprite.vertices[i].color, 0xFFFFFFFFu);
    ExpectUVs(sprite, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, "short TEXEL");
}

TEST_F(SpriteTest, XmlItemsApplyInTheirFixedOrderWhateverTheDocumentOrder) {
    // TRANSFORM comes after POS and HOT_SPOT, so its position and hot spot win; a SIZE
    // after it places the hot spot by the code again. Children are read by exact name.
    G_SPRITE noSize(Xml("<s><TRANSFORM>5 6 0 7 8 0 0 0 0 1 1 1</TRANSFORM><POS>1 2</POS>"
                        "<HOT_SPOT>HS_DR</HOT_SPOT><pos>9 9</pos></s>"));
    EXPECT_FLOAT_EQ(noSize.transform->posX, 5.0f);
    EXPECT_FLOAT_EQ(noSize.transform->posY, 6.0f);
    EXPECT_FLOAT_EQ(noSize.transform->hotX, 7.0f);
    EXPECT_FLOAT_EQ(noSize.transform->hotY, 8.0f);
    // Although TRANSFORM decided the hot spot, the code from HOT_SPOT is still remembered. It is
    // needed as soon as a size arrives, as the next sprite shows.
    EXPECT_EQ(noSize.hotSpot, HS_DR);

    G_SPRITE sized(Xml("<s><SIZE>20 10</SIZE><TRANSFORM>5 6 0 7 8 0 0 0 0 1 1 1</TRANSFORM>"
                       "<HOT_SPOT>HS_DR</HOT_SPOT></s>"));
    // SIZE stands first in the document but is applied after TRANSFORM, so HS_DR on 20 x 10 gives
    // (20, 10) and replaces the 7 8.
    EXPECT_FLOAT_EQ(sized.transform->hotX, 20.0f);
    EXPECT_FLOAT_EQ(sized.transform->hotY, 10.0f);

    // TEXEL after COLOR, and neither touches the other.
    G_SPRITE both(Xml("<s><TEXEL>0 0 0.5 0.5</TEXEL><COLOR>255 1 2 3</COLOR></s>"));
    EXPECT_EQ(both.vertices[2].color, 0xFF010203u);
    ExpectUVs(both, {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}}, "TEXEL and COLOR");
}

TEST_F(SpriteTest, NewSpriteHoldsTheDefaultTextureAndMeshState) {
    G_SPRITE sprite("pic.png");
    EXPECT_EQ(sprite.texture, DefaultTexture());
    EXPECT_FALSE(sprite.HasRealTexture());
    EXPECT_EQ(sprite.renderState.value, 0x2432u);
    EXPECT_EQ(sprite.vertexCount, 4);
    EXPECT_EQ(sprite.indexCount, 6);
    // Two triangles that share the diagonal from vertex 0 to vertex 2, which is why four vertices
    // are enough for six indices.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(sprite.indices[i], indices[i]);
    EXPECT_EQ(sprite.hotSpot, HS_MID);
    EXPECT_TRUE(sprite.ownsTransform);
    ExpectUVs(sprite, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, "new sprite");
}

// ---------------------------------------------------------------------------------------
// Repository references

TEST_F(SpriteTest, AcquireAndReleaseCountOneReference) {
    KSTextureRecord* texture = AddTexture("pic.png", 8, 8);
    {
        // The inner scope makes the sprite's destructor run before the last check of the count.
        G_SPRITE sprite("pic.png");
        EXPECT_EQ(Refs("pic.png"), 0);  // constructing loads nothing
        sprite.AcquireTexture();
        EXPECT_EQ(sprite.texture, texture);
        EXPECT_EQ(Refs("pic.png"), 1);
        sprite.AcquireTexture();  // already holds it
        EXPECT_EQ(Refs("pic.png"), 1);
        sprite.ReleaseTexture();
        EXPECT_EQ(sprite.texture, DefaultTexture());
        EXPECT_EQ(Refs("pic.png"), 0);
        // Only the default texture is held now, so a second release has nothing to give back. If
        // it still counted down, the resource would drop to -1 and later holders would be
        // miscounted.
        sprite.ReleaseTexture();
        EXPECT_EQ(Refs("pic.png"), 0);
        sprite.AcquireTexture();
        EXPECT_EQ(Refs("pic.png"), 1);
    }
    EXPECT_EQ(Refs("pic.png"), 0);  // the destructor gives it back
}

TEST_F(SpriteTest, MissingOrUnusableTexturesKeepTheDefault) {
    // The entry is marked as loaded and has a payload, so its kind alone tells that the payload is
    // not a texture. Without that check the sprite would treat an XML document as a texture
    // record.
    auto xml = std::make_unique<KCResource>("doc.xml");
    xml->kind = RK_XML;
    xml->loaded = 1;
    xml->payload = new pugi::xml_document();
    gRepository->main["doc.xml"] = std::move(xml);
    folder_->Write("broken.png", "not an image");
    // The broken file has to be on disk before this call, which enters the folder's files into the
    // repository.
    gRepository->LoadMain();

    for (const char* name : {"missing.png", "doc.xml", "broken.png", ""}) {
        G_SPRITE sprite(name);
        sprite.AcquireTexture();
        EXPECT_EQ(sprite.texture, DefaultTexture()) << name;
        // The default texture counts as a texture, so the textured bit stays set even when the
        // wanted one cannot be had.
        EXPECT_EQ(sprite.renderState.value & KSRenderState::kTextured, KSRenderState::kTextured) << name;
    }
    // Refs answers -1000 for an unknown name, so 0 shows that the entries exist and that the
    // failed attempts left no reference behind.
    EXPECT_EQ(Refs("doc.xml"), 0);
    EXPECT_EQ(Refs("broken.png"), 0);
}

TEST_F(SpriteTest, RenamingSwapsOnlyAHeldTexture) {
    KSTextureRecord* a = AddTexture("a.png", 8, 8);
    KSTextureRecord* b = AddTexture("b.png", 4, 4);
    G_SPRITE idle("a.png");
    // A sprite that has not acquired its texture only stores the new name. Loading is left to a
    // later AcquireTexture, and the count of b.png stays 0.
    idle.SetTextureName("b.png");
    EXPECT_EQ(idle.textureName, "b.png");
    EXPECT_EQ(idle.texture, DefaultTexture());
    EXPECT_EQ(Refs("b.png"), 0);

    G_SPRITE held("a.png");
    held.AcquireTexture();
    ASSERT_EQ(held.texture, a);
    // Here the old texture is given back and the new one acquired in the same call. The idle
    // sprite still holds nothing, so the single reference to b.png belongs to this sprite.
    held.SetTextureName("b.png");
    EXPECT_EQ(held.texture, b);
    EXPECT_EQ(Refs("a.png"), 0);
    EXPECT_EQ(Refs("b.png"), 1);
}

// ---------------------------------------------------------------------------------------
// Copies

TEST_F(SpriteTest, CopyIsWhiteWithTheWholeTextureAndItsOwnReference) {
    KSTextureRecord* texture = AddTexture("pic.png", 32, 16);
    G_SPRITE source(Xml("<s><FILE>pic.png</FILE><HOT_SPOT>HS_UL</HOT_SPOT><SIZE>20 10</SIZE>"
                        "<POS>5 6</POS><COLOR>255 255 0 0</COLOR><TEXEL>0 0 0.5 0.5</TEXEL></s>"));
    source.AcquireTexture();
    // Makes the state differ from that of a new sprite; otherwise the comparison below could not
    // tell a copied state from a default one.
    source.renderState.value |= KSRenderState::kAdditive;
    ASSERT_EQ(Refs("pic.png"), 1);

    // The copy takes over name, size, hot spot code, render state and transform values, and counts
    // its own reference so that either sprite can be destroyed first. Colour and texture
    // coordinates start afresh: the red and the quarter texture of the source do not carry over.
    G_SPRITE copy(source);
    EXPECT_EQ(copy.texture, texture);
    EXPECT_EQ(Refs("pic.png"), 2);
    EXPECT_EQ(copy.textureName, "pic.png");
    EXPECT_FLOAT_EQ(copy.width, 20.0f);
    EXPECT_FLOAT_EQ(copy.height, 10.0f);
    EXPECT_EQ(copy.hotSpot, HS_UL);
    EXPECT_EQ(copy.renderState.value, source.renderState.value);
    ExpectRect(copy, 20, 10);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(copy.vertices[i].color, 0xFFFFFFFFu);
    ExpectUVs(copy, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, "copy");
    // An owned transform is copied, not shared.
    ASSERT_TRUE(copy.ownsTransform);
    EXPECT_NE(copy.transform, source.transform);
    EXPECT_FLOAT_EQ(copy.transform->posX, 5.0f);
    EXPECT_NE(copy.vertices, source.vertices);

    G_SPRITE idle("pic.png");  // holds only the default texture
    // A copy acquires only what its source really holds. The name alone does not make it load, so
    // the count stays at the 2 of the earlier pair.
    G_SPRITE idleCopy(idle);
    EXPECT_EQ(idleCopy.texture, DefaultTexture());
    EXPECT_EQ(Refs("pic.png"), 2);
}

TEST_F(SpriteTest, CopyOfASharedTransformPointsAtTheSameOne) {
    // Declared before the sprites and so destroyed after them, because they keep a plain pointer
    // to it.
    KS_TRANSFORM3 widget;
    G_SPRITE source;
    source.SetTransform(&widget);
    G_SPRITE copy(source);
    EXPECT_FALSE(copy.ownsTransform);
    EXPECT_EQ(copy.transform, &widget);
    G_SPRITE assigned;
    // The target had its own transform until now; assignment replaces it with the source's
    // borrowed pointer, just as the copy constructor does.
    assigned = source;
    EXPECT_EQ(assigned.transform, &widget);
}

TEST_F(SpriteTest, AssignmentGivesBackItsOwnTextureFirst) {
    AddTexture("a.png", 8, 8);
    KSTextureRecord* b = AddTexture("b.png", 4, 4);
    G_SPRITE target("a.png");
    target.AcquireTexture();
    G_SPRITE source(Xml("<s><FILE>b.png</FILE><COLOR>255 0 0 255</COLOR></s>"));
    source.AcquireTexture();

    target = source;
    EXPECT_EQ(target.texture, b);
    EXPECT_EQ(Refs("a.png"), 0);
    EXPECT_EQ(Refs("b.png"), 2);
    EXPECT_EQ(target.vertices[0].color, 0xFFFFFFFFu);
    // The source learned its 4 x 4 size when it acquired b.png, and the assignment passes that on
    // in place of the 8 x 8 that a.png had given the target.
    EXPECT_FLOAT_EQ(target.width, 4.0f);

    G_SPRITE& alias = target;
    // Assignment gives back the target's texture before it reads the source. With both being the
    // same sprite, it would then copy from one that had just let go of its texture, so
    // self-assignment has to leave everything untouched.
    target = alias;  // nothing happens
    EXPECT_EQ(Refs("b.png"), 2);
    EXPECT_EQ(target.texture, b);
}

// ---------------------------------------------------------------------------------------
// Pixel UV and the cursor test

TEST_F(SpriteTest, PixelUVCountsWholeTexels) {
    AddTexture("pic.png", 64, 32);
    G_SPRITE sprite(Xml("<s><FILE>pic.png</FILE><SIZE>20.7 10</SIZE></s>"));
    sprite.AcquireTexture();
    // The size is cut to whole pixels before it is divided by the texture size: 20.7 becomes 20,
    // and 20 / 64 = 0.3125. One texel then covers one pixel instead of the whole texture being
    // squeezed into the quad.
    sprite.SetPixelUV();
    ExpectUVs(sprite, {{0, 0}, {20.0f / 64, 0}, {20.0f / 64, 10.0f / 32}, {0, 10.0f / 32}}, "pixel UV");
}

TEST_F(SpriteTest, CursorInsideIncludesTheBoundsAndIgnoresScale) {
    KCInput input;
    // The cursor test reads the mouse through this global, which points at a local object here. It
    // must be cleared before the test ends; the checks in between use EXPECT, which does not leave
    // the function early.
    gInput = &input;
    KS_TRANSFORM3 parent;
    parent.posX = 100;
    parent.posY = 100;
    G_SPRITE sprite(Xml("<s><SIZE>20 10</SIZE><POS>10 0</POS><HOT_SPOT>HS_MID</HOT_SPOT></s>"));
    sprite.transform->parent = &parent;
    // If the scale counted, the rectangle would be 60 wide and reach from 80 to 140, and the
    // probes at x = 99 and x = 121 would wrongly be inside.
    sprite.transform->scaleX = 3;  // ignored
    // World position (110, 100), hot spot (10, 5): the rectangle [100, 120] x [95, 105].
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {{100, 95, true},  {120, 105, true}, {110, 100, true}, {99, 100, false},
                          {121, 100, false}, {110, 94, false}, {110, 106, false}};
    for (const Case& c : cases) {
        input.mouse = {c.x, c.y};
        EXPECT_EQ(sprite.IsCursorInside(), c.inside) << c.x << "," << c.y;
    }
    gInput = nullptr;
}

// ---------------------------------------------------------------------------------------
// Quads

TEST_F(SpriteTest, QuadConstructors) {
    KC_QUAD empty;
    EXPECT_EQ(empty.transform, nullptr);
    EXPECT_EQ(empty.texture, nullptr);
    EXPECT_EQ(empty.vertices[2].color, 0u);
    EXPECT_EQ(empty.renderState.value, 0x2432u);
    // Without a frame, or with a frame that has no texture, SetFrame reports -1. The default quad
    // has no transform yet at this point.
    EXPECT_EQ(empty.SetFrame(nullptr), -1);
    KSTextureFrame noTexture;
    EXPECT_EQ(empty.SetFrame(&noTexture), -1);

    KSTextureRecord* texture = AddTexture("q.png", 30, 10);
    KC_QUAD whole(texture);
    EXPECT_EQ(whole.texture, texture);
    ASSERT_NE(whole.transform, nullptr);
    EXPECT_TRUE(whole.ownsTransform);
    ExpectRect(whole, 30, 10);
    ExpectUVs(whole, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, "whole texture");
    EXPECT_EQ(whole.vertices[3].color, 0xFFFFFFFFu);

    KS_TRANSFORM3 shared;
    KC_QUAD onWidget(texture, &shared);
    EXPECT_EQ(onWidget.transform, &shared);
    EXPECT_FALSE(onWidget.ownsTransform);
    // A later frame without a transform starts from a fresh own one.
    KSTextureFrame frame{texture, 5, 6, 0, 1, 0, 1, 0};
    EXPECT_EQ(onWidget.SetFrame(&frame), 1);
    EXPECT_NE(onWidget.transform, &shared);
    EXPECT_TRUE(onWidget.ownsTransform);
    ExpectRect(onWidget, 5, 6);
}

TEST_F(SpriteTest, BorrowedTransformsAreNeverDeleted) {
    // Run under the address sanitizer: an owned transform replaced or left at the end is
    // deleted once, a borrowed one never.
    KS_TRANSFORM3 widget;
    widget.posX = 42;
    {
        KC_QUAD quad(DefaultTexture());
        ASSERT_TRUE(quad.ownsTransform);
        quad.SetTransform(&widget);
        EXPECT_EQ(quad.transform, &widget);
        EXPECT_FALSE(quad.ownsTransform);
        G_SPRITE sprite;
        sprite.SetTransform(&widget);
        EXPECT_FALSE(sprite.ownsTransform);
        // Null does not leave the sprite without a transform: it gets a new one of its own.
        // Borrowing the widget again afterwards covers the replacement of that owned one, and the
        // scope then ends with a borrowed pointer in place.
        sprite.SetTransform(nullptr);
        EXPECT_TRUE(sprite.ownsTransform);
        EXPECT_NE(sprite.transform, &widget);
        sprite.SetTransform(&widget);
    }
    EXPECT_FLOAT_EQ(widget.posX, 42.0f);
}

TEST_F(SpriteTest, MeshTextureSetsTheTexturedBit) {
    KC_MESH mesh;
    EXPECT_EQ(mesh.SetTexture(DefaultTexture()), -1);
    KC_QUAD quad(DefaultTexture());
    // The qualified name picks the mesh's own version and bypasses anything the quad adds. Null is
    // accepted here and clears the textured bit, while the mesh without any set-up above refuses
    // even a real texture.
    EXPECT_EQ(quad.KC_MESH::SetTexture(nullptr), 1);
    EXPECT_EQ(quad.renderState.value & KSRenderState::kTextured, 0u);
    EXPECT_EQ(quad.KC_MESH::SetTexture(DefaultTexture()), 1);
    EXPECT_EQ(quad.renderState.value & KSRenderState::kTextured, KSRenderState::kTextured);
}

TEST_F(SpriteTest, FramesAndStripFramesRotatedAndNot) {
    KSTextureRecord* texture = AddTexture("atlas.png", 64, 64);
    // Texture rectangle left 0.25, top 0.5, right 0.75, bottom 1.
    struct Case {
        bool rotated;
        int count, index;  // count 0: the frame itself
        UV uv[4];
    };
    // A strip splits the rectangle into count cells side by side. Its width of 0.5 over 5 cells
    // gives 0.1, so index 2 starts at 0.25 + 2 * 0.1 = 0.45. Index 7 is column 7 % 5 = 2 in row 7
    // / 5 = 1. Coordinates may pass 1, as nothing clamps them. In a rotated frame columns run
    // along v from the bottom, 1 - 0.2 = 0.8 to 0.7, and rows along u.
    const Case cases[] = {
        {false, 0, 0, {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.75f, 1.0f}, {0.25f, 1.0f}}},
        {true, 0, 0, {{0.25f, 1.0f}, {0.25f, 0.5f}, {0.75f, 0.5f}, {0.75f, 1.0f}}},
        {false, 5, 2, {{0.45f, 0.5f}, {0.55f, 0.5f}, {0.55f, 1.0f}, {0.45f, 1.0f}}},
        {false, 5, 0, {{0.25f, 0.5f}, {0.35f, 0.5f}, {0.35f, 1.0f}, {0.25f, 1.0f}}},
        // Row 1: one whole rectangle height further down.
        {false, 5, 7, {{0.45f, 1.0f}, {0.55f, 1.0f}, {0.55f, 1.5f}, {0.45f, 1.5f}}},
        // Turned: cells run along v from the far edge.
        {true, 5, 2, {{0.25f, 0.8f}, {0.25f, 0.7f}, {0.75f, 0.7f}, {0.75f, 0.8f}}},
        {true, 5, 0, {{0.25f, 1.0f}, {0.25f, 0.9f}, {0.75f, 0.9f}, {0.75f, 1.0f}}},
        {true, 5, 7, {{0.75f, 0.8f}, {0.75f, 0.7f}, {1.25f, 0.7f}, {1.25f, 0.8f}}},
    };
    for (const Case& c : cases) {
        KC_QUAD quad;
        // The rectangle's fields are in the order top, right, left, bottom, not the left, top,
        // right, bottom of TEXEL. Swapping two of them still compiles, since all are floats.
        KSTextureFrame frame{texture, 40, 20, 0.5f, 0.75f, 0.25f, 1.0f, uint8_t(c.rotated)};
        ASSERT_EQ(quad.SetFrame(&frame), 1);
        ExpectRect(quad, 40, 20);
        if (c.count > 0) quad.SetStripFrame(c.count, c.index);
        ExpectUVs(quad, c.uv, c.rotated ? "rotated" : "plain");
        // Choosing a cell changes the vertices only. The stored rectangle remains that of the
        // whole frame, so the next cell is again counted from it and not from the cell shown last.
        EXPECT_FLOAT_EQ(quad.uvLeft, 0.25f);
        EXPECT_FLOAT_EQ(quad.uvBottom, 1.0f);
    }
    KC_QUAD quad(texture);
    quad.SetStripFrame(0, 3);  // no cells: left alone
    ExpectUVs(quad, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, "zero count");
}

TEST_F(SpriteTest, CropToSizeTilesByWholePixels) {
    KSTextureRecord* texture = AddTexture("tile.png", 64, 32);
    KC_QUAD plain(texture);
    // 100.9 is cut to 100 pixels, and 100 / 64 = 1.5625 runs past the right edge so that the
    // texture repeats; the height gives 20 / 32 = 0.625. As with strip cells, the stored uvRight
    // keeps its 1.
    plain.SetQuadSize(100.9f, 20);
    plain.CropToSize();
    ExpectUVs(plain, {{0, 0}, {100.0f / 64, 0}, {100.0f / 64, 20.0f / 32}, {0, 20.0f / 32}}, "plain");
    EXPECT_FLOAT_EQ(plain.uvRight, 1.0f);

    KC_QUAD turned;
    // The quad is 16 x 48 on a 64 x 32 texture. Turned, its width covers 16 / 32 = 0.5 of v, from
    // 1 down to 0.5, and its height 48 / 64 = 0.75 of u.
    KSTextureFrame frame{texture, 16, 48, 0, 1, 0, 1, 1};
    turned.SetFrame(&frame);
    turned.CropToSize();
    // The width runs along v from the far edge, the height along u.
    ExpectUVs(turned, {{0, 1}, {0, 0.5f}, {0.75f, 0.5f}, {0.75f, 1}}, "rotated");
}

TEST_F(SpriteTest, DrawPartKeepsItsPartSizeAndPosition) {
    KSTextureRecord* texture = AddTexture("font.png", 64, 64);
    KC_QUAD quad(texture);
    quad.SetHotSpot(0, 0, HS_MID);
    // After the position come left, top, right and bottom of the part, then its size, which is cut
    // to 16 x 16. The centred hot spot set above is put to zero, so (7, 9) is the part's
    // upper-left corner.
    quad.DrawPart(7, 9, 0.25f, 0.5f, 0.5f, 0.75f, 16.8f, 16.2f);
    EXPECT_FLOAT_EQ(quad.transform->posX, 7.0f);
    EXPECT_FLOAT_EQ(quad.transform->posY, 9.0f);
    EXPECT_FLOAT_EQ(quad.transform->hotX, 0.0f);
    EXPECT_FLOAT_EQ(quad.transform->hotY, 0.0f);
    ExpectRect(quad, 16, 16);
    ExpectUVs(quad, {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.75f}, {0.25f, 0.75f}}, "part");
    // The model matrix places the part's corner at (7, 9).
    EXPECT_FLOAT_EQ(render_->modelMatrix.m[3][0], 7.0f);
    EXPECT_FLOAT_EQ(render_->modelMatrix.m[3][1], 9.0f);
}

TEST_F(SpriteTest, DrawQuadAtPutsTheTransformBack) {
    KC_QUAD quad(AddTexture("q.png", 10, 10));
    // The reference is read again after the draw, so DrawQuadAt has to work on this very object
    // and not exchange it.
    KS_TRANSFORM3& t = *quad.transform;
    t.posX = 1;
    t.posY = 2;
    t.posZ = 3;
    t.rotX = 0.1f;
    t.rotZ = 0.2f;
    t.scaleX = 4;
    t.scaleY = 0;  // written back as the scale x
    t.scaleZ = 5;

    // A last argument of 0 means that the y scale equals the x scale, here 2. The call at the end
    // of the test passes 3 and gets an uneven scale.
    DrawQuadAt(quad, 50, 60, 0, 2, 0);
    // Uniform scale 2 and the position, without the old rotation.
    const KS_MATRIX4& m = render_->modelMatrix;
    EXPECT_FLOAT_EQ(m.m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(m.m[1][1], 2.0f);
    EXPECT_FLOAT_EQ(m.m[0][1], 0.0f);
    // The hot spot is scaled along with the quad, so the translation is the position minus twice
    // the hot spot.
    EXPECT_FLOAT_EQ(m.m[3][0], 50.0f - 2 * t.hotX);
    EXPECT_FLOAT_EQ(m.m[3][1], 60.0f - 2 * t.hotY);

    EXPECT_FLOAT_EQ(t.posX, 1.0f);
    EXPECT_FLOAT_EQ(t.posY, 2.0f);
    // Not everything returns to its old value: z position and z scale end at the neutral 0 and 1,
    // and y scale takes the old x scale. A caller that relies on those three has to set them
    // again.
    EXPECT_FLOAT_EQ(t.posZ, 0.0f);
    EXPECT_FLOAT_EQ(t.rotX, 0.1f);
    EXPECT_FLOAT_EQ(t.rotZ, 0.2f);
    EXPECT_FLOAT_EQ(t.scaleX, 4.0f);
    EXPECT_FLOAT_EQ(t.scaleY, 4.0f);
    EXPECT_FLOAT_EQ(t.scaleZ, 1.0f);

    DrawQuadAt(quad, 0, 0, 0, 2, 3);
    EXPECT_FLOAT_EQ(render_->modelMatrix.m[1][1], 3.0f);
}

TEST_F(SpriteTest, DrawQuadAtDrawsASpriteWithoutItsParents) {
    // The page dots draw one sprite at every dot position this way.
    KS_TRANSFORM3 parent;
    parent.posX = 500;
    G_SPRITE dot(Xml("<s><SIZE>8 6</SIZE><HOT_SPOT>HS_ML</HOT_SPOT><POS>3 4</POS></s>"));
    dot.transform->parent = &parent;
    DrawQuadAt(dot, 40, 30, 0, 1, 1);
    // The parent at x = 500 has no part in this, or the result would be 540. HS_ML on 8 x 6 puts
    // the hot spot at (0, 3), which lifts the quad by 3.
    EXPECT_FLOAT_EQ(render_->modelMatrix.m[3][0], 40.0f);
    EXPECT_FLOAT_EQ(render_->modelMatrix.m[3][1], 30.0f - 3.0f);
    EXPECT_FLOAT_EQ(dot.transform->posX, 3.0f);
    EXPECT_FLOAT_EQ(dot.transform->posY, 4.0f);
    // The link to the parent is intact after the call, so a normal draw of the sprite follows its
    // parent again.
    EXPECT_EQ(dot.transform->parent, &parent);
}

}  // namespace
}  // namespace KAV::test
