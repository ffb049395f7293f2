// Any bytes as the level's effects resource, loaded by the level scene: the named
// animations, the selection font, the timings, the hint flight and the bonus coin. Loading,
// the resources in and out, a hint flown and landed, a bonus coin and a reset must never
// crash, and the values the flights read stay usable numbers.
#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzCheck.h"
#include "TempResources.h"
#include "engine/objects/MessageBus.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/FrameTimer.h"
#include "game/app/GamePlayer.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/GameplayServices.h"

namespace {

using fuzz::Check;

// Plays a short 3 x 1 level with each input as its effects document: a hint, bonus coins, the
// level's end, a restart and the closing. Prepare makes the bus, player, services and the other,
// working documents once, while the repository and scene are rebuilt for each input. An unreadable
// document ends the input early; a readable one must load and give a finite hint speed before the
// level starts.
const char* const kLevel =
    "<level><settings elSize='30 30' grid='3 1' block='0 0' shiftBlock='0 0' position='512 384' bonuses='1'>"
    "<block TEXTURE='b'/><selection_yes TEXTURE='y'/><selection_no TEXTURE='n'/></settings>"
    "<gElements><e type='100'/><e type='100'/><e type='101'/></gElements></level>";
const char* const kNumbers =
    "<numbers><numbersLeft font='f' font_color='FF00FF00' font_cross='FFFF0000' interval='16' shift_first='10 5'/>"
    "<numbersUp font='f' font_color='FF00FF00' font_cross='FFFF0000' interval='16' shift_first='5 10'/></numbers>";
const char* const kAmbient =
    "<ambient><border ul='c.png' up='c.png' ur='c.png' lt='c.png' rt='c.png' dl='c.png' dn='c.png' dr='c.png'/>"
    "<left_ear size='20'><background TEXTURE='c.png'/><stick TEXTURE='c.png'/><stickBlock TEXTURE='c.png'/>"
    "</left_ear><up_ear size='20'><background TEXTURE='c.png'/><stick TEXTURE='c.png'/>"
    "<stickBlock TEXTURE='c.png'/></up_ear><highlight vertical='c.png' horisontal='c.png' shift='1 1'/>"
    "<error_panel pos='20 100' grid='3 2' interval='4 6' ping='0.1'><sprite TEXTURE='c.png'><ANIMATION/>"
    "</sprite><sprite_lock TEXTURE='c.png'><ANIMATION/></sprite_lock></error_panel>"
    "<sunime fntName='f' fntColor='FF00FFFF' fntHotSpot='HS_MID' pos='100 700'/></ambient>";

std::string gResources;
gcPlayer* gPlayer = nullptr;

// Truncates, so a short input leaves no tail of a longer one before it, and closes the file on
// return, ahead of the repository's loading.
void Write(const std::string& name, const std::string& bytes) {
    std::ofstream out(gResources + name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void Prepare() {
    gResources = fuzz::MakeResourcesFolder("effects");
    static KAV::KCMessageBus bus;
    static gcPlayer player;
    gPlayer = &player;
    player.items["error"] = 3;
    player.items["hint_start"] = 2;
    gcGameplayServices& services = GameplayServices();
    services.bus = &bus;
    services.currentPlayer = [] { return gPlayer; };
    for (const char* key : {"settings", "numbers", "ambient", "effects"}) services.resources[key] = std::string(key) + ".xml";
    Write("settings.xml", "<settings sunime_one='1' sunime_bonus='10' max_hints='4'/>");
    Write("numbers.xml", kNumbers);
    Write("ambient.xml", kAmbient);
    Write("level.xml", kLevel);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = (Prepare(), true);
    (void)prepared;
    Write("effects.xml", std::string(reinterpret_cast<const char*>(data), size));
    delete KAV::gRepository;
    // A new repository for each input, so that no document held for the previous one is used
    // again.
    KAV::gRepository = new KAV::KCRepository();
    if (KAV::gRepository->LoadMain() != 1) std::abort();
    // A document the repository cannot read stops the program with the load report, as it
    // should: only readable ones go on.
    pugi::xml_document* document = KAV::GetXmlResource("effects.xml");
    if (document == nullptr) return 0;
    KAV::ReleaseXml(document);

    KAV::gFrameDelta = 1.0f / 60.0f;
    // A static flag outlives the scene, so it is reset here; otherwise one input's result would
    // depend on the input before it.
    gcGameplay::flightStartTaken = false;
    {
        // The inner scope destroys the scene before the next input deletes the repository.
        gcGameplay scene;
        scene.LoadSettings();
        Check(scene.LoadEffects());
        Check(std::isfinite(scene.hintSpeed));
        // Read only to exercise the conversion of whatever text the input holds; any value is
        // accepted.
        const float endTime = scene.layout.effects.GetFloat("end_level_time");
        (void)endTime;
        // A level that does not start just skips the rest and is not a finding.
        if (scene.StartLevel("level.xml")) {
            scene.Enter();
            gcGameplay::UseHint(&scene);
            // At most 240 frames of 1/60 s, or 4 seconds, because a speed taken from the input may
            // be too slow for the hint to land.
            for (int i = 0; i < 240 && scene.hintFlight != nullptr; ++i) scene.Update();
            // A hint still flying after that must be keeping the input locked.
            Check(scene.hintFlight == nullptr || scene.IsInputLocked());
            // Coins are started directly for each painted cell, without commands or clicks having
            // to earn them.
            for (gcElement* cell : scene.process.List(gcProcess::PAINTED)) scene.StartBonusEffect(cell);
            // Half a second of frames, drawn as well as updated, while the coins' effects may
            // still be running.
            for (int i = 0; i < 30; ++i) {
                scene.Update();
                scene.Draw();
            }
            scene.EndLevel(true);
            for (int i = 0; i < 30; ++i) scene.Update();
            // A hint asked for after the level has ended must not crash, and whatever effects it
            // or the coins left must be cleared by the restart.
            gcGameplay::UseHint(&scene);
            scene.Restart();
            Check(scene.effects.empty() && scene.bonusEffects.empty());
            scene.CloseLevel();
            scene.Leave();
        }
    }
    return 0;
}
