#pragma once
// Shared pieces of the gameplay tests: boards drawn as text pictures, a real bus set in
// the services record, and a listener that writes down what it hears.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/objects/MessageBus.h"
#include "game/gameplay/Element.h"
#include "game/gameplay/GameplayServices.h"
#include "support/FrameDeltaTest.h"

namespace gameplay_test {

// '#' painted, '.' empty, any other character a cell of type 0. Cells in row-major
// order, as the puzzle keeps them.
class Board {
public:
    explicit Board(const std::vector<std::string>& picture);
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    gcElement* At(int column, int row) const { return cells[column + row * columns]; }
    // The cells marked 'x' in the mask (same size as the picture), row-major.
    std::vector<gcElement*> Marked(const std::vector<std::string>& mask) const;
    // Every cell's opened flag, as a mask: 'x' opened, '-' closed.
    std::vector<std::string> OpenedMask() const;
    // One update of every cell's pending bots at the frame delta.
    void Tick(float delta) const;

    int columns = 0;
    int rows = 0;
    std::vector<gcElement*> cells;
};

// "(column,row)" of a cell, "-" for null.
std::string Name(const gcElement* cell);
// The names joined by blanks.
std::string Names(const std::vector<gcElement*>& cells);

// Writes "<id> <cell>" for the cell messages and "<id> [<cells>]" for the move messages,
// in the order heard.
class Recorder : public KAV::gListener {
public:
    explicit Recorder(KAV::KCMessageBus& bus);

    std::vector<std::string> Take();
    std::vector<std::string> heard;
};

// A fresh bus in the services record for each test, and the frame delta put back.
class GameplayTest : public FrameDeltaTest {
protected:
    GameplayTest() : scope_(gcGameplayServices{&bus}) { RegisterGameplayPayloads(); }

    KAV::KCMessageBus bus;

private:
    gcGameplayServicesScope scope_;
};

}  // namespace gameplay_test
