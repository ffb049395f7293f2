/*
 * Runs the puzzle board of a level: it builds the cells from XML, follows the player's selection,
 * hands a finished selection to the history as a move, and plays timed effects and text commands
 * on the cells. The list under ALL owns the cells, row by row; the other lists hold some of the
 * same pointers. Opened and undone cells come back as bus messages, and these keep the OPENED
 * list, and so the progress, up to date. Load has to succeed before LoadResources, which prepares
 * only the cells that exist by then.
 */
#include "game/gameplay/Process.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/objects/Base.h"
#include "engine/objects/MessageIds.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/TextConvert.h"
#include "game/gameplay/BoardDrawing.h"
#include "game/gameplay/BoardLayout.h"
#include "game/gameplay/CellEffects.h"
#include "game/gameplay/CommandOpen.h"
#include "game/gameplay/DragBots.h"
#include "game/gameplay/DragLine.h"
#include "game/gameplay/GameplayResource.h"
#include "game/gameplay/GameplayServices.h"
#include "game/gameplay/WholeNumbers.h"

namespace {

// Where a float holds every cell coordinate exactly; the layout refuses boards beyond.
constexpr double kMaxCoordinate = gcBoardLayout::kMaxCoordinate;

// Two blank-separated integers.
bool ReadPoint(const std::string& text, KAV::KS_POINT& point) {
    // Both numbers are read into locals first, so a text that fails leaves the caller's point as
    // it was. "3 7" gives x 3 and y 7.
    const std::vector<std::string> pieces = gcWholeNumbers::Pieces(text);
    int x = 0, y = 0;
    if (pieces.size() != 2 || !gcWholeNumbers::ReadInt(pieces[0], x) || !gcWholeNumbers::ReadInt(pieces[1], y))
        return false;
    point = KAV::KS_POINT{x, y};
    return true;
}

bool ReadPointList(const std::string& text, std::vector<KAV::KS_POINT>& points) {
    points.clear();
    // "0 0|2 1" gives the points (0, 0) and (2, 1). One bad piece fails the whole text, and the
    // points read before it stay in the list, so a caller must not use the list after false.
    for (const std::string& piece : KAV::SplitString(text, '|')) {
        KAV::KS_POINT point;
        if (!ReadPoint(piece, point)) return false;
        points.push_back(point);
    }
    return true;
}

bool ReadNumber(const std::string& text, float& out) { return gcWholeNumbers::ReadFloat(text, out); }

}  // namespace

// A name that is neither "line" nor "cell" falls back to the random effect, so a misspelt kind
// still plays something.
int32_t EffectKindFromName(const std::string& name) {
    if (name == "line") return gcProcess::EFFECT_LINE;
    if (name == "cell") return gcProcess::EFFECT_CELL;
    return gcProcess::EFFECT_RANDOM;
}

// An unknown name selects the whole board. kFilterCells is no list key: it tells the caller that
// the points come with the command.
int32_t ElementFilterFromName(const std::string& name) {
    if (name == "filled") return gcProcess::PAINTED;
    if (name == "filled_and_opened") return gcProcess::OPENED;
    if (name == "selected") return gcProcess::SELECTED;
    if (name == "cell") return gcProcess::kFilterCells;
    return gcProcess::ALL;
}

gcProcess::gcProcess(gcBoardLayout* layout) : layout(layout) {
    // Indexing creates the four empty lists now. The const methods read them with at(), which
    // throws for a missing key, so they must exist before the first cell does.
    for (int32_t key : {ALL, PAINTED, OPENED, SELECTED}) lists[key];
    // The handlers are in place before the object joins the bus below, so no message can reach it
    // half set up.
    AddHandler(KAV::MSG_LEVEL_STARTED, this, &gcProcess::HandleLevelStarted);
    AddHandler(KAV::MSG_CELL_RIGHT, this, &gcProcess::HandleCellOpened);
    AddHandler(KAV::MSG_CELL_WRONG, this, &gcProcess::HandleCellOpened);
    AddHandler(KAV::MSG_MOVE_UNDONE, this, &gcProcess::HandleMoveUndone);
    JoinGameplayBus(this, "the puzzle");
}

