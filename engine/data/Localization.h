#pragma once
// The language folder the texts come from: the requested language, else the current,
// else the default one, mounted as a repository group ("data/" + name: a folder or a
// zip archive), and its parsed "strings.xml".
#include <string>

namespace pugi {
class xml_document;
}

namespace KAV {

class KCLocalization {
public:
    KCLocalization() = default;
    // Unloads first.
    ~KCLocalization();
    KCLocalization(const KCLocalization&) = delete;
    KCLocalization& operator=(const KCLocalization&) = delete;

    // "" means the current language. Another language than the loaded one unloads it and
    // loads the name with its fallbacks; then, when no document is held, "strings.xml" is
    // taken from the loaded language's group, else looked up in the whole repository, and
    // held with one reference. The held document, or null.
    pugi::xml_document* SetLanguage(const std::string& name);
    // The name, then the current, then the default language; true at the first that loads.
    bool LoadLanguage(const std::string& name);
    // Mounts base path + name when that exists below the resources folder; a name that is
    // empty, absolute or has a ".." piece does not exist. True when it became the loaded
    // language.
    bool TryLanguage(const std::string& name);
    // Gives back the document's reference, runs the collection pass and unloads the
    // language's group. Harmless when nothing is loaded.
    void Unload();

    std::string currentLanguage;
    std::string defaultLanguage;
    std::string loadedLanguage;  // "" when no language folder is loaded
    std::string basePath = "data/";
    std::string archivePassword;  // kept for the configuration; groups take the repository's
    pugi::xml_document* stringsDocument = nullptr;

private:
    std::string loadedGroup_;  // the group mounted for loadedLanguage
};

}  // namespace KAV
