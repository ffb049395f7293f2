// Any bytes as a level file: the board layout reads "settings", the puzzle "gElements".
// Must never crash; a load either fails with a one-line reason and no cells, or gives a
// board whose cells are where the hit test and the lines find them.
#include <pugixml.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzCheck.h"
#include "TempResources.h"
#include "engine/objects/MessageBus.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"
#include "game/gameplay/BoardLayout.h"
#include "game/gameplay/GameplayServices.h"
#include "game/gameplay/Process.h"

namespace {

using fuzz::Check;

// A resources folder holding the clue panels' document, and the services pointing at it.
void Prepare() {
    const std::string resources = fuzz::MakeResourcesFolder("level");
    std::ofstream(resources + "numbers.xml")
        << "<numbers><numbersLeft font='f' font_color='FF00FF00' font_cross='FFFF0000' interval='16' "
           "shift_first='10 5'/><numbersUp font='f' font_color='FF00FF00' font_cross='FFFF0000' interval='16' "
           "shift_first='5 10'/></numbers>";
    KAV::gRepository = new KAV::KCRepository();
    if (KAV::gRepository->LoadMain() != 1) std::abort();
    static KAV::KCMessageBus bus;
    RegisterGameplayPayloads();
    GameplayServices().bus = &bus;
    GameplayServices().resources["numbers"] = "numbers.xml";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = (Prepare(), true);
    (void)prepared;
    pugi::xml_document document;
    if (!document.load_buffer(data, size)) return 0;
    const pugi::xml_node root = document.document_element();

    gcBoardLayout layout;
    if (!layout.Load(root.child("settings"))) {
        Check(!layout.loadError.empty());
        return 0;
    }
    gcProcess process(&layout);
    if (!process.Load(root.child("gElements"))) {
        Check(!process.loadError.empty() && process.loadError.find('\n') == std::string::npos);
        for (int key = 0; key < 4; ++key) Check(process.List(gcProcess::ListKey(key)).empty());
        return 0;
    }
    const auto& all = process.List(gcProcess::ALL);
    Check(int64_t(all.size()) == int64_t(layout.columns) * layout.rows);
    Check(!process.List(gcProcess::PAINTED).empty());
    size_t bonuses = 0;
    for (const gcElement* cell : all) {
        Check(process.CellAt(KAV::KS_POINT{cell->column, cell->row}) == cell);
        // A centre hits a cell drawn over it: this one, or an earlier one where a block
        // shift as large as a cell makes them overlap.
        const int32_t x = int32_t(cell->transform.posX), y = int32_t(cell->transform.posY);
        const gcElement* hit = process.CellAtScreen(x, y);
        Check(hit != nullptr && hit->left <= float(x) && float(x) < hit->left + float(hit->cellWidth) &&
              hit->top <= float(y) && float(y) < hit->top + float(hit->cellHeight));
        if (cell->bonus) {
            Check(cell->type == GEElement::FILL);
            ++bonuses;
        }
    }
    Check(bonuses == std::min<size_t>(layout.bonuses, process.List(gcProcess::PAINTED).size()));
    const KAV::KS_POINT corner{layout.columns - 1, layout.rows - 1};
    const size_t line = process.CellsOnLine(KAV::KS_POINT{0, 0}, corner).size();
    Check(line == size_t(std::max(layout.columns, layout.rows)));
    process.ExecuteCommand({"fill", "0 0", "3 0", "1", "0"});
    process.ExecuteCommand({"effect_end"});
    process.ExecuteCommand({"undo"});
    Check(process.GetProgress() == 0.0f);
    return 0;
}
