/*
 * Keeps resource records by name, in main for files directly in the resources folder and in groups
 * for a folder or zip archive below it. Loading only lists names and makes records; GetXmlResource
 * finds a record, asks it for its document and counts a reference, which ReleaseXml gives back by
 * looking the record up by payload address. Unloading marks records with removeWhenFreed and
 * erases what it can at once, and CollectUnused erases marked ones when they are freed. Loading
 * again before that clears the marks of names still listed, so those records live on.
 */
#include "engine/resources/Repository.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/resources/FileSystem.h"
#include "engine/runtime/TextConvert.h"

namespace fs = std::filesystem;

namespace KAV {

KCRepository* gRepository = nullptr;

namespace {

// The map keeps ownership: the pointer is good until unloading, reloading or a collection erases
// the record.
KCResource* FindIn(const KCResourceMap& map, const std::string& name) {
    const auto it = map.find(name);
    return it == map.end() ? nullptr : it->second.get();
}

// Payloads have no index, so this walks the map. Null is refused first, as it would match a record
// that holds no payload.
KCResource* FindPayloadIn(const KCResourceMap& map, const void* payload) {
    if (payload == nullptr) return nullptr;
    for (const auto& [name, resource] : map)
        if (resource->payload == payload) return resource.get();
    return nullptr;
}

// Release on every record; marked records that were freed are deleted.
int FreeUnusedIn(KCResourceMap& map) {
    int count = 0;
    for (auto it = map.begin(); it != map.end();) {
        KCResource& resource = *it->second;
        const bool freed = resource.Release();
        if (freed) ++count;
        if (freed && resource.removeWhenFreed)
            it = map.erase(it);
        else
            ++it;
    }
    return count;
}

}  // namespace

// --- KCRepositoryGroup ---

KCResource* KCRepositoryGroup::Find(const std::string& entryName) const { return FindIn(resources, entryName); }

KCResource* KCRepositoryGroup::FindByObject(const void* payload) const { return FindPayloadIn(resources, payload); }

bool KCRepositoryGroup::AnyLoaded() const {
    return std::any_of(resources.begin(), resources.end(), [](const auto& entry) { return entry.second->loaded != 0; });
}

// One loaded record keeps the whole group: with three records and one loaded, all three stay,
// marked, and the answer is false. True tells UnloadGroup that the group itself can go.
bool KCRepositoryGroup::Release() {
    released = 1;
    for (auto& [name, resource] : resources) resource->removeWhenFreed = 1;
    if (!AnyLoaded()) DeleteAll();
    return resources.empty();
}

int KCRepositoryGroup::FreeUnused() { return FreeUnusedIn(resources); }

void KCRepositoryGroup::DeleteAll() { resources.clear(); }

// --- KCRepository ---

int KCRepository::LoadMain() {
    KCFileSystem* files = KCFileSystem::Get();
    std::vector<std::string> list;
    KCFileSystem::ListFolder(files->resourcesPath, list, 0, "*");
    if (list.empty()) return 0;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (KCResource* existing = FindIn(main, *it)) {
            // Unloaded but not yet collected: it lives again.
            existing->removeWhenFreed = 0;
            continue;
        }
        // main was searched just above, so a hit here is a group's entry: a name some group
        // already has gets no main record.
        if (FindByName(*it) != nullptr) continue;
        main.emplace(*it, std::make_unique<KCResource>(*it));
    }
    KCFileSystem::FireResourceError();
    return 1;
}

// Unlike a group's release, this erases each record that is not loaded even while others are.
bool KCRepository::UnloadMain() {
    for (auto it = main.begin(); it != main.end();) {
        it->second->removeWhenFreed = 1;
        if (!it->second->loaded)
            it = main.erase(it);
        else
            ++it;
    }
    return main.empty();
}

int KCRepository::LoadGroup(const std::string& name) {
    KCFileSystem* files = KCFileSystem::Get();
    if (!KCFileSystem::StaysInside(name)) return -1;
    const std::string path = files->resourcesPath + name;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return -1;

    std::vector<std::string> list;
    if (fs::is_directory(status))
        KCFileSystem::ListFolder(path, list, 0, "*");
    else if (KCFileSystem::SniffArchive(path) == KCFileSystem::kZipSignature)
        KCFileSystem::ListZip(path, list);
    if (list.empty()) return -1;
    // Should an archive list a name twice, the set counts it once, so its size can be compared
    // with the number of records.
    const std::set<std::string> listed(list.begin(), list.end());

    KCRepositoryGroup* group = FindGroup(name);
    if (group != nullptr && !group->released) {
        size_t live = 0;
        bool same = true;
        for (const auto& [entry, resource] : group->resources) {
            if (resource->removeWhenFreed) continue;
            ++live;
            same = same && listed.count(entry) != 0;
        }
        // Both tests are needed: with records a and b and a listing of a, b and c, same holds but
        // live is 2 against 3, so the group is brought up to date. -110 means nothing changed.
        if (same && live == listed.size()) return -110;
    }
    if (group == nullptr) {
        groups.push_back(std::make_unique<KCRepositoryGroup>(name));
        group = groups.back().get();
    }

    // Records still listed keep their payloads and references (a group unloaded but not
    // yet collected comes back whole); those no longer listed go now, or with the next
    // collection when loaded.
    for (auto it = group->resources.begin(); it != group->resources.end();) {
        KCResource& resource = *it->second;
        if (listed.count(it->first) != 0) {
            resource.removeWhenFreed = 0;
            // ReadFromZip takes the password from the record, so records kept from an earlier load
            // need the current one too.
            resource.password = password;
            ++it;
        } else if (resource.loaded) {
            resource.removeWhenFreed = 1;
            ++it;
        } else {
            it = group->resources.erase(it);
        }
    }
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (group->resources.count(*it) != 0) continue;
        auto resource = std::make_unique<KCResource>(*it);
        resource->group = name;
        resource->password = password;
        group->resources.emplace(*it, std::move(resource));
    }
    group->released = 0;
    return 1;
}

