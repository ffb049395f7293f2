#pragma once
// The nonogram itself: the level's cells, the selection a press, drag and release turn
// into one undoable open move, the lists progress and hints are computed from, bonus
// cells, tutorial blocking, decorative cell effects and the process commands.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/objects/BotList.h"
#include "engine/objects/Command.h"
#include "engine/objects/MessageBus.h"
#include "engine/runtime/Records.h"
#include "game/gameplay/ClueTracker.h"
#include "game/gameplay/CluePanel.h"
#include "game/gameplay/Element.h"

class gcBoardLayout;

namespace pugi {
class xml_node;
}

// Effect kinds: "line" 0, "random" 1, "cell" 2; any other name is 1.
int32_t EffectKindFromName(const std::string& name);
// Cell filters: "all" 0, "filled" 1, "filled_and_opened" 2, "selected" 3, "cell" 4; any
// other name is 0.
int32_t ElementFilterFromName(const std::string& name);

class gcProcess : public KAV::gListener {
public:
    // Keys of the cell lists.
    enum ListKey : int32_t {
        ALL = 0,       // every cell, row-major; owns them
        PAINTED = 1,   // the painted cells, same order
        OPENED = 2,    // the painted cells opened, in opening order
        SELECTED = 3,  // the selection, in line order from its first cell
    };
    enum EffectKind : int32_t { EFFECT_LINE = 0, EFFECT_RANDOM = 1, EFFECT_CELL = 2 };
    static constexpr int32_t kFilterCells = 4;  // the cells at given points

    // Joins the services' bus once, after its clue tracker.
    explicit gcProcess(gcBoardLayout* layout);
    virtual ~gcProcess();
    gcProcess(const gcProcess&) = delete;
    gcProcess& operator=(const gcProcess&) = delete;

    // The level's "gElements" element, read with the layout already loaded. On a fault
    // the puzzle is left empty, the answer is false and loadError says why in one line.
    // A missing "numbers" resource stops the program with the load-error report.
    bool Load(const pugi::xml_node& elements);
    // Deletes the cells with their pending ticks, the undo history and the effects.
    void Clear();
    // Scene enter and leave.
    void LoadResources();
    void ReleaseResources();

    void Update();
    void Draw();

    // Mouse input at the cursor; each answers whether it was taken.
    bool OnMouseDown(GEElement::Type tool);
    bool OnMouseMove(GEElement::Type tool);
    bool OnMouseUp(GEElement::Type tool, bool force);
    bool ResetSelection(bool silent);
    // The scripted forms; force accepts blocked cells.
    bool StartSelectionAt(GEElement::Type tool, const KAV::KS_POINT& point, bool force);
    bool ExtendSelection(GEElement::Type tool, const KAV::KS_POINT& point, bool force);

    // Opened painted cells over painted cells; 0 without painted cells.
    float GetProgress() const;
    // A closed, unblocked, idle painted cell chosen by the engine's random generator,
    // which is stepped only when there is one to choose.
    gcElement* PickHintCell() const;
    // One cell as a move of the fill tool without delay; false off the board.
    bool OpenCell(const KAV::KS_POINT& point);

    // Null off the board.
    gcElement* CellAt(const KAV::KS_POINT& point) const;
    // The cell whose drawn rectangle holds the screen point; null in gaps and outside.
    gcElement* CellAtScreen(int32_t x, int32_t y) const;
    // The existing cells from start along the drag line to its snapped end, blocked
    // ones included.
    std::vector<gcElement*> CellsOnLine(const KAV::KS_POINT& start, const KAV::KS_POINT& end) const;

    // A non-empty name plays that animation once on the cells.
    void BlockAll(bool flag, const std::string& animation);
    void BlockCells(bool flag, const std::vector<KAV::KS_POINT>& points, const std::string& animation);
    void StartEffect(int32_t kind, int32_t filter, const std::vector<KAV::KS_POINT>& points, float time, float delay,
                     float time2, const std::string& animation);
    // The words after the level scene split the command; word 0 names it. Short or
    // unreadable commands and unknown names do nothing.
    void ExecuteCommand(const std::vector<std::string>& words);

    const std::vector<gcElement*>& List(ListKey key) const { return lists.at(key); }
    int32_t Columns() const { return columns_; }
    int32_t Rows() const { return rows_; }

    GEElement::Type tool = GEElement::FILL;
    std::map<int32_t, std::vector<gcElement*>> lists;
    gcClueTracker tracker;
    gcCluePanel leftPanel{gcCluePanel::LEFT};
    gcCluePanel topPanel{gcCluePanel::TOP};
    KAV::KCCommandList history;
    gcBoardLayout* layout;
    KAV::KCBotList effects;
    bool selecting = false;
    std::string loadError;  // empty after a good load

private:
    static void HandleLevelStarted(void* process);
    static void HandleCellOpened(void* process, gcElement* cell);
    static void HandleMoveUndone(void* process, const std::vector<gcElement*>* cells);
    void OnLevelStarted();
    void OnCellOpened(gcElement* cell);
    void OnMoveUndone(const std::vector<gcElement*>* cells);

    bool LoadCluePanels();
    bool LoadCells(const pugi::xml_node& elements);
    void PlaceBonuses();
    bool Fail(const std::string& reason);
    void PostSelection(int id, gcElement* cell, GEElement::Type type);
    void PostPlain(int id);
    void EndEffects();
    std::vector<gcElement*> CellsAt(const std::vector<KAV::KS_POINT>& points) const;
    gcElement* CellUnderCursor() const;

    int32_t columns_ = 0;
    int32_t rows_ = 0;
    bool updatingEffects_ = false;
    bool endEffectsPending_ = false;
};
