// Any bytes as the store's grid file, read by the store window over the shipped catalogue
// with a player holding coins: reading, the cells' resources, one refresh, one drawn frame
// and a click on every cell must never crash; a cell names a catalogue item exactly when
// it is not marked missing, and a missing one neither offers its buy button nor sells.
#include <pugixml.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzCheck.h"
#include "TempResources.h"
#include "engine/data/StoreItems.h"
#include "engine/gui/Button5.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/FrameTimer.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/GamePlayer.h"
#include "game/screens/WindowShop.h"

namespace {

using fuzz::Check;

constexpr int kCoins = 5000;

std::string gResources;
gcGame* gGame = nullptr;
gcPlayer* gPlayer = nullptr;

void Prepare() {
    gResources = fuzz::MakeResourcesFolder("shop");
    gcContext* context = gcConfig::Instance().GetContext();
    std::ifstream shipped(std::string(KAVRO_SOURCE_DIR) + "/assets/Resources/data/share/main/other/store.xml");
    std::stringstream text;
    text << shipped.rdbuf();
    pugi::xml_document catalogue;
    if (!catalogue.load_string(text.str().c_str())) std::abort();
    if (!context->storeItems.LoadXml(catalogue.document_element()) || context->storeItems.Items().empty()) std::abort();
    static gcGame game(*context);
    gGame = &game;
    context->game = gGame;
    gPlayer = new gcPlayer();
    gPlayer->name = L"fuzz";
    if (!context->players.AppendPlayer(gPlayer)) std::abort();
    context->players.currentPlayer = gPlayer;
    std::atexit([] {
        if (gcContext* shared = gcConfig::Instance().GetContext()) shared->game = nullptr;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = (Prepare(), true);
    (void)prepared;
    {
        std::ofstream out(gResources + "grid.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    delete KAV::gRepository;
    KAV::gRepository = new KAV::KCRepository();
    if (KAV::gRepository->LoadMain() != 1) std::abort();
    // A grid the repository cannot read stops the program with the load report, as it
    // should: only readable ones go on.
    pugi::xml_document* document = KAV::GetXmlResource("grid.xml");
    if (document == nullptr) return 0;
    KAV::ReleaseXml(document);

    KAV::gFrameDelta = 1.0f / 60.0f;
    gPlayer->statistic.Set("money", kCoins);
    gPlayer->items.clear();
    pugi::xml_document window;
    window.load_string("<window><gPages file='grid.xml'/></window>");
    {
        gcWindow_Shop shop;
        shop.LoadCustom(window.document_element());
        shop.Load();
        shop.UpdateView();
        shop.Draw();
        for (KAV::KCPagesItem* item : shop.pages->items) {
            auto* cell = dynamic_cast<gcPagesItem_Shop*>(item);
            Check(cell != nullptr);
            Check(cell->known == (gGame->FindStoreItem(cell->type) != nullptr));
            Check(cell->known == (cell->state != gcPagesItem_Shop::MISSING));
            if (cell->known || cell->gui == nullptr) continue;
            if (KAV::KC_GUI_OBJECT* buy = cell->gui->root->FindChildById(1)) {
                Check(!buy->visible);
                if (auto* button = dynamic_cast<KAV::KC_GUI_BUTTON5*>(buy)) Check(button->state == KAV::BS_DISABLED);
            }
            shop.OnItemClicked(cell);
            Check(gPlayer->statistic.GetInt("money") == kCoins);
        }
        shop.ReleaseNow();
    }
    return 0;
}
