// Any bytes as a gameplay command text on a started level: the level scene's interpreter
// and every part it hands words to (the puzzle, the surroundings, the controls). Must
// never crash; the counters stay sound and a running level keeps exactly its cells.
#include <pugixml.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzCheck.h"
#include "TempResources.h"
#include "engine/objects/MessageBus.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/FrameTimer.h"
#include "game/app/GamePlayer.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/GameplayServices.h"

namespace {

using fuzz::Check;

// Runs each input as command text against one level scene that lives as long as the process. The
// folder, repository, bus, player and services are set up once, on the first input, so whatever a
// command changes carries over to later inputs. After the command come three frames, each followed
// by a bus flush, and only then are the counters and cells checked. When an earlier input has
// ended the level, the next one starts it again before its own text runs.
const char* const kLevel = "level.xml";

// The temporary stream closes at the end of the statement, so the text is complete on disk when
// the call returns.
void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A resources folder with a 5 x 3 level and the scene's documents, and the services.
void Prepare() {
    // Has to come first: it enters the new folder and restarts the file layer, and the paths below
    // are built on its result.
    const std::string resources = fuzz::MakeResourcesFolder("commands");
    Write(resources + "numbers.xml",
          "<numbers><numbersLeft font='f' font_color='FF00FF00' font_cross='FFFF0000' interval='16' "
          "shift_first='10 5'/><numbersUp font='f' font_color='FF00FF00' font_cross='FFFF0000' interval='16' "
          "shift_first='5 10'/></numbers>");
    Write(resources + "ambient.xml",
          "<ambient><border ul='c.png' up='c.png' ur='c.png' lt='c.png' rt='c.png' dl='c.png' dn='c.png' dr='c.png'/>"
          "<left_ear size='20'><background TEXTURE='c.png'/><stick TEXTURE='c.png'/><stickBlock TEXTURE='c.png'/>"
          "</left_ear><up_ear size='20'><background TEXTURE='c.png'/><stick TEXTURE='c.png'/>"
          "<stickBlock TEXTURE='c.png'/></up_ear><highlight vertical='c.png' horisontal='c.png' shift='1 1'/>"
          "<error_panel pos='20 100' grid='3 2' interval='4 6' ping='0.1'><sprite TEXTURE='c.png'><ANIMATION/>"
          "</sprite><sprite_lock TEXTURE='c.png'><ANIMATION/></sprite_lock></error_panel>"
          "<sunime fntName='f' fntColor='FF00FFFF' fntHotSpot='HS_MID' pos='100 700'/></ambient>");
    Write(resources + "settings.xml", "<settings sunime_one='1' sunime_bonus='10' max_hints='3'/>");
    std::string level =
        "<level><settings elSize='30 30' grid='5 3' block='5 5' shiftBlock='0 0' position='512 384' bonuses='1'>"
        "<block/><selection_yes/><selection_no/></settings><gElements>";
    // '#' becomes type 100 and '.' type 101, row by row. Three rows of five make 15 cells, which
    // must agree with grid='5 3' above and the count checked after each command.
    for (const char* row : {"##.#.", ".###.", "#...#"})
        for (const char* c = row; *c != 0; ++c) level += *c == '#' ? "<e type='100'/>" : "<e type='101'/>";
    Write(resources + kLevel, level + "</gElements></level>");
    KAV::gRepository = new KAV::KCRepository();
    if (KAV::gRepository->LoadMain() != 1) std::abort();

    // Static because the services keep using the bus and the player after this function returns.
    static KAV::KCMessageBus bus;
    static gcPlayer player;
    player.items["error"] = 3;
    player.items["hint_start"] = 1;
    gcGameplayServices& services = GameplayServices();
    services.bus = &bus;
    services.resources = {{"numbers", "numbers.xml"}, {"ambient", "ambient.xml"}, {"settings", "settings.xml"}};
    services.currentPlayer = [] { return &player; };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The comma expression runs Prepare once, and its place above the scene guarantees that the
    // services are filled before the scene is built and loads its settings.
    static const bool prepared = (Prepare(), true);
    (void)prepared;
    static gcGameplay scene;
    static const bool loaded = scene.LoadSettings();
    (void)loaded;
    if (!scene.IsRunning()) Check(scene.StartLevel(kLevel));

    const std::string text(reinterpret_cast<const char*>(data), size);
    scene.ExecuteCommandString(text);
    KAV::gFrameDelta = 1.0f / 60.0f;
    for (int frame = 0; frame < 3; ++frame) {
        scene.Update();
        GameplayServices().bus->Flush();
    }
    const gcLevelResult& result = scene.Result();
    // A NaN time fails here too, since its comparison is false.
    Check(result.errors >= 0 && result.money >= 0 && result.hints >= 0 && result.time >= 0.0f);
    // The counter lags by the bonus coins still flying to it.
    Check(scene.ambient.money == result.money - scene.coinsInFlight);
    if (scene.IsRunning()) {
        // No command may add or remove cells while the level runs: 5 x 3 = 15.
        Check(scene.process.List(gcProcess::ALL).size() == 15u);
        const float progress = scene.Progress();
        Check(progress >= 0.0f && progress <= 1.0f);
    } else {
        // A level that has ended must have dropped both its cells and its name.
        Check(scene.process.List(gcProcess::ALL).empty() && scene.LevelName().empty());
    }
    return 0;
}
