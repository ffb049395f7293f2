#pragma once
// What the player sees while the game loads on the loader's worker thread: background,
// logo, animation and a row of splash pictures, each shown for a while and then faded
// out over a rectangle of the back colour. Once the splashes are over and the work has
// returned, "Fade_Transition" covers the screen and the loader reports it has finished.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/objects/BotList.h"
#include "engine/render/Animation.h"
#include "engine/render/Quad.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Loader.h"
#include "game/app/GameMain.h"
#include "game/app/LoaderSettings.h"

namespace KAV {
class KCWindowManager;
}

class gcLoaderScreen : public KAV::KC_LOADER {
public:
    // The repository resource the screen is described by.
    static constexpr const char* kScreenFile = "data/share/main/other screen_loading.xml";
    static constexpr const char* kTransitionWindow = "Fade_Transition";

    // Reads kScreenFile (missing: nothing but the cleared screen) and loads the splash
    // pictures straight from their files. `work` (the game's loading by default) runs on
    // the worker thread with this loader; `windows` runs "Fade_Transition" (null: none).
    explicit gcLoaderScreen(ThreadFunction work = &LoadGameWork, KAV::KCWindowManager* windows = nullptr);
    // Waits for the work first: a thread is never stopped midway.
    ~gcLoaderScreen() override;

    // Starts the work and the animation from its first frame.
    void Start() override;
    // True once the splashes are over, the work has returned and the transition (if
    // any) covers the screen. Opens the transition the first time all that is so.
    virtual bool IsFinished();
    void Update() override;
    void Draw() override;

    // Starts the fade of the current splash; false when there is none left.
    bool NextSplash();
    // A key or button press: the current splash goes at once and the next one begins.
    void SkipSplash();
    // The transition's shown callback: finished, and the transition hides again.
    void OnFadeShown();

    // The repository textures of background, logo and animation.
    void AcquireTextures();
    void ReleaseTextures();

    int SplashCount() const { return int(splashes.size()); }
    bool SplashesOver() const { return splashIndex >= SplashCount(); }

    KAV::G_SPRITE background;
    KAV::G_SPRITE logo;
    KAV::G_ANIMATION animation;
    float fadeTime = 0.2f;
    float timePerSplash = 2.0f;
    KAV::G_SPRITE backRectangle;  // holds a 2 x 2 texture of the back colour when there is one
    std::vector<std::unique_ptr<KAV::KC_QUAD>> splashes;  // file order, the first on top
    bool finished = false;
    int splashIndex = 0;  // splashes that have started to fade
    float splashClock = 0.0f;
    KAV::KCBotList fadeBots;
    bool hasBackColor = false;
    uint32_t backColor = 0;  // ARGB
    bool hasBackground = false;  // described by the file
    bool hasLogo = false;
    bool hasAnimation = false;
    KAV::KCWindowManager* windows = nullptr;  // not owned
    bool transitionOpened = false;

private:
    void BuildBackRectangle();
    void AddSplash(const gcSplashSettings& splash);
    // The work has returned: only then may the main thread use what it built.
    bool WorkReturned() const { return GetProgress() >= 100; }
};
