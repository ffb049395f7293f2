#pragma once
// The game's configuration: the game, gameplay and edition settings read at start-up, the
// shared services every game part reaches (gcContext), the data folders, the save folder
// and the user settings file, fullscreen with the side bars beside the 4:3 picture,
// muting and restoring audio, and the orderly release at exit.
#include <string>
#include <vector>

#include "engine/data/Leaderboards.h"
#include "engine/data/Localization.h"
#include "engine/data/PackManager.h"
#include "engine/data/PlayerManager.h"
#include "engine/data/StoreItems.h"
#include "engine/data/StringTable.h"
#include "engine/data/Trophies.h"
#include "engine/objects/MessageBus.h"
#include "engine/objects/PropertyMap.h"
#include "engine/render/FontList.h"
#include "engine/sound/SoundLibrary.h"
#include "engine/windows/WindowManager.h"

namespace KAV {
class G_SPRITE;
}

class gcGame;
class gcConfig;

// The shared services, destroyed in reverse order.
class gcContext {
public:
    gcContext();
    ~gcContext();
    gcContext(const gcContext&) = delete;
    gcContext& operator=(const gcContext&) = delete;

    KAV::KCTrophyList& GetTrophies() { return trophies; }

    KAV::KCStoreItems storeItems;
    KAV::KCStringTable strings;
    KAV::KCWindowManager windows;
    KAV::KCPackManager packs;
    KAV::KCSoundLibrary sounds;
    KAV::KCPlayerManager players;
    KAV::KCFontList fonts;
    KAV::KCTrophyList trophies;  // posts on `bus`
    KAV::KCLeaderboards leaderboards;
    gcGame* game = nullptr;  // owned; null until Load makes it
    KAV::KCMessageBus bus;   // the program's one bus
    KAV::KCLocalization localization;
};

class gcConfig {
public:
    // The one configuration, made on first use.
    static gcConfig& Instance();

    // Makes the context and hooks the window sounds to it.
    gcConfig();
    ~gcConfig();
    gcConfig(const gcConfig&) = delete;
    gcConfig& operator=(const gcConfig&) = delete;

    // Data folders, settings, edition, language, side bars, user settings, fullscreen and
    // the game object. False stops the start-up.
    bool Load();
    // The editions cascade up to the entry named by `edition`, then the gameplay
    // settings it names. False (with one standard-error line) when no entry matched.
    bool LoadEdition();
    // Every file and folder below `path`, each deeper level before its parent level,
    // each level's files before its folders, names sorted.
    void CollectDataFolders(const std::string& path);
    void MountDataFolders();
    void UnmountDataFolders();
    bool LoadEarSprites();
    // True when the user settings file existed; only its `fullscreen` is taken.
    bool LoadUserGameXml();
    // "" when written, else the reason (also on standard error).
    std::string SaveGameXml();
    // The user's data folder + company + product, ending in "/"; "" while saving is off
    // (a company or product that is no usable folder name).
    std::string GetSaveFolder() const;
    void ApplyFullscreen();
    void SetFullscreen(bool on);
    // The side bars, last thing in a frame.
    void UpdateDisplayMode();
    // Both find no sound groups once Shutdown has released what Load made.
    void MuteAudio();
    void RestoreAudioVolumes();
    // The restore on that context's sound groups and current player (the game's own).
    static void RestoreAudioVolumes(gcContext& context);
    bool IsTouchPlatform() const;
    // The edition's platform code: 0 PC, 1 "O", 2 "I", 3 "A".
    int PlatformCode() const;
    // Releases everything Load made, the game saving first; the maps stay. The context
    // becomes a new empty one, as the constructor makes; a second call does nothing.
    void Shutdown();

    // Never null.
    gcContext* GetContext() const { return context_; }

    KAV::KCPropertyMap gameSettings;      // "game.xml"
    KAV::KCPropertyMap gameplaySettings;  // the edition's `gameplay` resource
    KAV::KCPropertyMap editionSettings;   // merged from "editions.xml"

    // Display state.
    KAV::G_SPRITE* earTile = nullptr;
    KAV::G_SPRITE* earLine = nullptr;
    bool wide = false;
    bool tall = false;
    std::vector<std::string> dataFolders;  // filled once, kept for unmounting

private:
    void HookWindowSound();
    // A folder "data/" + language below the resources folder.
    bool HasLanguageFolder(const std::string& language) const;

    gcContext* context_ = nullptr;
    bool released_ = false;  // by Shutdown, until the next Load
    mutable bool saveFolderRefused_ = false;  // said once
    std::string userFileRefusal_;  // set when the user file in the way cannot be replaced
};

// The window manager's window sound: the named sound of the group "sounds"; the sound
// library's answer (-1 when the group, definition or sound is missing).
int PlayWindowSound(gcConfig* config, const std::string& soundName);