gcProcess::~gcProcess() {
    // Clear also empties the history and effects, but it is skipped for a board without cells, so
    // both are emptied again below. The moves and effects go first because they refer to the
    // cells.
    if (!lists[ALL].empty()) Clear();
    history.Clear();
    effects.DeleteAll();
}

// Plain static functions serve as handlers: the object given to AddHandler comes back as the
// untyped first argument and is cast to its real type.
void gcProcess::HandleLevelStarted(void* process) { static_cast<gcProcess*>(process)->OnLevelStarted(); }
void gcProcess::HandleCellOpened(void* process, gcElement* cell) {
    static_cast<gcProcess*>(process)->OnCellOpened(cell);
}
void gcProcess::HandleMoveUndone(void* process, const std::vector<gcElement*>* cells) {
    static_cast<gcProcess*>(process)->OnMoveUndone(cells);
}

// ----------------------------------------------------------------------------
// Loading

bool gcProcess::Fail(const std::string& reason) {
    // Cleared first, so a failed load leaves no half-built board; Clear does not touch the reason
    // set after it. The constant false lets a caller fail and return in one statement.
    Clear();
    loadError = reason;
    return false;
}

bool gcProcess::Load(const pugi::xml_node& elements) {
    // A level that failed to start may have left its cells: never two sets.
    if (!lists[ALL].empty()) Clear();
    // Needed even after the test above, since effects can have been added while there were no
    // cells.
    effects.DeleteAll();
    loadError.clear();
    if (layout == nullptr) return Fail("no board layout");
    if (!LoadCluePanels()) return Fail("\"numbers\": a clue panel does not load");
    if (!LoadCells(elements)) return false;
    // The order matters from here: bonuses need the painted cells, the clues need the full list,
    // and the panels need the clues.
    PlaceBonuses();
    tracker.BuildClues(&lists[ALL], columns_, rows_);
    // The panels are handed the address of the tracker's lists, so the clues must be built first.
    leftPanel.Layout(&tracker.RowClues());
    topPanel.Layout(&tracker.ColumnClues());
    return true;
}

bool gcProcess::LoadCluePanels() {
    // No null test is needed: a missing document stops the program inside the call.
    pugi::xml_document* document = AcquireGameplayResource("numbers");
    const pugi::xml_node root = document->document_element();
    // The left panel takes the row measures and the top panel the column measures. If the left one
    // fails, the top one is not loaded at all.
    const bool loaded =
        leftPanel.Load(root.child("numbersLeft"), layout->shiftY, layout->cellHeight, layout->rows,
                       layout->blockRows) &&
        topPanel.Load(root.child("numbersUp"), layout->shiftX, layout->cellWidth, layout->columns,
                      layout->blockColumns);
    // Given back whether or not the panels loaded. The root node points into this document and
    // must not be used after this line.
    KAV::ReleaseXml(document);
    // Clue positions count from the board's top left corner, so both panels get the same base.
    for (gcCluePanel* panel : {&leftPanel, &topPanel}) {
        panel->baseX = layout->left;
        panel->baseY = layout->top;
    }
    return loaded;
}

