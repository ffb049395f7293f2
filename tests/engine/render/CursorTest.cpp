// The game cursor's XML: texture name from "file", anchored at its upper-left corner.
#include <gtest/gtest.h>

#include "engine/render/Cursor.h"
#include "tests/engine/render/SpriteFixture.h"

namespace KAV::test {
namespace {

using CursorTest = SpriteFixture;

TEST_F(CursorTest, LoadsTheNamedSpriteWithoutItsTexture) {
    KSTextureRecord* arrow = AddTexture("arrow.png", 24, 32);
    // On disk the group is a folder; in the repository the same file is named by group and file
    // with a space between, 'ui gCursor.xml'.
    folder_->Write("ui/gCursor.xml", "<cursor><file>arrow.png</file></cursor>");
    ASSERT_EQ(gRepository->LoadGroup("ui"), 1);

    KCCursor cursor;
    ASSERT_TRUE(cursor.LoadXml("ui gCursor.xml"));
    ASSERT_NE(cursor.sprite, nullptr);
    EXPECT_EQ(cursor.sprite->textureName, "arrow.png");
    // LoadXml only names the texture. The sprite stands on the default one until AcquireTexture
    // swaps in the real record.
    EXPECT_EQ(cursor.sprite->texture, DefaultTexture());
    EXPECT_EQ(cursor.sprite->hotSpot, HS_UL);
    EXPECT_EQ(Refs("ui gCursor.xml"), 0);  // the document's reference is given back
    EXPECT_TRUE(Resource("ui gCursor.xml")->loaded);

    cursor.sprite->AcquireTexture();
    EXPECT_EQ(cursor.sprite->texture, arrow);
    EXPECT_FLOAT_EQ(cursor.sprite->transform->hotX, 0.0f);
    EXPECT_FLOAT_EQ(cursor.sprite->transform->hotY, 0.0f);
    EXPECT_FLOAT_EQ(cursor.sprite->width, 24.0f);
}

TEST_F(CursorTest, MissingOrBrokenDocumentsAreRefused) {
    // The cursor element is never closed, so the document is found but cannot be parsed.
    folder_->Write("broken.xml", "<cursor><file>arrow.png</file>");
    gRepository->LoadMain();
    KCCursor cursor;
    EXPECT_FALSE(cursor.LoadXml("missing.xml"));
    EXPECT_FALSE(cursor.LoadXml("broken.xml"));
    EXPECT_FALSE(cursor.LoadXml(""));
    // A refused load creates no sprite, so callers must check the result before using the pointer.
    EXPECT_EQ(cursor.sprite, nullptr);
}

// A document without a file element is still accepted: the sprite is made, and acquiring its
// texture yields the default one.
TEST_F(CursorTest, MissingFileGivesTheDefaultTexture) {
    folder_->Write("nofile.xml", "<cursor><other>arrow.png</other></cursor>");
    folder_->Write("empty.xml", "<?xml version='1.0'?><!-- nothing --><cursor/>");
    gRepository->LoadMain();
    for (const char* name : {"nofile.xml", "empty.xml"}) {
        KCCursor cursor;
        ASSERT_TRUE(cursor.LoadXml(name)) << name;
        ASSERT_NE(cursor.sprite, nullptr);
        EXPECT_EQ(cursor.sprite->textureName, "") << name;
        cursor.sprite->AcquireTexture();
        EXPECT_EQ(cursor.sprite->texture, DefaultTexture()) << name;
        EXPECT_EQ(cursor.sprite->hotSpot, HS_UL) << name;
    }
}

TEST_F(CursorTest, LoadingAgainRenamesTheSprite) {
    AddTexture("arrow.png", 24, 32);
    KSTextureRecord* hand = AddTexture("hand.png", 16, 16);
    folder_->Write("arrow.xml", "<c><file>arrow.png</file></c>");
    folder_->Write("hand.xml", "<c><file>hand.png</file></c>");
    gRepository->LoadMain();

    KCCursor cursor;
    ASSERT_TRUE(cursor.LoadXml("arrow.xml"));
    // Kept to show that the second load reuses this sprite, so pointers to it stay valid.
    G_SPRITE* sprite = cursor.sprite;
    // Moved away from the corner so that the second load has something to put back to HS_UL.
    sprite->SetHotSpotCode(HS_MID);
    sprite->AcquireTexture();
    ASSERT_EQ(Refs("arrow.png"), 1);

    // The sprite holds a texture at this point, so renaming it must also swap the references:
    // arrow.png drops to 0 and hand.png rises to 1 without another AcquireTexture.
    ASSERT_TRUE(cursor.LoadXml("hand.xml"));
    EXPECT_EQ(cursor.sprite, sprite);
    EXPECT_EQ(sprite->texture, hand);
    EXPECT_EQ(Refs("arrow.png"), 0);
    EXPECT_EQ(Refs("hand.png"), 1);
    EXPECT_EQ(sprite->hotSpot, HS_UL);
    EXPECT_FLOAT_EQ(sprite->transform->hotX, 0.0f);
}

}  // namespace
}  // namespace KAV::test
