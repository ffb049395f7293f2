/*
 * Turns text pictures into puzzle cells, and turns cells, opened flags and heard messages back
 * into short strings, so that a test can compare a whole board or a run of messages in one check.
 * Board allocates its cells row by row, and Marked and OpenedMask walk them in that same order
 * through At. Recorder hooks itself to the bus it is given; its handlers append one text per
 * message to heard until Take empties it.
 */
#include "GameplayFixture.h"

#include "engine/objects/MessageIds.h"
#include "engine/runtime/FrameTimer.h"

namespace gameplay_test {

// The first row sets the width. A later row must be at least as long, because picture[r][c] is not
// range checked. An empty picture gives a 0 by 0 board.
Board::Board(const std::vector<std::string>& picture) {
    rows = int(picture.size());
    columns = rows > 0 ? int(picture[0].size()) : 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const char mark = picture[r][c];
            const auto type = mark == '#' ? GEElement::FILL : mark == '.' ? GEElement::CROSS : GEElement::Type(0);
            cells.push_back(new gcElement(type, r, c));
        }
    }
}

// The board owns its cells, so pointers got from At or Marked end with it.
Board::~Board() {
    for (gcElement* cell : cells) delete cell;
}

std::vector<gcElement*> Board::Marked(const std::vector<std::string>& mask) const {
    std::vector<gcElement*> marked;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // at() throws when the mask is smaller than the board.
            if (mask.at(r).at(c) == 'x') marked.push_back(At(c, r));
        }
    }
    return marked;
}

std::vector<std::string> Board::OpenedMask() const {
    std::vector<std::string> mask(rows, std::string(columns, '-'));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (At(c, r)->opened) mask[r][c] = 'x';
        }
    }
    return mask;
}

void Board::Tick(float delta) const {
    KAV::gFrameDelta = delta;
    for (gcElement* cell : cells) KAV::TickBotQueue(cell->bots);
}

std::string Name(const gcElement* cell) {
    if (cell == nullptr) return "-";
    return "(" + std::to_string(cell->column) + "," + std::to_string(cell->row) + ")";
}

std::string Names(const std::vector<gcElement*>& cells) {
    std::string names;
    for (const gcElement* cell : cells) {
        if (!names.empty()) names += ' ';
        names += Name(cell);
    }
    return names;
}

namespace {

void HearCell(int id, void* user, gcElement* cell) {
    static_cast<Recorder*>(user)->heard.push_back(std::to_string(id) + " " + Name(cell));
}

void HearCells(int id, void* user, const std::vector<gcElement*>* cells) {
    static_cast<Recorder*>(user)->heard.push_back(std::to_string(id) + " [" + Names(*cells) + "]");
}

}  // namespace

Recorder::Recorder(KAV::KCMessageBus& bus) {
    using namespace KAV;
    // A handler is not told which message called it, so each lambda passes its own id on. The plus
    // turns it into a plain function pointer.
    AddHandler(MSG_CELL_RIGHT, this, +[](void* user, gcElement* cell) { HearCell(MSG_CELL_RIGHT, user, cell); });
    AddHandler(MSG_CELL_WRONG, this, +[](void* user, gcElement* cell) { HearCell(MSG_CELL_WRONG, user, cell); });
    AddHandler(MSG_MOVE_RIGHT, this,
               +[](void* user, const std::vector<gcElement*>* cells) { HearCells(MSG_MOVE_RIGHT, user, cells); });
    AddHandler(MSG_MOVE_WRONG, this,
               +[](void* user, const std::vector<gcElement*>* cells) { HearCells(MSG_MOVE_WRONG, user, cells); });
    AddHandler(MSG_MOVE_UNDONE, this,
               +[](void* user, const std::vector<gcElement*>* cells) { HearCells(MSG_MOVE_UNDONE, user, cells); });
    bus.AddListener(this);
}

std::vector<std::string> Recorder::Take() {
    std::vector<std::string> taken;
    // The swap leaves heard empty, so the next Take returns only later messages.
    taken.swap(heard);
    return taken;
}

}  // namespace gameplay_test
