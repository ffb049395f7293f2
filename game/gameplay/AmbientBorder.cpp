/*
 * Places and draws the board's backdrop blocks and its frame from the layout's numbers. Load sets
 * the sprites and the frame's centre, then Relayout fetches the block's texture and sizes the
 * frame to the board, which has to happen before drawing.
 */
#include "game/gameplay/AmbientBorder.h"

#include <pugixml.hpp>

#include <algorithm>

#include "game/gameplay/BoardLayout.h"

gcAmbientBorder::gcAmbientBorder() { frame.AttachPieces(); }

void gcAmbientBorder::Load(const pugi::xml_node& frameElement, const gcBoardLayout& layout) {
    block = layout.block;
    block.SetHotSpotCode(KAV::HS_UL);
    if (frameElement) frame.LoadXml(frameElement);
    frame.transform.posX = float(layout.width / 2) + layout.left;
    frame.transform.posY = float(layout.height / 2) + layout.top;
    frame.transform.posZ = 0.0f;
}

void gcAmbientBorder::Relayout(const gcBoardLayout& layout) {
    block.AcquireTexture();
    frame.UpdateSize();
    // With a minimum of 64 and a board 400 wide the frame becomes max(64, 400 + 32) = 432; the
    // half is cut to whole pixels.
    frame.width = std::max(frame.minWidth, float(layout.width + int(frame.minWidth * 0.5f)));
    frame.height = std::max(frame.minHeight, float(layout.height + int(frame.minHeight * 0.5f)));
    frame.Layout();
}

void gcAmbientBorder::ReleaseResources() {
    block.ReleaseTexture();
    for (int i = 0; i < 9; ++i) frame.Piece(i)->ReleaseTexture();
}

void gcAmbientBorder::DrawBlocks(const gcBoardLayout& layout) {
    float x = layout.left;
    for (int32_t i = 0; i < layout.blocksAcross; ++i) {
        float y = layout.top;
        for (int32_t j = 0; j < layout.blocksDown; ++j) {
            KAV::DrawQuadAt(block, x, y, 0.0f, 1.0f);
            // A negative shift makes neighbours overlap: blocks 108 tall with shiftY -4 start 104
            // apart.
            y += float(layout.shiftY) + block.height;
        }
        x += float(layout.shiftX) + block.width;
    }
}
