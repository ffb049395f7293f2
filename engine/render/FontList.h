#pragma once
// Every font the fonts file names, kept by name. The fonts file is a "fonts" element
// whose children carry "name", "texture" (the atlas) and "xml" (the font description),
// both repository resource names.
#include <map>
#include <memory>
#include <string>

#include "engine/render/Font.h"

namespace pugi {
class xml_node;
}

namespace KAV {

class KCFontList {
public:
    // Room every listed font reserves for its text.
    static constexpr unsigned kFontCapacity = 600;

    KCFontList() = default;
    ~KCFontList() = default;
    KCFontList(const KCFontList&) = delete;
    KCFontList& operator=(const KCFontList&) = delete;

    // Loads the fonts of the named fonts file; false when the resource is missing, is not
    // XML or has no "fonts" element. A font description that cannot be read stops the
    // program with the load-error report; a missing atlas gives the default texture.
    bool LoadXml(const std::string& resourceName);
    // The named font, or null.
    KCFont* Find(const std::string& name) const;
    // Gives back every font's atlas reference (not the default texture's) and runs the
    // repository's collection pass; its count. The fonts keep their texture pointers.
    // A reference is given back once: calling it again releases nothing more.
    int ReleaseTextures();

    std::map<std::string, std::unique_ptr<KCFont>> fonts;

private:
    // The atlas each font holds a repository reference on, until ReleaseTextures.
    std::map<std::string, KSTextureRecord*> heldAtlases_;

    void ReadFonts(const pugi::xml_node& fontsNode);
    void ReadFont(const std::string& name, const std::string& textureName, const std::string& xmlName);
};

}  // namespace KAV
