#pragma once
// Every player profile of the installation, the current one, and "players.xml" in the
// save folder; a listener hears when the current profile changes and when loading ended.
#include <string>
#include <vector>

#include "engine/resources/AtomicSave.h"

namespace KAV {

class KCPlayer;
class KCPlayerManager;

class KIPlayerManagerDelegate {
public:
    virtual void OnCurrentPlayerChanged(KCPlayerManager* manager, KCPlayer* player) = 0;
    // Never called by the engine.
    virtual void OnPlayerEvent1(KCPlayerManager* manager, KCPlayer* player) {}
    virtual void OnPlayerEvent2(KCPlayerManager* manager, KCPlayer* player) {}
    virtual void OnPlayersLoaded(KCPlayerManager* manager) = 0;
    // Never called by the engine.
    virtual void OnPlayerEvent4(KCPlayerManager* manager) {}

protected:
    ~KIPlayerManagerDelegate() = default;  // not deleted through the interface
};

class KCPlayerManager {
public:
    // Makes the profiles LoadPlayers reads: the game makes its own kind.
    using PlayerFactory = KCPlayer* (*)();

    KCPlayerManager();
    ~KCPlayerManager();  // deletes every player
    KCPlayerManager(const KCPlayerManager&) = delete;
    KCPlayerManager& operator=(const KCPlayerManager&) = delete;

    // Null restores the plain KCPlayer.
    void SetPlayerFactory(PlayerFactory factory);

    // How LoadPlayers opens the file (open(2)'s form); tests put in one that fails. Null
    // restores open(2).
    using FileOpener = SavedFileOpener;
    void SetFileOpener(FileOpener opener);

    // Reads folder + "players.xml" (the folder ends in "/"); the first profile becomes
    // current, then the one the file names. False when there is no file, it cannot be
    // read or it is damaged. A damaged one (it does not parse, its root is not "Players",
    // or it is a folder) is first moved aside to "players.xml.broken-YYYYMMDD-HHMMSS"
    // (UTC) and a note says where (LoadNote). One that cannot be opened or read stays
    // where it is, and the note says why. A file holding a name twice loads the first of
    // them and is first copied to "players.xml.duplicates-YYYYMMDD-HHMMSS", so no save
    // loses the others; the note says where. The listener's OnPlayersLoaded runs either way.
    bool LoadPlayers(const std::string& folder);
    // Writes folder + "players.xml" safely (the folder made when missing). "" when saved,
    // else the reason, also printed. Refused before a load, and for the whole run when the
    // file could not be read or a damaged one could not be moved aside.
    std::string SavePlayers(const std::string& folder);

    // The first listed player of exactly that name becomes current; the listener is told.
    bool SelectPlayer(const std::wstring& name);
    bool SelectPlayerObject(const KCPlayer* player);
    KCPlayer* FindPlayer(const std::wstring& name) const;
    // Deletes the player; a removed current player leaves none current, untold.
    bool RemovePlayer(const std::wstring& name);
    std::vector<std::wstring> GetPlayerNames() const;

    // Takes the player. A null one, or one whose name is listed already, is deleted and
    // false returned; else it is appended and, when it is the only one, selected.
    bool AppendPlayer(KCPlayer* player);

    const std::vector<KCPlayer*>& Players() const { return players_; }
    // What the game shows once after a load that kept a damaged file aside; "" else.
    const std::string& LoadNote() const { return loadNote_; }
    // The path the note's file was kept under; "" when it could not be kept.
    const std::string& KeptFile() const { return keptFile_; }
    void ClearLoadNote() {
        loadNote_.clear();
        keptFile_.clear();
    }

    KCPlayer* currentPlayer = nullptr;
    KIPlayerManagerDelegate* listener = nullptr;

private:
    // Moves a damaged file aside; when it cannot be moved, refuses saves.
    void SetAside(const std::string& path, const std::string& reason);
    // No save this run: the file in the way stays. `what` is added to the reason.
    void Refuse(const std::string& path, const std::string& reason, const std::string& what);
    // A copy of the file's bytes beside it, the original left; false when none was made.
    bool KeepCopy(const std::string& path, const std::string& bytes, const std::string& reason);

    std::vector<KCPlayer*> players_;  // owned; file order, then creation order
    PlayerFactory factory_;
    FileOpener opener_ = nullptr;
    std::string loadNote_;
    std::string keptFile_;
    bool loaded_ = false;        // a save before any load would wipe the profiles
    bool savesRefused_ = false;  // the file that could not be read is still in the way
    std::string refusal_;        // why, the start of the refused save's reason
};

}  // namespace KAV
