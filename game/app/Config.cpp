#include "game/app/Config.h"

#include "engine/render/Sprite.h"
#include "game/app/Game.h"

using namespace KAV;

gcContext::gcContext() : windows(&strings) {
    trophies.bus = &bus;
}

gcContext::~gcContext() {
    delete game;
    game = nullptr;
}

gcConfig& gcConfig::Instance() {
    static gcConfig config;
    return config;
}

gcConfig::gcConfig() : context_(new gcContext) {
    context_->windows.sound.user = reinterpret_cast<uintptr_t>(this);
    context_->windows.sound.function = [](uintptr_t user, const std::string& soundName) {
        PlayWindowSound(reinterpret_cast<gcConfig*>(user), soundName);
    };
}

gcConfig::~gcConfig() {
    delete earTile;
    delete earLine;
    delete context_;
}

bool gcConfig::Load() { return true; }
bool gcConfig::LoadEdition() { return true; }
void gcConfig::CollectDataFolders(const std::string&) {}
void gcConfig::MountDataFolders() {}
void gcConfig::UnmountDataFolders() {}
bool gcConfig::LoadEarSprites() { return true; }
bool gcConfig::LoadUserGameXml() { return false; }
std::string gcConfig::SaveGameXml() { return ""; }
std::string gcConfig::GetSaveFolder() const { return ""; }
void gcConfig::ApplyFullscreen() {}
void gcConfig::SetFullscreen(bool on) { gameSettings.Set("fullscreen", on); }
void gcConfig::UpdateDisplayMode() {}
void gcConfig::MuteAudio() {}
void gcConfig::RestoreAudioVolumes() {}
bool gcConfig::IsTouchPlatform() const {
    const int code = PlatformCode();
    return code == 2 || code == 3;
}
int gcConfig::PlatformCode() const { return 0; }
void gcConfig::Shutdown() {}

int PlayWindowSound(gcConfig* config, const std::string& soundName) {
    if (config == nullptr || config->GetContext() == nullptr) return -1;
    return config->GetContext()->sounds.PlaySound(soundName);
}
