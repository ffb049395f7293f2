#pragma once
// The resource repository: the main map (files directly in the resources folder) and
// the named groups (sub-folders and zip archives below it) in load order.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Resource.h"

namespace pugi {
class xml_document;
}

namespace KAV {

struct KSTextureRecord;

using KCResourceMap = std::map<std::string, std::unique_ptr<KCResource>>;

class KCRepositoryGroup {
public:
    explicit KCRepositoryGroup(const std::string& name) : name(name) {}

    KCResource* Find(const std::string& entryName) const;
    KCResource* FindByObject(const void* payload) const;
    // Marks the group released and every record remove-when-freed; when no record is
    // loaded the records are deleted at once. True when the group is empty afterwards.
    bool Release();
    // Release on every record; deletes marked records that were freed. The count of
    // records found unreferenced.
    int FreeUnused();
    void DeleteAll();
    bool AnyLoaded() const;

    std::string name;
    KCResourceMap resources;
    uint8_t released = 0;
};

class KCRepository {
public:
    KCRepository() = default;
    // Frees only its own maps and lists.
    ~KCRepository() = default;
    KCRepository(const KCRepository&) = delete;
    KCRepository& operator=(const KCRepository&) = delete;

    // 1 when the resources folder listed anything, else 0.
    int LoadMain();
    // True when the main map is empty afterwards (loaded records wait for collection).
    bool UnloadMain();
    // 1; -1 the path is missing or lists nothing; -110 already loaded and unchanged.
    int LoadGroup(const std::string& name);
    bool UnloadGroup(const std::string& name);

    // "entry" (main map, then every group in load order) or "group entry" (that group
    // only); null when absent or for any other number of words.
    KCResource* Find(const std::string& name) const;
    KCResource* FindByName(const std::string& entryName) const;
    KCRepositoryGroup* FindGroup(const std::string& name) const;
    KCResource* FindByObject(const void* payload) const;

    int CollectUnused();

    std::string password;  // the archive password; every group record copies it
    KCResourceMap main;
    std::vector<std::unique_ptr<KCRepositoryGroup>> groups;
};

extern KCRepository* gRepository;

// On gRepository. Null name: -1 / true; "" the main repository; else a group.
int LoadRepository(const char* name);
bool UnloadRepository(const char* name);
// The parsed document of the resource of that name (as Find resolves it), parsed now
// when needed, with one reference added for the caller (give it back with ReleaseXml);
// null, and no reference, when the resource is missing or is not an XML document.
pugi::xml_document* GetXmlResource(const std::string& name);
// Drop one reference of the resource holding that payload; true when it fell below 1.
bool ReleaseXml(pugi::xml_document* document);
// The renderer's default texture is ignored (false).
bool ReleaseTexture(KSTextureRecord* texture);
// Frees every unreferenced payload; the number of records found unreferenced.
int CollectUnusedResources();

}  // namespace KAV
