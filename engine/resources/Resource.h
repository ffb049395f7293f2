#pragma once
// One named resource of the repository: raw bytes turned on first use into an XML
// document, a texture or a sound; reference-counted by its users and freed only by
// the repository's collection pass.
#include <cstdint>
#include <string>

namespace pugi {
class xml_document;
}

namespace KAV {

struct KSTextureRecord;
class KCSound;

enum ResourceKind : int {
    RK_NONE = 0,
    RK_RAW = 1,      // raw bytes, between reading and conversion
    RK_TEXTURE = 2,  // KSTextureRecord*
    RK_SOUND = 3,    // KCSound*
    RK_XML = 4,      // pugi::xml_document*
    RK_RAW_OTHER = 5,
};

class KCResource {
public:
    explicit KCResource(const std::string& name);
    // Frees raw bytes, XML documents and a sound with the bytes it plays from; textures
    // belong to the renderer at that point.
    ~KCResource();
    KCResource(const KCResource&) = delete;
    KCResource& operator=(const KCResource&) = delete;

    // None of the getters adds a reference: add one (refCount + 1) for every pointer kept.
    // The document, or null when it cannot be read or parsed.
    pugi::xml_document* GetXml();
    // The texture; the renderer's default texture when it cannot be read.
    KSTextureRecord* GetTexture();
    // The sound (decoded whole when `whole`), or null.
    KCSound* GetSound(bool whole);

    // Frees the payload when nobody holds a reference: false while referenced.
    bool Release();
    // Frees raw bytes (kind 1 or 5) and sets kind 0.
    void FreeRawData();

    // The raw bytes while kind is 1 or 5.
    uint8_t* RawData() const;

    std::string name;      // entry name: a file name or an entry path inside an archive
    std::string group;     // "" for the main repository
    std::string password;  // the archive password (group records only)
    uint32_t size = 0;     // byte count of the raw bytes
    void* payload = nullptr;
    int refCount = 0;
    ResourceKind kind = RK_NONE;
    uint8_t loaded = 0;           // a getter produced a document, texture or sound
    uint8_t removeWhenFreed = 0;  // its group or the main repository was unloaded

private:
    void FreeSound();

    uint8_t* soundData_ = nullptr;  // the bytes a sound plays from; freed with the sound
};

// The resource's texture; the renderer's default texture for a null resource.
KSTextureRecord* GetTexture(KCResource* resource);

}  // namespace KAV
