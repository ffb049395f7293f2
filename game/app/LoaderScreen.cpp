/*
 * Builds the loading screen from an XML resource and leads it from the splashes to the transition
 * that ends it. The constructor makes the pictures; each Update then runs a clock that starts the
 * fade of the current splash and moves splashIndex on until it reaches the count. Update, Draw and
 * IsFinished leave the window manager alone until the splashes are over and the worker has
 * returned. IsFinished then opens the transition once, and its callback to OnFadeShown sets
 * `finished`.
 */
#include "game/app/LoaderScreen.h"

#include <sys/stat.h>

#include <pugixml.hpp>

#include "engine/objects/TweenColor.h"
#include "engine/render/Render.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/Transform.h"
#include "engine/windows/Window.h"
#include "engine/windows/WindowManager.h"

using namespace KAV;

namespace {

// Alpha 0 with full red, green and blue: a fade towards it ends transparent without darkening on
// the way.
constexpr uint32_t kFadedOut = 0x00FFFFFF;

// False for a folder as well as for a missing path.
bool IsPlainFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

// Without a repository or the resource the defaults stay and there are no splashes, so
// SplashesOver is true from the start and only the work is waited for.
gcLoaderScreen::gcLoaderScreen(ThreadFunction work, KCWindowManager* windowManager) : windows(windowManager) {
    threadFunction = work;
    pugi::xml_document* document = gRepository ? GetXmlResource(kScreenFile) : nullptr;
    if (document == nullptr) return;
    const pugi::xml_node root = document->document_element();
    if (const pugi::xml_node node = root.child("background")) hasBackground = background.LoadXml(node);
    if (const pugi::xml_node node = root.child("logo")) hasLogo = logo.LoadXml(node);
    if (const pugi::xml_node node = root.child("animation")) hasAnimation = animation.LoadXml(node);
    const gcLoaderSettings settings = ReadLoaderSettings(root);
    // Released only now, as `root` and its nodes point into the document; the settings hold
    // copies.
    ReleaseXml(document);

    timePerSplash = settings.timePerSplash;
    fadeTime = settings.timeFade;
    hasBackColor = settings.hasBackColor;
    backColor = settings.backColor;
    if (hasBackColor) BuildBackRectangle();
    for (const gcSplashSettings& splash : settings.splashes) AddSplash(splash);
}

gcLoaderScreen::~gcLoaderScreen() {
    WaitForWork();
    // The bots hold plain pointers to the splash quads, so they go before the quads do.
    fadeBots.DeleteAll();
    if (gRender != nullptr) {
        if (backRectangle.HasRealTexture()) gRender->ReleaseTexture(backRectangle.texture);
        // The renderer's default texture is shared and must not be released with a splash.
        for (auto& splash : splashes)
            if (splash->texture != nullptr && splash->texture != gRender->defaultTexture)
                gRender->ReleaseTexture(splash->texture);
    }
    backRectangle.texture = nullptr;
    splashes.clear();
}

void gcLoaderScreen::BuildBackRectangle() {
    if (gRender == nullptr) return;
    uint8_t pixels[2 * 2 * 4];
    for (int i = 0; i < 4; ++i) {
        // The colour is ARGB but the pixels are R, G, B, A: 0xFF102030 is written as 10 20 30 FF.
        pixels[i * 4 + 0] = uint8_t(backColor >> 16);
        pixels[i * 4 + 1] = uint8_t(backColor >> 8);
        pixels[i * 4 + 2] = uint8_t(backColor);
        pixels[i * 4 + 3] = uint8_t(backColor >> 24);
    }
    backRectangle.SetTexture(gRender->CreateTextureFromPixels(2, 2, pixels));
    backRectangle.SetSize(float(gScreenWidth), float(gScreenHeight));
    backRectangle.transform->posX = float(gScreenWidth) / 2.0f;
    backRectangle.transform->posY = float(gScreenHeight) / 2.0f;
    backRectangle.transform->posZ = 0.0f;
}

void gcLoaderScreen::AddSplash(const gcSplashSettings& settings) {
    const std::string path = KCFileSystem::Get()->resourcesPath + settings.file;
    // A picture without a file takes no place in the row, and so no time on the screen.
    if (gRender == nullptr || !IsPlainFile(path)) return;
    auto splash = std::make_unique<KC_QUAD>(gRender->LoadTextureFromFile(path));
    splash->transform->posX = settings.position.x;
    splash->transform->posY = settings.position.y;
    splash->transform->posZ = 0.0f;
    if (settings.centred) splash->SetHotSpot(0.0f, 0.0f, HS_MID);
    splashes.push_back(std::move(splash));
}

void gcLoaderScreen::Start() {
    KC_LOADER::Start();
    animation.ShowFrame(0);
    animation.playing = 1;
}

void gcLoaderScreen::AcquireTextures() {
    background.AcquireTexture();
    logo.AcquireTexture();
    animation.AcquireTexture();
}

void gcLoaderScreen::ReleaseTextures() {
    background.ReleaseTexture();
    logo.ReleaseTexture();
    animation.ReleaseTexture();
}

// Leaves splashIndex alone; the caller must move it on, or the same splash would get a second bot.
bool gcLoaderScreen::NextSplash() {
    if (splashIndex < 0 || splashIndex >= SplashCount()) return false;
    fadeBots.Add(NewBotColor(splashes[size_t(splashIndex)].get(), fadeTime, kFadedOut, 0.0f));
    return true;
}

void gcLoaderScreen::SkipSplash() {
    // The next splash gets its full time, not what was left of this one.
    splashClock = 0.0f;
    NextSplash();
    // Presses after the last splash must not push the index beyond the count.
    if (splashIndex < SplashCount()) ++splashIndex;
}

void gcLoaderScreen::Update() {
    animation.Update();
    fadeBots.Update();
    if (!SplashesOver()) {
        splashClock += gFrameDelta;
        if (splashClock >= timePerSplash) {
            // Set to 0 rather than reduced, so a long frame ends one splash at most: at 2 seconds
            // each, a 5 second frame moves on by one, not two.
            splashClock = 0.0f;
            NextSplash();
            // The splashes count as over once the last fade has started, not when it is done;
            // fadeBots keeps updating, so that fade still runs out.
            ++splashIndex;
        }
    }
    if (SplashesOver() && WorkReturned() && windows != nullptr) windows->Update();
}

void gcLoaderScreen::Draw() {
    // A picture the file does not describe is not drawn at all.
    if (hasBackground) background.Draw();
    if (hasLogo) logo.Draw();
    if (hasAnimation) animation.Draw();
    // The first splash ends on top; each one's rectangle fades with it.
    const uint32_t backRgb = 0x00FFFFFF;
    for (int i = SplashCount() - 1; i >= 0; --i) {
        KC_QUAD& splash = *splashes[size_t(i)];
        if (hasBackColor && splash.vertices != nullptr) {
            // Only the alpha follows the splash; the colour itself is in the texture. A splash at
            // 0x80FFFFFF gives the rectangle 0x80FFFFFF.
            backRectangle.SetColor((splash.vertices[0].color & 0xFF000000u) | backRgb);
            backRectangle.Draw();
        }
        splash.Draw();
    }
    // The transition is drawn over the loader's pictures, so that it covers them.
    if (SplashesOver() && WorkReturned() && windows != nullptr) windows->Draw();
}

// Meant to be asked repeatedly: one call opens the transition, a later one sees it done. Without a
// transition window it finishes at once.
bool gcLoaderScreen::IsFinished() {
    if (finished || !WorkReturned() || !SplashesOver()) return finished;
    KCWindow* fade = windows != nullptr ? windows->FindWindow(kTransitionWindow) : nullptr;
    if (fade == nullptr) {
        finished = true;
        return true;
    }
    if (!transitionOpened) {
        transitionOpened = true;
        // The callback carries this loader as a number, so the loader has to live until the window
        // is shown; OnFadeShown takes the callback off again.
        fade->shown = {reinterpret_cast<uintptr_t>(this),
                       [](uintptr_t self) { reinterpret_cast<gcLoaderScreen*>(self)->OnFadeShown(); }};
        windows->Open(kTransitionWindow);
    }
    // Not simply false: the callback may already have run inside Open.
    return finished;
}

void gcLoaderScreen::OnFadeShown() {
    finished = true;
    KCWindow* fade = windows != nullptr ? windows->FindWindow(kTransitionWindow) : nullptr;
    if (fade == nullptr) return;
    // Otherwise a later showing of the same window would call a loader that may be gone.
    fade->shown = {};
    if (windows->FindOpenWindow(kTransitionWindow) == fade) fade->Hide();
}