bool gcProcess::LoadCells(const pugi::xml_node& elements) {
    if (!elements || std::string(elements.name()) != "gElements")
        return Fail("\"gElements\": the element is missing");
    const int32_t w = layout->cellWidth, h = layout->cellHeight;
    const int32_t bw = layout->blockColumns, bh = layout->blockRows;
    const int32_t sx = layout->shiftX, sy = layout->shiftY;
    const int32_t total = layout->columns * layout->rows;
    // Only element nodes count, so comments and blank text between the cells do no harm. Counting
    // comes before any cell is made, and a wrong count fails without allocating.
    int32_t found = 0;
    for (pugi::xml_node child = elements.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) ++found;
    if (found != total)
        return Fail("\"gElements\": expected " + KAV::IntToString(total) + " cells (" +
                    KAV::IntToString(layout->columns) + " x " + KAV::IntToString(layout->rows) + "), found " +
                    KAV::IntToString(found));
    // Copied from the layout only once the count matches; Clear puts both back to 0 if a later
    // cell fails.
    columns_ = layout->columns;
    rows_ = layout->rows;
    // Every row starts where the first one does; each step is cut to whole pixels.
    // Wide arithmetic: a board beyond where floats hold whole pixels fails instead.
    const double startX = std::trunc(double(float(w) * 0.5f + layout->originX));
    // This is the centre of the first cell: height 25 with origin 10 gives 22.5, cut to 22.
    const double startY = std::trunc(double(float(h) * 0.5f + layout->originY));
    // Written as a negated "within range" so that a NaN, which fails each comparison, is refused
    // too. The casts to whole numbers below rely on this test.
    if (!(std::fabs(startX) <= kMaxCoordinate && std::fabs(startY) <= kMaxCoordinate))
        return Fail("level settings: the board lies beyond " + KAV::IntToString(int(kMaxCoordinate)) + " pixels");
    const int64_t rowStart = int64_t(startX);
    int64_t x = rowStart;
    int64_t y = int64_t(startY);
    int32_t c = 0, r = 0, index = 0;
    std::vector<gcElement*>& all = lists[ALL];
    all.reserve(size_t(total));
    for (pugi::xml_node child = elements.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        // Stays 0 when the attribute is missing, which the type test below then refuses and
        // reports as "none".
        int type = 0;
        const pugi::xml_attribute attribute = child.attribute("type");
        if (attribute && !gcWholeNumbers::ReadInt(attribute.value(), type))
            return Fail("\"gElements\": cell " + KAV::IntToString(index) + " expected a decimal \"type\", found \"" +
                        attribute.value() + "\"");
        // Any other type could never be opened right, so the level could not be finished.
        if (type != GEElement::FILL && type != GEElement::CROSS)
            return Fail("\"gElements\": cell " + KAV::IntToString(index) + " expected \"type\" 100 or 101, found " +
                        (attribute ? "\"" + std::string(attribute.value()) + "\"" : std::string("none")));
        // Tested again for each cell, because the steps can carry a board that starts within range
        // beyond it.
        if (std::llabs(x) > int64_t(kMaxCoordinate) || std::llabs(y) > int64_t(kMaxCoordinate))
            return Fail("level settings: the board lies beyond " + KAV::IntToString(int(kMaxCoordinate)) + " pixels");
        auto* cell = new gcElement(GEElement::Type(type), r, c);
        cell->cellWidth = w;
        cell->cellHeight = h;
        cell->transform.posX = float(x);
        cell->transform.posY = float(y);
        // The position is the centre and left and top are the edges: centre 22 with width 25 gives
        // left 9.5.
        cell->left = float(x) - float(w) * 0.5f;
        cell->top = float(y) - float(h) * 0.5f;
        // Listed at once, so that Clear deletes this cell if a later one fails to load.
        all.push_back(cell);
        if (cell->type == GEElement::FILL) lists[PAINTED].push_back(cell);
        ++index;
        ++c;
        // c already counts the cell just placed. With width 20, blocks of 5 and shift 2, centres
        // starting at 100 run 100, 120, 140, 160, 180 and then 198: a positive shift pulls the
        // next block closer. A block size of 0 means no blocks, and testing it first avoids a
        // division by zero.
        if (bw != 0 && c % bw == 0) x -= sx;
        x += w;
        // The row is full: x returns to the row start, which also drops a shift taken after its
        // last cell. Rows then step down by the same block rule.
        if (c == columns_) {
            ++r;
            c = 0;
            x = rowStart;
            if (bh != 0 && r % bh == 0) y -= sy;
            y += h;
        }
    }
    // Without a painted cell GetProgress would stay at 0 whatever was opened.
    if (lists[PAINTED].empty()) return Fail("\"gElements\": expected a painted cell (type 100), found none");
    return true;
}

