/*
 * Keeps the list of profiles and carries it between memory and one XML file, with care that a save
 * does not destroy data a load could not take in. LoadPlayers sorts the outcome into missing,
 * unreadable, damaged or read, and sets the flags and texts that SavePlayers later consults. A
 * load must therefore come before a save. The manager owns the listed profiles; currentPlayer only
 * points at one of them, and selection goes through SelectPlayer so that the listener hears of it.
 */
#include "engine/data/PlayerManager.h"

#include <cstdio>
#include <cstring>
#include <pugixml.hpp>

#include "engine/data/Player.h"
#include "engine/resources/AtomicSave.h"
#include "engine/resources/FileSystem.h"
#include "engine/runtime/TextConvert.h"

namespace KAV {

namespace {

const char* const kFileName = "players.xml";
const char* const kRootName = "Players";

KCPlayer* MakePlainPlayer() { return new KCPlayer; }

// "save" and "save/" both give "save/players.xml"; an empty folder gives the bare file name,
// relative to the working directory.
std::string FilePath(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder + kFileName;
    return folder + "/" + kFileName;
}

// pugixml hands its output over in chunks, so each is appended; the atomic save needs the whole
// text at once.
struct TextWriter : pugi::xml_writer {
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

}  // namespace

KCPlayerManager::KCPlayerManager() : factory_(MakePlainPlayer) {}

KCPlayerManager::~KCPlayerManager() {
    for (KCPlayer* player : players_) delete player;
}

// factory_ is never null, which LoadPlayers relies on when it calls it unchecked.
void KCPlayerManager::SetPlayerFactory(PlayerFactory factory) { factory_ = factory ? factory : MakePlainPlayer; }

void KCPlayerManager::SetFileOpener(FileOpener opener) { opener_ = opener; }

// The text in what follows directly after a word, so it is empty or starts with a space. refusal_
// is only the start of a sentence that SavePlayers finishes with ", so it is not overwritten".
void KCPlayerManager::Refuse(const std::string& path, const std::string& reason, const std::string& what) {
    savesRefused_ = true;
    refusal_ = "the profiles file could not be read" + what;
    loadNote_ = "The player profiles in " + path + " could not be read (" + reason + ")" + what +
                "; nothing is saved until the next start, so the file stays as it is.";
    std::fprintf(stderr, "[players] %s\n", loadNote_.c_str());
}

void KCPlayerManager::SetAside(const std::string& path, const std::string& reason) {
    std::string why;
    const std::string target = KAV::KeepAside(path, &why);
    keptFile_ = target;
    // An empty target means the move failed and the damaged file still occupies the path, so saves
    // are blocked. After a successful move the path is free and saving stays allowed.
    if (target.empty()) {
        Refuse(path, reason, " nor moved aside (" + why + ")");
        return;
    }
    loadNote_ = "The player profiles in " + path + " could not be read (" + reason + "); the file is kept as " +
                target + " and a new profile starts.";
    std::fprintf(stderr, "[players] %s\n", loadNote_.c_str());
}

// Only makes the copy and the note; blocking saves after a false return is left to LoadPlayers.
bool KCPlayerManager::KeepCopy(const std::string& path, const std::string& bytes, const std::string& reason) {
    std::string why;
    // The KAV:: is needed: inside the class the member of the same name hides the free function.
    const std::string target = KAV::KeepCopy(path, bytes.data(), bytes.size(), "duplicates", &why);
    keptFile_ = target;
    if (!target.empty()) {
        loadNote_ = "The player profiles in " + path + " " + reason + "; the file is kept as " + target +
                    " before it is saved again.";
    } else {
        loadNote_ = "The player profiles in " + path + " " + reason + " and the file cannot be copied aside (" + why +
                    "); nothing is saved until the next start, so the file stays as it is.";
    }
    std::fprintf(stderr, "[players] %s\n", loadNote_.c_str());
    return !target.empty();
}

bool KCPlayerManager::LoadPlayers(const std::string& folder) {
    // Set before the outcome is known, so that a first run without a file can still save its new
    // profiles.
    loaded_ = true;
    const std::string path = FilePath(folder);
    std::string bytes;
    std::string reason;
    SavedFileRead read = ReadSavedFile(path, bytes, reason, opener_);
    // No file is the normal first start: no note is made and saves are not refused.
    if (read == SavedFileRead::Missing) {
        if (listener) listener->OnPlayersLoaded(this);
        return false;
    }
    pugi::xml_document document;
    if (read == SavedFileRead::Read) {
        // load_buffer parses a copy of its own, so bytes stays exactly as read and can be written
        // out by KeepCopy below.
        const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size());
        if (!parsed) {
            reason = std::string("it does not parse: ") + parsed.description() + " at byte " +
                     Int64ToString(int64_t(parsed.offset));
            read = SavedFileRead::NotAFile;
        } else if (std::strcmp(document.document_element().name(), kRootName) != 0) {
            reason = std::string("its root element is \"") + document.document_element().name() + "\", not \"" +
                     kRootName + "\"";
            read = SavedFileRead::NotAFile;
        }
    }
    if (read != SavedFileRead::Read) {
        // A file that only could not be read this time may be whole: it stays where it is.
        // A damaged one is never overwritten: what can still be saved from it is the
        // user's to take.
        if (read == SavedFileRead::Failed) {
            Refuse(path, reason, "");
        } else {
            SetAside(path, reason);
        }
        if (listener) listener->OnPlayersLoaded(this);
        return false;
    }

