/*
 * Brings the game up from its XML settings and takes it down again. Load runs in a fixed order,
 * because each step reads what the one before it left: the base settings name the edition, the
 * edition gives the platform, the platform decides whether the system language counts, and the
 * user file has its say on fullscreen before the screen mode is set. The settings maps carry these
 * results between the methods. Shutdown releases in the opposite spirit, users before the things
 * they use, and leaves a fresh context so that Load can run again.
 */
#include "game/app/Config.h"

#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <sys/stat.h>

#include "engine/platform/Folders.h"
#include "engine/render/NinePatch.h"
#include "engine/render/Render.h"
#include "engine/render/Sprite.h"
#include "engine/resources/AtomicSave.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/AppWindow.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/FatalLoadError.h"
#include "engine/runtime/Records.h"
#include "engine/runtime/Transform.h"
#include "game/app/Game.h"

using namespace KAV;

namespace {

const char* const kEditionsFile = "data/share/main/other editions.xml";
const char* const kUserFileName = "game.xml";
// Used for both sound groups only when there is neither a game nor a current player to ask.
const float kDefaultVolume = 0.8f;

struct TextWriter : pugi::xml_writer {
    // pugixml may hand over a document in several pieces, so each call appends instead of
    // replacing the text.
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

// A folder level of the save folder made from a setting: one plain name.
bool UsableFolderName(const std::string& name) {
    // An empty name, "." or ".." would drop a level or point at another folder, and a "/" would
    // add a level of its own.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// "1"/"true" on, "0"/"false" off; anything else is no switch and reads off.
bool ReadSwitch(const std::string& text) { return text == "1" || text == "true"; }

void DrawAt(G_SPRITE& sprite, int hotSpot, float x, float y) {
    sprite.SetHotSpotCode(hotSpot);
    DrawQuadAt(sprite, x, y, 0.0f, 1.0f);
}

// The sprite `width` x `height` with its texture repeated across it.
void SizeRepeating(G_SPRITE& sprite, float width, float height) {
    sprite.SetSize(width, height);
    sprite.SetHotSpotCode(sprite.hotSpot);
    sprite.SetPixelUV();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Context

gcContext::gcContext() : windows(&strings) {
    sounds.SetPlaylistService(false);
    sounds.SetInterval(1.0f);
    // The bus is declared after the trophies and is therefore destroyed before them, so nothing
    // may be posted through this pointer while the members are being torn down.
    trophies.bus = &bus;
}

gcContext::~gcContext() {
    // Deleted in the body, before any member is destroyed, so the game's own destructor can still
    // reach the services of this context.
    delete game;
    game = nullptr;
}

// ---------------------------------------------------------------------------------------
// Life cycle

gcConfig& gcConfig::Instance() {
    static gcConfig config;
    return config;
}

gcConfig::gcConfig() : context_(new gcContext) { HookWindowSound(); }

gcConfig::~gcConfig() {
    // Static teardown after a normal end finds the context emptied by Shutdown. An exit()
    // from inside a library (Xlib's, when the display connection is lost) comes here with
    // the screens still up, and their teardown reaches objects that static teardown has
    // already destroyed (the bot list): the process is ending, the system takes them back.
    if (!context_->windows.windows.empty()) return;
    delete earTile;
    delete earLine;
    delete context_;
}

// The hook lives in the context, so it has to be set again for every new one. It carries the
// configuration and not the context: PlayWindowSound then asks for the current context at the
// moment a sound is played.
void gcConfig::HookWindowSound() {
    context_->windows.sound.user = reinterpret_cast<uintptr_t>(this);
    context_->windows.sound.function = [](uintptr_t user, const std::string& soundName) {
        PlayWindowSound(reinterpret_cast<gcConfig*>(user), soundName);
    };
}

bool gcConfig::Load() {
    // Cleared before anything is loaded, so that a Shutdown after a Load that stopped halfway
    // still releases what was made.
    released_ = false;
    if (gApplication) gApplication->keepAspect = 1;
    if (gRepository) {
        gRepository->LoadMain();
        gRepository->LoadGroup("data");
    }
    MountDataFolders();

    pugi::xml_document* settings = GetXmlResource("game.xml");
    if (settings == nullptr) FatalLoadError("game.xml");
    gameSettings.LoadXml(settings->document_element());
    ReleaseXml(settings);

    // Must come before the language choice below, since PlatformCode reads the edition settings.
    if (!LoadEdition()) return false;
    if (PlatformCode() != 0) {
        // Only a language the game has replaces the one of the settings.
        const std::string system = GetSystemLocale();
        if (HasLanguageFolder(system)) gameSettings.Set("lang", system);
    }

    KCLocalization& localization = context_->localization;
    localization.Unload();
    localization.basePath = "data/";
    localization.archivePassword.clear();
    // Both languages get the same value, so the language settled above is also the one fallen back
    // on.
    localization.currentLanguage = gameSettings.GetString("lang");
    localization.defaultLanguage = gameSettings.GetString("lang");
    const pugi::xml_document* strings = localization.SetLanguage("");
    if (strings == nullptr) FatalLoadError("strings.xml");
    context_->strings.LoadWorkbook(strings);

    if (!LoadEarSprites()) {
        std::fprintf(stderr, "[settings] data data.xml with the side bars is missing\n");
        return false;
    }
    // After "game.xml", so the user's fullscreen choice replaces the shipped one, and before
    // ApplyFullscreen, which acts on the result.
    LoadUserGameXml();
    ApplyFullscreen();
    // A game that already exists is kept when Load runs again without a Shutdown in between.
    if (context_->game == nullptr) context_->game = new gcGame(*context_);
    return true;
}

bool gcConfig::HasLanguageFolder(const std::string& language) const {
    // The name becomes part of a path, so only a single level is accepted: "fr" is looked up as
    // "data/fr" below the resources folder, while "fr/x" is refused before the disk is touched.
    if (language.empty() || !KCFileSystem::StaysInside(language) || language.find('/') != std::string::npos) {
        return false;
    }
    struct stat info;
    const std::string path = KCFileSystem::Get()->resourcesPath + "data/" + language;
    return ::stat(path.c_str(), &info) == 0;
}

bool gcConfig::LoadEdition() {
    pugi::xml_document* editions = GetXmlResource(kEditionsFile);
    if (editions == nullptr) FatalLoadError(kEditionsFile);
    // A reference into the game settings; it stays good because the loop below writes to the
    // edition settings only.
    const std::string& edition = gameSettings.GetString("edition");
    bool matched = false;
    for (pugi::xml_node entry = editions->document_element().first_child(); entry; entry = entry.next_sibling()) {
        if (entry.type() != pugi::node_element) continue;
        KCPropertyMap settings;
        settings.LoadXml(entry);
        // Each entry is laid over those before it, so a later value wins and a key it lacks is
        // inherited. With entries A, B, C and edition B, the result is A overlaid by B, and C is
        // never read.
        for (const auto& [key, property] : settings) editionSettings.Set(key, property);
        if (editionSettings.GetString("type") == edition) {
            matched = true;
            break;
        }
    }
    ReleaseXml(editions);

    // Loaded even when no entry matched, from the settings merged so far, so a missing gameplay
    // resource is fatal before the mismatch is reported.
    pugi::xml_document* gameplay = GetXmlResource(editionSettings.GetString("gameplay"));
    if (gameplay == nullptr) FatalLoadError("edition.gameplay");
    gameplaySettings.LoadXml(gameplay->document_element());
    ReleaseXml(gameplay);

    if (!matched) std::fprintf(stderr, "[settings] no edition \"%s\" in %s\n", edition.c_str(), kEditionsFile);
    return matched;
}

// ---------------------------------------------------------------------------------------
// Data folders

void gcConfig::CollectDataFolders(const std::string& path) {
    std::vector<std::string> level;
    KCFileSystem::ListFolder(path, level, 0, "*");
    KCFileSystem::ListFolder(path, level, 1, "*");
    for (std::string& name : level) {
        name = path + "/" + name;
        // The call adds everything below this name to dataFolders before the present level is
        // added at the end. For a folder "a" holding "b", "data/share/a/b" therefore comes before
        // "data/share/a".
        CollectDataFolders(name);
    }
    dataFolders.insert(dataFolders.end(), level.begin(), level.end());
}

void gcConfig::MountDataFolders() {
    // The list is built once and reused, so unmounting names the same groups that were mounted,
    // even if the disk has changed meanwhile.
    if (dataFolders.empty()) CollectDataFolders("data/share");
    if (gRepository == nullptr) return;
    for (const std::string& name : dataFolders) {
        if (!name.empty()) gRepository->LoadGroup(name);
    }
}

void gcConfig::UnmountDataFolders() {
    if (gRepository == nullptr) return;
    for (const std::string& name : dataFolders) {
        if (!name.empty()) gRepository->UnloadGroup(name);
    }
}

// ---------------------------------------------------------------------------------------
// Side bars

bool gcConfig::LoadEarSprites() {
    pugi::xml_document* data = GetXmlResource("data data.xml");
    if (data == nullptr) return false;
    const pugi::xml_node ear = data->document_element().child("ear");
    // Loading again replaces the sprites; the old ones are deleted only after the resource is
    // known to exist, so a failed load leaves them in place.
    delete earTile;
    delete earLine;
    earTile = new G_SPRITE(ear.child("ear_tile"));
    earLine = new G_SPRITE(ear.child("ear_line"));
    for (G_SPRITE* sprite : {earTile, earLine}) {
        // The bars are sized larger than their texture, and only wrapped addressing makes the
        // texture repeat there.
        SetTextureAddressing(*sprite, KSRenderState::AddressWrapBoth);
        sprite->AcquireTexture();
    }
    ReleaseXml(data);
    return true;
}

void gcConfig::ApplyFullscreen() {
    const int w = gDesktopWidth;
    const int h = gDesktopHeight;
    // One short side is enough: a 1280 x 720 desktop goes fullscreen because 720 is below 768. The
    // setting itself is changed, so a later save writes it too.
    if (w < 1024 || h < 768) gameSettings.Set("fullscreen", true);
    SetScreenMode(gameSettings.GetBool("fullscreen"));
    gScreenWidth = gApplication ? gApplication->width : 1024;
    gScreenHeight = gApplication ? gApplication->height : 768;
    wide = false;
    tall = false;
    if (h == 0) return;
    // Compares how far each side exceeds the 1024 x 768 picture. For 1920 x 1080 that is 1.41 in
    // height against 1.88 in width, so bars go left and right; for 1280 x 1024 it is 1.33 against
    // 1.25, so they go above and below. An exact 4:3 desktop counts as wide.
    if (double(h) / 768.0 > double(w) / 1024.0) {
        tall = true;
    } else {
        wide = true;
    }
}

// Only records the choice; the screen mode changes when ApplyFullscreen next runs.
void gcConfig::SetFullscreen(bool on) { gameSettings.Set("fullscreen", on); }

void gcConfig::UpdateDisplayMode() {
    // In a window there is no spare area to cover, while a touch platform gets its bars whatever
    // the setting says.
    if (!gameSettings.GetBool("fullscreen") && !IsTouchPlatform()) return;
    if (earTile == nullptr || earLine == nullptr) return;
    const int w = gDesktopWidth;
    const int h = gDesktopHeight;
    if (wide && h != 0) {
        // Width of one bar in picture units, where the height is 768. For 1920 x 1080 the full
        // width is 1365, which leaves 341 beside the picture and 170 for each side; the tile is
        // then made 510 wide.
        const int t = (int(double(w) / double(h) * 768.0) - 1024) / 2;
        SizeRepeating(*earTile, float(3 * t), 768.0f);
        SizeRepeating(*earLine, float(earLine->texture ? earLine->texture->width : 0), 768.0f);
        DrawAt(*earTile, HS_UL, 1024.0f, 0.0f);
        DrawAt(*earTile, HS_UR, 0.0f, 0.0f);
        DrawAt(*earLine, HS_UL, 1024.0f, 0.0f);
        DrawAt(*earLine, HS_UR, 0.0f, 0.0f);
    } else if (tall) {
        SizeRepeating(*earTile, 1024.0f, float((h - 768) / 2));
        SizeRepeating(*earLine, float(w), float(earLine->texture ? earLine->texture->height : 0));
        DrawAt(*earTile, HS_UL, 0.0f, 768.0f);
        DrawAt(*earTile, HS_DL, 0.0f, 0.0f);
        DrawAt(*earLine, HS_UL, 0.0f, 768.0f);
        DrawAt(*earLine, HS_DL, 0.0f, 0.0f);
    }
}

// ---------------------------------------------------------------------------------------
// User settings

std::string gcConfig::GetSaveFolder() const {
    for (const char* key : {"company", "product"}) {
        if (!UsableFolderName(gameSettings.GetString(key))) {
            // The flag is mutable because this const method may be asked many times, and the
            // refusal should be printed once.
            if (!saveFolderRefused_) {
                std::fprintf(stderr, "[settings] the setting \"%s\" (\"%s\") is no folder name; nothing is saved\n",
                             key, gameSettings.GetString(key).c_str());
                saveFolderRefused_ = true;
            }
            return std::string();
        }
    }
    return platform::UserDataFolder() + "/" + gameSettings.GetString("company") + "/" +
           gameSettings.GetString("product") + "/";
}

bool gcConfig::LoadUserGameXml() {
    const std::string folder = GetSaveFolder();
    if (folder.empty()) return false;
    const std::string path = folder + kUserFileName;
    std::string bytes;
    std::string reason;
    const SavedFileRead read = ReadSavedFile(path, bytes, reason);
    // With no user file, the fullscreen value from "game.xml" stays as it is.
    if (read == SavedFileRead::Missing) return false;
    // From here on a user file exists. Off is set first, so a file that cannot be read or parsed
    // means windowed and not the shipped value.
    gameSettings.Set("fullscreen", false);
    if (read == SavedFileRead::Failed) {
        // A filled refusal makes SaveGameXml give up with this text. It is not cleared again, so
        // saving stays off for as long as this configuration lives.
        userFileRefusal_ = "the settings file " + path + " could not be read (" + reason + "), so it is not overwritten";
        std::fprintf(stderr, "[settings] %s\n", userFileRefusal_.c_str());
        return true;
    }
    pugi::xml_document document;
    if (read == SavedFileRead::Read) {
        const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size());
        if (!parsed) {
            reason = std::string("it does not parse: ") + parsed.description();
        } else if (std::strcmp(document.document_element().name(), "game") != 0) {
            reason = "its root is not \"game\"";
        }
    }
    if (!reason.empty()) {
        // Never overwritten: what is in it stays the user's.
        std::string why;
        const std::string kept = KeepAside(path, &why);
        // An empty name means the file could not be moved and still stands in the way, so saving
        // is blocked. Once it has been moved, the path is free and the next save may write there.
        if (kept.empty()) {
            userFileRefusal_ = "the damaged settings file " + path + " (" + reason + ") could not be moved aside (" +
                               why + "), so it is not overwritten";
            std::fprintf(stderr, "[settings] %s\n", userFileRefusal_.c_str());
        } else {
            std::fprintf(stderr, "[settings] the settings file %s could not be read (%s); it is kept as %s\n",
                         path.c_str(), reason.c_str(), kept.c_str());
        }
        return true;
    }
    KCPropertyMap user;
    user.LoadXml(document.document_element());
    // A file without the entry reads as off, like any text that is no switch.
    gameSettings.Set("fullscreen", ReadSwitch(user.GetString("fullscreen")));
    return true;
}

std::string gcConfig::SaveGameXml() {
    const std::string folder = GetSaveFolder();
    const std::string path = folder + kUserFileName;
    std::string reason;
    // The checks run from cheapest to last resort, and no folder is created while saving is
    // refused for another reason.
    if (folder.empty()) {
        reason = "the setting \"company\" or \"product\" is no folder name";
    } else if (!userFileRefusal_.empty()) {
        reason = userFileRefusal_;
    } else if (!KCFileSystem::CreateDirectories(folder)) {
        reason = "the save folder " + folder + " cannot be made";
    } else {
        pugi::xml_document document;
        // The whole game settings map is written, although loading takes only fullscreen back from
        // it.
        gameSettings.SaveXml(document.append_child("game"));
        TextWriter writer;
        document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
        // The text is complete in memory before the file is touched, so it is handed over in a
        // single call.
        reason = SaveFileAtomically(path, writer.text.data(), writer.text.size());
    }
    if (!reason.empty()) std::fprintf(stderr, "[settings] %s not saved: %s\n", path.c_str(), reason.c_str());
    return reason;
}

// ---------------------------------------------------------------------------------------
// Audio

void gcConfig::MuteAudio() {
    for (const char* name : {"music", "sounds"}) {
        // Only the groups are silenced; the volumes stored in the player are left alone, and
        // RestoreAudioVolumes reads them back from there.
        if (KCSoundGroup* group = context_->sounds.FindGroup(name)) group->SetVolume(0.0f);
    }
}

void gcConfig::RestoreAudioVolumes() { RestoreAudioVolumes(*context_); }

void gcConfig::RestoreAudioVolumes(gcContext& context) {
    // With no player yet the game plays at the new-player template's volumes: those come back.
    const KCPlayer* player = context.game != nullptr ? &context.game->VolumePlayer() : context.players.currentPlayer;
    if (KCSoundGroup* music = context.sounds.FindGroup("music")) {
        music->SetVolume(player ? player->musicVolume : kDefaultVolume);
    }
    if (KCSoundGroup* sounds = context.sounds.FindGroup("sounds")) {
        sounds->SetVolume(player ? player->soundVolume : kDefaultVolume);
    }
}

// ---------------------------------------------------------------------------------------
// Platform

bool gcConfig::IsTouchPlatform() const {
    const int code = PlatformCode();
    return code == 2 || code == 3;
}

int gcConfig::PlatformCode() const { return PlatformFromName(editionSettings.GetString("platform")); }

// ---------------------------------------------------------------------------------------
// Shutdown

void gcConfig::Shutdown() {
    // Done on every call, outside the guard below; the pointers are nulled so that a repeat, or
    // the destructor, deletes nothing twice.
    delete earLine;
    earLine = nullptr;
    delete earTile;
    earTile = nullptr;
    if (released_) return;
    released_ = true;
    // The game goes first, while windows, packs and strings are all still there for it. It is only
    // shut down here; the object itself is deleted with the context further down.
    if (context_->game) context_->game->Shutdown();
    context_->windows.DeleteAll();
    context_->packs.UnloadAll();
    context_->localization.Unload();
    // Collected while the groups are still mounted, then once more after they are unloaded, for
    // what that has let go.
    CollectUnusedResources();
    UnmountDataFolders();
    if (gRepository) {
        gRepository->UnloadGroup("data");
        gRepository->UnloadMain();
    }
    CollectUnusedResources();
    // Back to the state a new configuration starts in: code that runs after the release
    // (a test after a whole game, the exit path) finds an empty context, never none.
    delete context_;
    context_ = new gcContext;
    HookWindowSound();
}

int PlayWindowSound(gcConfig* config, const std::string& soundName) {
    // A null configuration gives the same -1 as a sound that is not found.
    if (config == nullptr || config->GetContext() == nullptr) return -1;
    return config->GetContext()->sounds.PlaySound(soundName);
}