void gcProcess::PlaceBonuses() {
    // A copy is shuffled, so the PAINTED list keeps its board order.
    std::vector<gcElement*> shuffled = lists[PAINTED];
    // Also keeps size() - 1 below from wrapping round to a huge index.
    if (shuffled.empty()) return;
    // The C library's generator: the engine's sequence decides hints and stays put.
    for (size_t i = shuffled.size() - 1; i > 0; --i) {
        // Each pass swaps the last open place with itself or an earlier one: for i = 4 the
        // remainder of 5 gives 0 to 4.
        const size_t j = size_t(std::rand()) % (i + 1);
        std::swap(shuffled[i], shuffled[j]);
    }
    // Ten bonuses on six painted cells mark six.
    const size_t n = std::min<size_t>(layout->bonuses, shuffled.size());
    for (size_t i = 0; i < n; ++i) shuffled[i]->bonus = true;
}

void gcProcess::Clear() {
    // The history's moves point at the cells; the cells take their pending ticks along.
    history.Clear();
    // Effects are given cells to work on, so they go before the cells are deleted.
    effects.DeleteAll();
    // Only ALL is walked for deletion: the other lists share its pointers, and walking them too
    // would delete a cell twice.
    for (gcElement* cell : lists[ALL]) delete cell;
    for (auto& [key, list] : lists) list.clear();
    tracker.Clear();
    selecting = false;
    columns_ = 0;
    rows_ = 0;
}

void gcProcess::LoadResources() {
    // Sprites need the layout's measures, so without one the cells are skipped and only the fonts
    // are looked up.
    if (layout != nullptr)
        for (gcElement* cell : lists[ALL]) cell->SetupSprites(*layout);
    leftPanel.FindFont();
    topPanel.FindFont();
}

void gcProcess::ReleaseResources() {
    // Only textures and panel resources are let go. The cells, their state and the move history
    // stay.
    for (gcElement* cell : lists[ALL]) {
        cell->fillReveal.ReleaseTexture();
        cell->crossReveal.ReleaseTexture();
    }
    leftPanel.ReleaseResources();
    topPanel.ReleaseResources();
}

// ----------------------------------------------------------------------------
// Frames

void gcProcess::Update() {
    // The order of a frame is clue marks, then effects, then the cells' own queues, so what an
    // effect queues on a cell here is ticked in the same frame.
    leftPanel.UpdateCrossed();
    topPanel.UpdateCrossed();
    // While this is set, EndEffects must not delete the bots, because the pass below is still
    // walking them.
    updatingEffects_ = true;
    effects.Update();
    updatingEffects_ = false;
    // Carries out the deletion that EndEffects put off during the pass.
    if (endEffectsPending_) {
        endEffectsPending_ = false;
        effects.DeleteAll();
    }
    // By index: a listener of an opening may undo a move, never delete a cell.
    std::vector<gcElement*>& all = lists[ALL];
    for (size_t i = 0; i < all.size(); ++i) {
        gcElement* cell = all[i];
        KAV::TickBotQueue(cell->bots);
        cell->fillReveal.Update();
        cell->crossReveal.Update();
        cell->effect.Update();
    }
}

void gcProcess::Draw() {
    // Later calls paint over earlier ones: cells, selection, clue numbers, crossed marks, and
    // effects on top.
    DrawCells(lists[ALL]);
    if (layout != nullptr) DrawSelection(lists[SELECTED], tool, *layout);
    // Numbers need both a font from LoadResources and clue lists from Load; until both are there
    // the panel draws none.
    if (leftPanel.font != nullptr && leftPanel.lists != nullptr) leftPanel.DrawRowNumbers();
    if (topPanel.font != nullptr && topPanel.lists != nullptr) topPanel.DrawColumnNumbers();
    leftPanel.DrawCrossed();
    topPanel.DrawCrossed();
    effects.Draw();
}

// ----------------------------------------------------------------------------
// Cells

