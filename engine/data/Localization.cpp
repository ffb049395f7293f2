#include "engine/data/Localization.h"

#include <filesystem>
#include <system_error>

#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"
#include "engine/resources/Resource.h"

namespace KAV {

KCLocalization::~KCLocalization() { Unload(); }

pugi::xml_document* KCLocalization::SetLanguage(const std::string& name) {
    const std::string wanted = name.empty() ? currentLanguage : name;
    if (wanted != loadedLanguage || loadedLanguage.empty()) {
        Unload();
        LoadLanguage(wanted);
    }
    if (stringsDocument == nullptr && gRepository != nullptr) {
        // The loaded language's own file first: a group given up earlier stays listed, ahead
        // of it, while someone still holds one of its documents.
        KCResource* resource = nullptr;
        if (const KCRepositoryGroup* group = loadedLanguage.empty() ? nullptr : gRepository->FindGroup(loadedGroup_))
            resource = group->Find("strings.xml");
        if (resource == nullptr) resource = gRepository->Find("strings.xml");
        if (resource != nullptr) {
            if (pugi::xml_document* document = resource->GetXml()) {
                ++resource->refCount;
                stringsDocument = document;
            }
        }
    }
    return stringsDocument;
}

bool KCLocalization::LoadLanguage(const std::string& name) {
    return TryLanguage(name) || TryLanguage(currentLanguage) || TryLanguage(defaultLanguage);
}

bool KCLocalization::TryLanguage(const std::string& name) {
    // Names come from settings files: none may reach outside the resources folder, and ""
    // would mount the base folder itself.
    const std::string path = basePath + name;
    if (name.empty() || gRepository == nullptr || !KCFileSystem::StaysInside(name) ||
        !KCFileSystem::StaysInside(path))
        return false;
    std::error_code ec;
    if (!std::filesystem::exists(KCFileSystem::Get()->resourcesPath + path, ec)) return false;
    // An entry that lists nothing (an empty folder, a file that is no archive) is no language.
    const int loaded = gRepository->LoadGroup(path);
    if (loaded != 1 && loaded != -110) return false;
    loadedLanguage = name;
    loadedGroup_ = path;
    return true;
}

void KCLocalization::Unload() {
    const bool held = stringsDocument != nullptr || !loadedLanguage.empty();
    if (stringsDocument != nullptr) ReleaseXml(stringsDocument);
    stringsDocument = nullptr;
    if (held) CollectUnusedResources();
    if (!loadedLanguage.empty() && gRepository != nullptr) gRepository->UnloadGroup(loadedGroup_);
    loadedLanguage.clear();
    loadedGroup_.clear();
}

}  // namespace KAV
