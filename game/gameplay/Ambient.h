#pragma once
// What surrounds the board's cells: the block grid, the frame, the two clue strips, the
// row and column highlight, the error panel and the money label, read from the
// gameplay resource "ambient".
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/FontStyle.h"
#include "engine/runtime/Records.h"
#include "game/gameplay/AmbientBorder.h"
#include "game/gameplay/AmbientEar.h"
#include "game/gameplay/AmbientErrorPanel.h"
#include "game/gameplay/AmbientHighlight.h"

class gcBoardLayout;

class gcAmbient {
public:
    explicit gcAmbient(gcBoardLayout* layout);
    ~gcAmbient() = default;
    gcAmbient(const gcAmbient&) = delete;
    gcAmbient& operator=(const gcAmbient&) = delete;

    // At the level start, after the layout: the border, the strips, the highlight, the
    // error panel and the money label in that order; false at the first that fails.
    // The document is given back either way; without it the program stops with the
    // load-error report.
    bool Load();
    // Scene enter and leave.
    void LoadResources();
    void ReleaseResources();
    // The error panel's step; answers 1.
    int Update();
    // Under the cells: border.DrawBlocks, topEar.Draw, leftEar.Draw, highlight.Draw.
    void DrawUnder();
    // Over the cells: the frame, the error panel, the money label.
    void DrawTop();
    // "errors" followed by the error panel's words; anything else does nothing.
    void ExecuteCommand(const std::vector<std::string>& words);

    gcBoardLayout* layout;
    gcAmbientBorder border;
    gcAmbientEar leftEar;
    gcAmbientEar topEar;
    gcAmbientHighlight highlight;
    gcAmbientErrorPanel errorPanel;
    bool moneyLoaded = false;
    int32_t money = 0;  // the level's coins as shown
    KAV::KCFontStyle moneyStyle;
    KAV::KS_VECTOR2 moneyPosition;

private:
    bool LoadEars(const pugi::xml_node& root);
    bool LoadHighlight(const pugi::xml_node& root);
    bool LoadMoneyLabel(const pugi::xml_node& root);
};