gcElement* gcProcess::CellAt(const KAV::KS_POINT& point) const {
    // Both coordinates are tested, not just the index: on a board 5 wide, (5, 0) would otherwise
    // find the first cell of row 1. After Clear both sizes are 0, so each point is refused.
    if (point.x < 0 || point.x >= columns_ || point.y < 0 || point.y >= rows_) return nullptr;
    const std::vector<gcElement*>& all = lists.at(ALL);
    // Relies on the row by row order of LoadCells: with 5 columns, (2, 3) is index 17.
    const size_t index = size_t(point.x) + size_t(point.y) * size_t(columns_);
    return index < all.size() ? all[index] : nullptr;
}

gcElement* gcProcess::CellAtScreen(int32_t x, int32_t y) const {
    const std::vector<gcElement*>& all = lists.at(ALL);
    if (all.empty()) return nullptr;
    // Every row has the same column edges and every column the same row edges.
    const float px = float(x), py = float(y);
    // -1 stands for "not found" and also ends each loop at its first match. Where a positive shift
    // makes blocks overlap, the left or upper cell therefore wins.
    int32_t column = -1, row = -1;
    for (int32_t c = 0; c < columns_ && column < 0; ++c) {
        const gcElement* cell = all[size_t(c)];
        // The right edge is left out: a cell with left 9.5 and width 25 takes pixels 10 to 34.
        if (px >= cell->left && px < cell->left + float(cell->cellWidth)) column = c;
    }
    for (int32_t r = 0; r < rows_ && row < 0; ++r) {
        const gcElement* cell = all[size_t(r) * size_t(columns_)];
        if (py >= cell->top && py < cell->top + float(cell->cellHeight)) row = r;
    }
    // The cursor is outside the board or in a gap between blocks.
    if (column < 0 || row < 0) return nullptr;
    return CellAt(KAV::KS_POINT{column, row});
}

gcElement* gcProcess::CellUnderCursor() const {
    if (KAV::gMousePosition == nullptr) return nullptr;
    return CellAtScreen(KAV::gMousePosition->x, KAV::gMousePosition->y);
}

std::vector<gcElement*> gcProcess::CellsOnLine(const KAV::KS_POINT& start, const KAV::KS_POINT& end) const {
    // The walk ends at this copy as DragStep leaves it, not at the end the caller passed.
    KAV::KS_POINT last = end;
    const KAV::KS_POINT step = DragStep(start, last);
    std::vector<gcElement*> cells;
    KAV::KS_POINT at = start;
    while (true) {
        if (gcElement* cell = CellAt(at)) cells.push_back(cell);
        // Tested after the cell is added, so both ends are included: (1, 2) to (4, 2) with step
        // (1, 0) gives four cells. A step of (0, 0) has to stop here or the loop would not end.
        // Points off the board are skipped.
        if ((at.x == last.x && at.y == last.y) || (step.x == 0 && step.y == 0)) break;
        at.x += step.x;
        at.y += step.y;
    }
    return cells;
}

std::vector<gcElement*> gcProcess::CellsAt(const std::vector<KAV::KS_POINT>& points) const {
    // Keeps the order of the points, and a point given twice gives its cell twice. Points off the
    // board are left out.
    std::vector<gcElement*> cells;
    for (const KAV::KS_POINT& point : points)
        if (gcElement* cell = CellAt(point)) cells.push_back(cell);
    return cells;
}

// ----------------------------------------------------------------------------
// Selection

void gcProcess::PostSelection(int id, gcElement* cell, GEElement::Type type) {
    // Without a bus the message is dropped, but the selection itself still works.
    if (KAV::KCMessageBus* bus = GameplayServices().bus) bus->PostSelection(id, cell, type);
}

void gcProcess::PostPlain(int id) {
    if (KAV::KCMessageBus* bus = GameplayServices().bus) bus->Post(id);
}

bool gcProcess::OnMouseDown(GEElement::Type type) {
    gcElement* cell = CellUnderCursor();
    if (cell == nullptr) return false;
    // The player's own press does not force, so a blocked cell refuses it.
    return StartSelectionAt(type, KAV::KS_POINT{cell->column, cell->row}, false);
}

