/*
 * Turns a record's raw bytes into an XML document, texture or sound on first request, keeps the
 * result, and frees it later. Each getter answers from the payload once loaded is set; before that
 * it has the file system read raw bytes into the record and converts them. The kind says how the
 * payload must be freed, so the two change together. Release empties an unreferenced record, after
 * which a getter reads it afresh.
 */
#include "engine/resources/Resource.h"

#include <pugixml.hpp>

#include "engine/render/Render.h"
#include "engine/resources/FileSystem.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundDevice.h"

namespace KAV {

namespace {

KSTextureRecord* DefaultTexture() { return gRender != nullptr ? gRender->defaultTexture : nullptr; }

KSTextureRecord* TextureFromMemory(const uint8_t* bytes, uint32_t size) {
    return gRender->LoadTextureFromMemory(bytes, size);
}

void FreeTextureRecord(KSTextureRecord* texture) {
    if (gRender != nullptr) gRender->FreeTexture(texture);
}

KCSound* CreateSoundFrom(const uint8_t* bytes, uint32_t size, bool whole) {
    return gSoundDevice != nullptr ? gSoundDevice->CreateSound(bytes, size, whole) : nullptr;
}

void DestroySoundRecord(KCSound* sound) {
    // A closed device has already let go of its sounds; they are ours to delete then.
    if (gSoundDevice == nullptr || gSoundDevice->DestroySound(sound) != 1) delete sound;
}

}  // namespace

KCResource::KCResource(const std::string& name) : name(name) {}

KCResource::~KCResource() {
    if (kind == RK_RAW || kind == RK_RAW_OTHER) FreeRawData();
    if (kind == RK_XML) delete static_cast<pugi::xml_document*>(payload);
    // A closed device has let go of its sounds; an open one hands this one back.
    if (kind == RK_SOUND) FreeSound();
}

// Leaves payload and kind as they were; Release resets them after this call.
void KCResource::FreeSound() {
    // The sound goes first: it reads its bytes until destroyed.
    DestroySoundRecord(static_cast<KCSound*>(payload));
    delete[] soundData_;
    soundData_ = nullptr;
}

uint8_t* KCResource::RawData() const {
    return (kind == RK_RAW || kind == RK_RAW_OTHER) ? static_cast<uint8_t*>(payload) : nullptr;
}

// Does nothing for converted kinds, so a document, texture or sound is never deleted as a byte
// array. The size field is kept.
void KCResource::FreeRawData() {
    if (kind != RK_RAW && kind != RK_RAW_OTHER) return;
    delete[] static_cast<uint8_t*>(payload);
    payload = nullptr;
    kind = RK_NONE;
}

pugi::xml_document* KCResource::GetXml() {
    if (loaded) return kind == RK_XML ? static_cast<pugi::xml_document*>(payload) : nullptr;
    if (KCFileSystem::Get()->ReadResource(*this) != 1 || kind != RK_RAW) return nullptr;
    auto* document = new pugi::xml_document();
    const pugi::xml_parse_result result = document->load_buffer(RawData(), size);
    // load_buffer parses its own copy, so the bytes can go before the result is checked.
    FreeRawData();
    if (!result) {
        delete document;
        payload = nullptr;
        return nullptr;
    }
    payload = document;
    kind = RK_XML;
    loaded = 1;
    // Counting starts here: a reference added before the first parse would be lost.
    refCount = 0;
    return document;
}

KSTextureRecord* KCResource::GetTexture() {
    if (loaded) return kind == RK_TEXTURE ? static_cast<KSTextureRecord*>(payload) : DefaultTexture();
    // Tested before reading, as TextureFromMemory uses gRender unchecked.
    if (DefaultTexture() == nullptr) return nullptr;  // no renderer
    if (KCFileSystem::Get()->ReadResource(*this) != 1 || kind != RK_RAW) return DefaultTexture();
    KSTextureRecord* texture = TextureFromMemory(RawData(), size);
    FreeRawData();
    payload = texture;
    kind = RK_TEXTURE;
    loaded = 1;
    return texture;
}

KSTextureRecord* GetTexture(KCResource* resource) {
    return resource != nullptr ? resource->GetTexture() : DefaultTexture();
}

// The whole flag matters only on the call that creates the sound; later calls return that same
// sound.
KCSound* KCResource::GetSound(bool whole) {
    if (loaded) return kind == RK_SOUND ? static_cast<KCSound*>(payload) : nullptr;
    if (KCFileSystem::Get()->ReadResource(*this) != 1 || kind != RK_RAW) return nullptr;
    KCSound* sound = CreateSoundFrom(RawData(), size, whole);
    if (sound == nullptr) {
        // The record stays unloaded, so the next call reads and tries again.
        FreeRawData();
        return nullptr;
    }
    // The sound decodes from these bytes for as long as it lives.
    soundData_ = static_cast<uint8_t*>(payload);
    // soundData_ now owns the bytes, so FreeRawData must not run here as it does after the other
    // conversions.
    payload = sound;
    kind = RK_SOUND;
    loaded = 1;
    return sound;
}

// True also when nothing was loaded; a count of 0 or below allows freeing, 1 blocks it.
bool KCResource::Release() {
    if (refCount > 0) return false;
    if (!loaded) {
        FreeRawData();  // bytes left by a direct read
        return true;
    }
    switch (kind) {
        case RK_TEXTURE:
            FreeTextureRecord(static_cast<KSTextureRecord*>(payload));
            break;
        case RK_SOUND:
            FreeSound();
            break;
        case RK_XML:
            delete static_cast<pugi::xml_document*>(payload);
            break;
        case RK_RAW:
        case RK_RAW_OTHER:
            delete[] static_cast<uint8_t*>(payload);
            break;
        case RK_NONE:
            break;
    }
    kind = RK_NONE;
    size = 0;
    refCount = 0;
    payload = nullptr;
    loaded = 0;
    return true;
}

}  // namespace KAV
