#pragma once
// The block grid behind the cells and the frame around the board.
#include "engine/render/NinePatch.h"
#include "engine/render/Sprite.h"

class gcBoardLayout;

class gcAmbientBorder {
public:
    gcAmbientBorder();
    gcAmbientBorder(const gcAmbientBorder&) = delete;
    gcAmbientBorder& operator=(const gcAmbientBorder&) = delete;

    // Copies the layout's block sprite; the frame from its element when there is one
    // (else it stays empty), placed at the board's centre.
    void Load(const pugi::xml_node& frameElement, const gcBoardLayout& layout);
    // Textures in; the frame max(minimum, board + half the minimum) in each direction.
    void Relayout(const gcBoardLayout& layout);
    void ReleaseResources();

    // The blocks across and down from the board's corner, one block size plus the shift
    // apart.
    void DrawBlocks(const gcBoardLayout& layout);
    void DrawFrame() const { frame.Draw(); }

    KAV::G_SPRITE block;
    KAV::KCNinePatch frame;
};