bool gcProcess::StartSelectionAt(GEElement::Type type, const KAV::KS_POINT& point, bool force) {
    gcElement* cell = CellAt(point);
    // Refused before anything is changed, so an earlier selection survives a press on a blocked
    // cell.
    if (cell == nullptr || (cell->blocked && !force)) return false;
    lists[SELECTED].clear();
    // Goes out while the list is empty; the first-cell message below goes out once the cell and
    // the tool are set.
    PostSelection(KAV::MSG_SELECTION_STARTED, cell, type);
    selecting = true;
    tool = type;
    lists[SELECTED].push_back(cell);
    PostSelection(KAV::MSG_SELECTION_FIRST_CELL, cell, type);
    return true;
}

bool gcProcess::OnMouseMove(GEElement::Type type) {
    if (gcElement* cell = CellUnderCursor()) return ExtendSelection(type, KAV::KS_POINT{cell->column, cell->row}, false);
    // Off the board, a drag in progress keeps its cells, while a mere hover mark is removed.
    if (!selecting) lists[SELECTED].clear();
    return false;
}

bool gcProcess::ExtendSelection(GEElement::Type type, const KAV::KS_POINT& point, bool force) {
    std::vector<gcElement*>& selection = lists[SELECTED];
    // The cursor is still on the last cell: nothing is rebuilt and no message is sent.
    if (!selection.empty() && selection.back()->column == point.x && selection.back()->row == point.y) return false;
    gcElement* cell = CellAt(point);
    if (cell == nullptr || (cell->blocked && !force)) return false;
    std::vector<gcElement*> next;
    // Without a drag the selection is just the one cell under the cursor, and it follows the
    // cursor.
    if (!selecting || selection.empty()) {
        next.push_back(cell);
    } else {
        const gcElement* first = selection.front();
        // Rebuilt from the first cell each time, so dragging back shortens the line.
        next = CellsOnLine(KAV::KS_POINT{first->column, first->row}, point);
    }
    if (next.empty()) return false;
    // Taken before the list is moved away below, since both messages need it.
    gcElement* last = next.back();
    PostSelection(KAV::MSG_SELECTION_CHANGING, last, type);
    tool = type;
    // The handlers may have reset it meanwhile: this is the selection from now on.
    lists[SELECTED] = std::move(next);
    PostSelection(KAV::MSG_SELECTION_CHANGED, last, type);
    return true;
}

bool gcProcess::OnMouseUp(GEElement::Type type, bool force) {
    std::vector<gcElement*>& selection = lists[SELECTED];
    if (!selecting || selection.empty()) return false;
    // The first cell decides for the whole selection. A refusal leaves the selection and the drag
    // as they were.
    if (selection.front()->blocked && !force) return false;
    const float delay = layout != nullptr ? layout->effects.GetFloat("open_delay") : 0.0f;
    // Copied before the push: a listener may change the selection meanwhile.
    const std::vector<gcElement*> cells = selection;
    // Emptied before the push, so whatever the move sets off finds no selection and may start a
    // new one.
    lists[SELECTED].clear();
    selecting = false;
    history.Push(new gcCommand_Open(cells, type, delay));
    return true;
}

bool gcProcess::ResetSelection(bool silent) {
    std::vector<gcElement*>& selection = lists[SELECTED];
    if (selection.empty()) return false;
    // A silent reset passes over the block as well as the messages, so it also clears a selection
    // on blocked cells.
    if (selection.front()->blocked && !silent) return false;
    // The cells are still listed during this message and gone by the one below.
    if (!silent) PostPlain(KAV::MSG_SELECTION_RESETTING);
    lists[SELECTED].clear();
    selecting = false;
    if (!silent) PostPlain(KAV::MSG_SELECTION_RESET);
    return true;
}

// ----------------------------------------------------------------------------
// Progress and hints

float gcProcess::GetProgress() const {
    const size_t painted = lists.at(PAINTED).size();
    // Avoids dividing by zero before a level is loaded. With 10 painted cells and 4 opened the
    // result is 0.4.
    if (painted == 0) return 0.0f;
    return float(lists.at(OPENED).size()) / float(painted);
}

