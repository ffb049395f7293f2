#pragma once
// The board's cells and the current selection as the puzzle draws them.
#include <vector>

#include "game/gameplay/Element.h"

class gcBoardLayout;

// Three passes: the fill reveal of every opened painted cell, the cross reveal of every
// other opened cell, then every playing effect. Closed cells draw nothing.
void DrawCells(const std::vector<gcElement*>& cells);

// Each selected cell's "selection_yes" marker under the fill tool, "selection_no" under
// the cross tool, nothing under another. From two cells on, each is numbered 1, 2, ...
// in selection order, centred on the cell in the layout's selection font.
void DrawSelection(const std::vector<gcElement*>& selection, GEElement::Type tool, const gcBoardLayout& layout);