bool KCRepository::UnloadGroup(const std::string& name) {
    KCRepositoryGroup* group = FindGroup(name);
    if (group == nullptr) return true;
    // An archive's handle is kept for the group's reads only.
    KCFileSystem* files = KCFileSystem::Get();
    // The key must be spelled exactly as ReadResource spells it, resourcesPath plus the group
    // name, or the handle stays open.
    files->CloseArchive(files->resourcesPath + name);
    if (group->Release()) {
        groups.erase(std::find_if(groups.begin(), groups.end(), [group](const auto& g) { return g.get() == group; }));
    }
    return true;
}

KCResource* KCRepository::Find(const std::string& name) const {
    if (name.empty()) return nullptr;
    const std::vector<std::string> pieces = SplitString(name, ' ');
    if (pieces.size() > 2) return nullptr;
    if (pieces.size() == 2) {
        // A known group's answer is final, even null. When no group has the first word, the whole
        // text is tried as one entry name, so "my file.png" can still be found.
        if (const KCRepositoryGroup* group = FindGroup(pieces[0])) return group->Find(pieces[1]);
    }
    return FindByName(name);
}

// main comes first, then the groups in the order they were added, so an earlier group hides the
// same name in a later one.
KCResource* KCRepository::FindByName(const std::string& entryName) const {
    if (KCResource* resource = FindIn(main, entryName)) return resource;
    for (const auto& group : groups)
        if (KCResource* resource = group->Find(entryName)) return resource;
    return nullptr;
}

// Released groups awaiting collection are found too; LoadGroup needs that to revive one.
KCRepositoryGroup* KCRepository::FindGroup(const std::string& name) const {
    for (const auto& group : groups)
        if (group->name == name) return group.get();
    return nullptr;
}

KCResource* KCRepository::FindByObject(const void* payload) const {
    if (KCResource* resource = FindPayloadIn(main, payload)) return resource;
    for (const auto& group : groups)
        if (KCResource* resource = group->FindByObject(payload)) return resource;
    return nullptr;
}

int KCRepository::CollectUnused() {
    int count = 0;
    for (auto it = groups.begin(); it != groups.end();) {
        KCRepositoryGroup& group = **it;
        count += group.FreeUnused();
        // A group that was not released stays even when it has no records left.
        if (group.released && group.resources.empty())
            it = groups.erase(it);
        else
            ++it;
    }
    count += FreeUnusedIn(main);
    return count;
}

// --- free functions on gRepository ---

int LoadRepository(const char* name) {
    if (name == nullptr || gRepository == nullptr) return -1;
    if (*name == '\0') return gRepository->LoadMain();
    return gRepository->LoadGroup(name);
}

bool UnloadRepository(const char* name) {
    if (name == nullptr || gRepository == nullptr) return true;
    if (*name == '\0') return gRepository->UnloadMain();
    return gRepository->UnloadGroup(name);
}

namespace {

// Only counts down; the payload is not freed here. True means the last reference is gone: going
// from 2 to 1 answers false, from 1 to 0 true.
bool DropReference(const void* payload) {
    if (gRepository == nullptr || payload == nullptr) return false;
    KCResource* resource = gRepository->FindByObject(payload);
    if (resource == nullptr) return false;
    --resource->refCount;
    return resource->refCount < 1;
}

}  // namespace

pugi::xml_document* GetXmlResource(const std::string& name) {
    if (gRepository == nullptr) return nullptr;
    KCResource* resource = gRepository->Find(name);
    if (resource == nullptr) return nullptr;
    pugi::xml_document* document = resource->GetXml();
    // Counted only on success, so a null answer needs no ReleaseXml, while each document handed
    // out needs one.
    if (document != nullptr) ++resource->refCount;
    return document;
}

bool ReleaseXml(pugi::xml_document* document) { return DropReference(document); }

bool ReleaseTexture(KSTextureRecord* texture) {
    if (texture == nullptr || texture == GetTexture(nullptr)) return false;
    return DropReference(texture);
}

int CollectUnusedResources() { return gRepository != nullptr ? gRepository->CollectUnused() : 0; }

}  // namespace KAV