gcElement* gcProcess::PickHintCell() const {
    std::vector<gcElement*> candidates;
    // A cell with bots still queued is passed over too, even though it is not yet marked as
    // opened.
    for (gcElement* cell : lists.at(PAINTED))
        if (!cell->opened && !cell->blocked && cell->bots.empty()) candidates.push_back(cell);
    // Returns before the draw, so the random range is at least 1 and the engine's sequence does
    // not move on for nothing.
    if (candidates.empty()) return nullptr;
    return candidates[KAV::RandomNext(uint32_t(candidates.size()))];
}

bool gcProcess::OpenCell(const KAV::KS_POINT& point) {
    gcElement* cell = CellAt(point);
    if (cell == nullptr) return false;
    // Goes through the history like a player's move, with no delay. A block on the cell is not
    // tested here, and true only means that the point is on the board.
    history.Push(new gcCommand_Open({cell}, GEElement::FILL, 0.0f));
    return true;
}

void gcProcess::OnCellOpened(gcElement* cell) {
    // Right and wrong openings both come here: a painted cell counts towards progress whichever
    // tool opened it, and a cross cell does not count.
    if (cell != nullptr && cell->type == GEElement::FILL) lists[OPENED].push_back(cell);
}

void gcProcess::OnMoveUndone(const std::vector<gcElement*>* cells) {
    if (cells == nullptr) return;
    std::vector<gcElement*>& opened = lists[OPENED];
    for (gcElement* cell : *cells) {
        // An undone move can hold cross cells, which are not in this list, so a cell that is not
        // found is simply passed over.
        auto found = std::find(opened.begin(), opened.end(), cell);
        if (found != opened.end()) opened.erase(found);
    }
}

void gcProcess::OnLevelStarted() {
    // Lifts every block on the board, whoever set it.
    for (gcElement* cell : lists[ALL]) cell->blocked = false;
}

// ----------------------------------------------------------------------------
// Blocking and effects

void gcProcess::BlockAll(bool flag, const std::string& animation) {
    // The flag is set even when no animation is named; the animation is only an extra on top.
    for (gcElement* cell : lists[ALL]) cell->blocked = flag;
    if (!animation.empty() && layout != nullptr)
        effects.Add(new gcBot_ElementsEffect_Cell(1.0f, 0.0f, 0.0f, lists[ALL], layout->GetAnimation(animation)));
}

void gcProcess::BlockCells(bool flag, const std::vector<KAV::KS_POINT>& points, const std::string& animation) {
    // Points off the board drop out here, so the flag and the effect work on the same cells.
    const std::vector<gcElement*> cells = CellsAt(points);
    for (gcElement* cell : cells) cell->blocked = flag;
    if (!animation.empty() && layout != nullptr)
        effects.Add(new gcBot_ElementsEffect_Cell(1.0f, 0.0f, 0.0f, cells, layout->GetAnimation(animation)));
}

void gcProcess::StartEffect(int32_t kind, int32_t filter, const std::vector<KAV::KS_POINT>& points, float time,
                            float delay, float time2, const std::string& animation) {
    if (layout == nullptr) return;
    // The cells are picked now: one that is opened or selected later does not join a running
    // effect.
    std::vector<gcElement*> cells;
    if (filter == kFilterCells) {
        cells = CellsAt(points);
    } else {
        const auto found = lists.find(filter);
        // A filter without a list falls back to the whole board.
        cells = found != lists.end() ? found->second : lists[ALL];
    }
    const KAV::G_ANIMATION& template_ = layout->GetAnimation(animation);
    // The line effect takes no second time, so time2 is ignored for it.
    switch (kind) {
        case EFFECT_LINE: effects.Add(new gcBot_ElementsEffect_Line(cells, &template_, time, delay)); break;
        case EFFECT_RANDOM:
            effects.Add(new gcBot_ElementsEffect_Random(time, delay, time2, cells, &template_));
            break;
        case EFFECT_CELL: effects.Add(new gcBot_ElementsEffect_Cell(time, delay, time2, cells, template_)); break;
        default: break;
    }
}

