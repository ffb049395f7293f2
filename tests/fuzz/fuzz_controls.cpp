// Any bytes as the in-level controls' resources: the first byte picks which of the five
// documents they replace (or all five), the rest is the document; the others are small
// working ones. Loading, resources in and out, hint counts, commands, input and updates
// must never crash, and the set's answers keep to what it promises.
#include <pugixml.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzCheck.h"
#include "TempResources.h"
#include "engine/objects/MessageBus.h"
#include "engine/objects/MessageIds.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/TextConvert.h"
#include "game/gameplay/ControlButtonHint.h"
#include "game/gameplay/ControlCheckMode.h"
#include "game/gameplay/ControlSet.h"
#include "game/gameplay/GameplayServices.h"

namespace {

using fuzz::Check;

const char* const kKeys[] = {"check_mode", "hint_button", "pause_button", "store_button", "reset_selection"};
const char* const kWorking[] = {
    "<c><CHECKBOX_IOS ID='0' TX_PANEL='t' TX_BTN='k'><POSITION>100 100</POSITION></CHECKBOX_IOS></c>",
    "<h speed='0.1'><hint TEXTURE='a'><ANIMATION/></hint><button_sprite TEXTURE='b' rows='2'/></h>",
    "<p><BUTTON5 ID='1' TEXTURE='p'/></p>",
    "<s speed='0.1'><BUTTON5 ID='1' TEXTURE='s'/></s>",
    "<r time='0.1' begin_color='255 1 2 3'><sprite TEXTURE='r'><ANIMATION/></sprite></r>",
};

std::string gResources;

void Prepare() {
    gResources = fuzz::MakeResourcesFolder("controls");
    static KAV::KCMessageBus bus;
    GameplayServices().bus = &bus;
    for (const char* key : kKeys) GameplayServices().resources[key] = std::string(key) + ".xml";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = (Prepare(), true);
    (void)prepared;
    if (size < 1) return 0;
    const int chosen = data[0] % 6;  // 5: all five
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    for (int i = 0; i < 5; ++i) {
        std::ofstream out(gResources + kKeys[i] + ".xml", std::ios::binary | std::ios::trunc);
        if (chosen == 5 || chosen == i)
            out << bytes;
        else
            out << kWorking[i];
    }
    delete KAV::gRepository;
    KAV::gRepository = new KAV::KCRepository();
    if (KAV::gRepository->LoadMain() != 1) std::abort();
    // A document the repository cannot read stops the program with the load report, as it
    // should: only readable ones go on.
    for (const char* key : kKeys) {
        pugi::xml_document* document = KAV::GetXmlResource(std::string(key) + ".xml");
        if (document == nullptr) return 0;
        KAV::ReleaseXml(document);
    }

    KAV::gFrameDelta = 1.0f / 60.0f;
    {
        gcControlSet set(nullptr, nullptr);
        const bool loaded = set.LoadAll();
        set.LoadResourcesAll();
        GameplayServices().bus->Post(KAV::MSG_LEVEL_STARTED);
        for (const auto& [key, control] : set.controls) Check(!control->blocked);
        if (set.CheckMode()->checkBox == nullptr) Check(set.IsFillMode());
        for (int count : {0, 1, 7, 12, -3}) {
            set.SetHintCount(count);
            const int frame = set.Hint()->FrameFor(count);
            Check(frame >= 0 && frame < gcControl_ButtonHint::kCounterColumns * set.Hint()->rows);
            for (int i = 0; i < 3; ++i) set.UpdateAll();
        }
        for (const char* command : {"is_block::true", "is_block::false", "check_mode::tool::false",
                                    "reset_selection::focus::true", "reset_selection::reset", "hint::visible::0",
                                    "store::is_block::1"})
            set.CommandAll(KAV::SplitStringBy(command, "::"));
        for (int button : {1, 2, 4}) {
            set.MouseMoveAll();
            const int down = set.MouseDownAll(button);
            const int up = set.ButtonUpAll(button);
            Check((down == 0 || down == gcControl_Base::kHandled) && (up == 0 || up == gcControl_Base::kHandled));
        }
        for (int i = 0; i < 30; ++i) set.UpdateAll();
        set.ReleaseResourcesAll();
        set.LoadResourcesAll();
        set.ReleaseResourcesAll();
        (void)loaded;
    }
    return 0;
}