    const pugi::xml_node root = document.document_element();
    const std::wstring current = Utf8ToWide(root.attribute("current").value());
    std::string dropped;
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        KCPlayer* player = factory_();
        player->LoadXml(node);
        // Checked here although AppendPlayer checks again, because AppendPlayer deletes a
        // duplicate and its name is needed for the message first. Only the first name dropped goes
        // into the note.
        if (FindPlayer(player->name)) {
            std::fprintf(stderr, "[players] %s: a second profile named \"%s\" is left out\n", path.c_str(),
                         player->GetNameUtf8().c_str());
            if (dropped.empty()) dropped = player->GetNameUtf8();
        }
        // When the list was empty, the first profile is selected at once, so the listener hears of
        // a current player before loading has ended.
        AppendPlayer(player);
    }
    // Frees the tree and ends the use of root; the current name was copied out of it earlier.
    document.reset();
    // The next save would lose the profiles left out: the file as it was goes aside first.
    if (!dropped.empty() && !KeepCopy(path, bytes, "hold a second profile named \"" + dropped + "\"")) {
        // The file on disk is now the only place holding the dropped profiles, so it must not be
        // overwritten.
        savesRefused_ = true;
        refusal_ = "the profiles file holding a name twice could not be copied aside";
    }
    // Runs before the stored choice is applied. With profiles A and B and B stored as current, a
    // listener on an empty manager hears A selected, then loading ended, then B selected. A stored
    // name that matches no profile leaves A current.
    if (listener) listener->OnPlayersLoaded(this);
    if (!current.empty()) SelectPlayer(current);
    return true;
}

// The refusals are tested first, so a refused save does not even create the folder.
std::string KCPlayerManager::SavePlayers(const std::string& folder) {
    const std::string path = FilePath(folder);
    std::string reason;
    if (!loaded_) {
        reason = "the profiles were never loaded, so saving them would lose the stored ones";
    } else if (savesRefused_) {
        reason = refusal_ + ", so it is not overwritten";
    } else if (!KCFileSystem::CreateDirectories(folder)) {
        reason = "the save folder " + folder + " cannot be made";
    } else {
        pugi::xml_document document;
        pugi::xml_node root = document.append_child(kRootName);
        // With no current player an empty name is stored, and the next load then stays with the
        // first profile.
        root.append_attribute("current").set_value(currentPlayer ? currentPlayer->GetNameUtf8().c_str() : "");
        for (const KCPlayer* player : players_) player->SaveXml(root.append_child("player"));
        TextWriter writer;
        // The document is built fully in memory, so SaveFileAtomically gets the complete bytes,
        // byte order mark included.
        document.save(writer, "\t", pugi::format_default | pugi::format_write_bom, pugi::encoding_utf8);
        reason = SaveFileAtomically(path, writer.text.data(), writer.text.size());
    }
    if (!reason.empty()) std::fprintf(stderr, "[players] %s not saved: %s\n", path.c_str(), reason.c_str());
    return reason;
}

// An unknown name leaves the current player unchanged. Selecting the player that is already
// current still tells the listener.
bool KCPlayerManager::SelectPlayer(const std::wstring& name) {
    KCPlayer* player = FindPlayer(name);
    if (!player) return false;
    currentPlayer = player;
    if (listener) listener->OnCurrentPlayerChanged(this, player);
    return true;
}

// Goes by name, not by address: an unlisted copy of a profile selects the listed one of the same
// name.
bool KCPlayerManager::SelectPlayerObject(const KCPlayer* player) { return player && SelectPlayer(player->name); }

KCPlayer* KCPlayerManager::FindPlayer(const std::wstring& name) const {
    for (KCPlayer* player : players_) {
        if (player->name == name) return player;
    }
    return nullptr;
}

bool KCPlayerManager::RemovePlayer(const std::wstring& name) {
    for (auto it = players_.begin(); it != players_.end(); ++it) {
        if ((*it)->name != name) continue;
        // Cleared before the delete so that currentPlayer does not point at freed memory.
        if (*it == currentPlayer) currentPlayer = nullptr;
        delete *it;
        // erase invalidates the loop's iterator, so the method returns straight away.
        players_.erase(it);
        return true;
    }
    return false;
}

std::vector<std::wstring> KCPlayerManager::GetPlayerNames() const {
    std::vector<std::wstring> names;
    names.reserve(players_.size());
    for (const KCPlayer* player : players_) names.push_back(player->name);
    return names;
}

// Ownership passes in every case: after a false return the pointer is no longer usable by the
// caller.
bool KCPlayerManager::AppendPlayer(KCPlayer* player) {
    if (!player || FindPlayer(player->name)) {
        delete player;
        return false;
    }
    players_.push_back(player);
    // Only a list growing from empty selects by itself. After the current player is removed from a
    // longer list, an appended one does not become current.
    if (players_.size() == 1) SelectPlayerObject(player);
    return true;
}

}  // namespace KAV