void gcProcess::EndEffects() {
    // The running effects are told to finish before they are deleted, so they get the chance to do
    // their closing work.
    effects.Broadcast(KAV::BM_FINISH, 0.0f, 0.0f, 0.0f, nullptr);
    // A bot may be the one whose step led here: deleted once the pass is over.
    if (updatingEffects_) {
        endEffectsPending_ = true;
    } else {
        effects.DeleteAll();
    }
}

// ----------------------------------------------------------------------------
// Commands

void gcProcess::ExecuteCommand(const std::vector<std::string>& words) {
    // The first word names the command and the rest are its arguments. Unknown names do nothing,
    // and a command with missing or unreadable arguments is dropped before it changes the board.
    if (words.empty()) return;
    const std::string& command = words[0];
    const size_t count = words.size();
    if (command == "effect_start") {
        if (count < 3) return;
        const int32_t kind = EffectKindFromName(words[1]);
        const int32_t filter = ElementFilterFromName(words[2]);
        // The index of the next unread word. The "cell" filter adds a point list at 3, which moves
        // the numbers on to 4.
        size_t at = 3;
        std::vector<KAV::KS_POINT> points;
        if (filter == kFilterCells) {
            if (at >= count || !ReadPointList(words[at], points)) return;
            ++at;
        }
        // A line takes time and delay, the others a second time as well. The animation name
        // follows, so a line over "filled" needs 3 + 2 + 1 = 6 words and a random effect 7.
        const size_t numbers = kind == EFFECT_LINE ? 2 : 3;
        if (count < at + numbers + 1) return;
        // The zeros matter for a line, which reads two numbers but still passes three.
        float values[3] = {0.0f, 0.0f, 0.0f};
        for (size_t i = 0; i < numbers; ++i)
            if (!ReadNumber(words[at + i], values[i])) return;
        StartEffect(kind, filter, points, values[0], values[1], values[2], words[at + numbers]);
    } else if (command == "effect_end") {
        EndEffects();
    } else if (command == "fill" || command == "selection") {
        if (count < 5) return;
        KAV::KS_POINT start, end;
        float time = 0.0f, delay = 0.0f;
        if (!ReadPoint(words[1], start) || !ReadPoint(words[2], end) || !ReadNumber(words[3], time) ||
            !ReadNumber(words[4], delay))
            return;
        // The tool is read only when there are exactly six words; with any other count it is FILL.
        const GEElement::Type type = count == 6 ? ToolTypeFromName(words[5]) : GEElement::FILL;
        // Both bots take the same arguments, including this object, through which they reach the
        // board.
        if (command == "fill") {
            effects.Add(new gcBot_ElementsFill(time, start, end, delay, this, type));
        } else {
            effects.Add(new gcBot_ElementsSelection(time, start, end, delay, this, type));
        }
    } else if (command == "make_bonus") {
        KAV::KS_POINT point;
        if (count < 2 || !ReadPoint(words[1], point)) return;
        // A point off the board is ignored. The mark adds to the bonuses placed at load.
        if (gcElement* cell = CellAt(point)) cell->bonus = true;
    } else if (command == "undo") {
        history.Undo();
    } else if (command == "block") {
        std::vector<KAV::KS_POINT> points;
        // The point list is a single word although it holds blanks, so the words must come already
        // split with that in mind.
        if (count < 3 || !ReadPointList(words[1], points)) return;
        // The animation is optional: without a fourth word the empty name makes BlockCells skip
        // the effect.
        BlockCells(KAV::StringToBool(words[2]), points, count > 3 ? words[3] : std::string());
    } else if (command == "is_block") {
        if (count < 2) return;
        BlockAll(KAV::StringToBool(words[1]), count > 2 ? words[2] : std::string());
    } else if (command == "reset_selection") {
        // Silent, so it works on blocked cells too and sends no reset messages.
        ResetSelection(true);
    }
}
