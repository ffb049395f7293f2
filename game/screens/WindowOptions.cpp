/*
 * Puts sound, music, cursor and full-screen choices into force the moment they are made, and can
 * take them back. OnShowBegin must run first: it notes the current player, copies it and records
 * the full-screen setting. From then on each widget event writes a value into the live player or
 * the config and posts a message so that listeners apply it. Cancel restores from the copy and
 * posts the same messages. Player values are written only through LivePlayer, which gives null
 * once another player is current.
 */
#include "game/screens/WindowOptions.h"

#include "engine/gui/CheckBox.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/SimpleSlider.h"
#include "engine/objects/MessageIds.h"
#include "engine/runtime/AppWindow.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/GamePlayer.h"
#include "game/screens/ScreenKit.h"

using namespace KAV;

namespace {

// The dynamic_cast gives null for a widget of another class just as for a missing id, so callers
// need a single null test and a layout without the control is simply skipped.
template <class Widget>
Widget* Control(KCGuiLayers* gui, int id) {
    if (gui == nullptr || gui->root == nullptr) return nullptr;
    return dynamic_cast<Widget*>(gui->root->FindChildById(id));
}

void Post(int message) {
    if (gcContext* context = ScreenContext()) context->bus.Post(message);
}

}  // namespace

gcWindow_Options::~gcWindow_Options() { delete playerCopy; }

gcPlayer* gcWindow_Options::LivePlayer() const {
    // A profile deleted since the show is not written through a stale pointer.
    return currentPlayer != nullptr && currentPlayer == ScreenPlayer() ? currentPlayer : nullptr;
}

// Shared by the drag and the click path. Any id other than kSoundSlider is taken as music, so
// callers must filter to the two sliders first.
void gcWindow_Options::ApplySlider(gcPlayer& player, int id) {
    auto* slider = Control<KC_GUI_SIMPLE_SLIDER>(gui, id);
    if (slider == nullptr) return;
    if (id == kSoundSlider) {
        player.soundVolume = slider->GetValue();
        Post(MSG_SOUND_VOLUME);
    } else {
        player.musicVolume = slider->GetValue();
        Post(MSG_MUSIC_VOLUME);
    }
}

KSGuiPair* gcWindow_Options::OnMouseMove() {
    // The base call goes first because it finds the widget that took the move; the slider's value
    // is read only after that.
    KSGuiPair* hit = KCWindow::OnMouseMove();
    if (hit != nullptr && (hit->id == kSoundSlider || hit->id == kMusicSlider))
        if (gcPlayer* player = LivePlayer()) ApplySlider(*player, hit->id);
    return nullptr;
}

// These values stay on the widgets when the window is shown without a player, since OnShowBegin
// then returns before setting any.
void gcWindow_Options::OnGuiLoaded(const pugi::xml_node&) {
    for (int id : {kSoundSlider, kMusicSlider})
        if (auto* slider = Control<KC_GUI_SIMPLE_SLIDER>(gui, id)) slider->SetValue(0.5f);
    if (auto* box = Control<KC_GUI_CHECKBOX_INTERFACE>(gui, kFullscreenBox)) box->SetChecked(false, true);
    if (auto* box = Control<KC_GUI_CHECKBOX_INTERFACE>(gui, kCursorBox)) box->SetChecked(true, true);
}

void gcWindow_Options::OnShowBegin() {
    currentPlayer = ScreenPlayer();
    if (currentPlayer == nullptr) return;
    // The window can be shown many times, so the copy of the previous show is freed before a new
    // one is taken.
    delete playerCopy;
    playerCopy = new gcPlayer(*currentPlayer);
    gcConfig& config = gcConfig::Instance();
    // Full screen lives in the config and not in the player, so the player copy cannot restore it
    // and it is remembered separately.
    fullscreenAtShow = config.gameSettings.GetBool("fullscreen");
    if (auto* slider = Control<KC_GUI_SIMPLE_SLIDER>(gui, kMusicSlider)) slider->SetValue(currentPlayer->musicVolume);
    if (auto* slider = Control<KC_GUI_SIMPLE_SLIDER>(gui, kSoundSlider)) slider->SetValue(currentPlayer->soundVolume);
    if (config.IsTouchPlatform()) return;
    if (auto* box = Control<KC_GUI_CHECKBOX_INTERFACE>(gui, kCursorBox)) box->SetChecked(currentPlayer->gameCursor, true);
    // The game window cannot be shown whole in a window on a smaller desktop: no choice.
    const bool choice = gDesktopWidth >= 1024 && gDesktopHeight >= 768;
    // Both sides must fit: a 1280 by 720 desktop passes the width test but fails on 720 < 768, so
    // the box is disabled and hidden together with its label.
    if (auto* fullscreen = Control<KC_GUI_CHECKBOX_INTERFACE>(gui, kFullscreenBox)) {
        fullscreen->SetEnabled(choice);
        fullscreen->SetVisible(choice);
        if (choice) fullscreen->SetChecked(fullscreenAtShow, true);
    }
    if (KC_GUI_OBJECT* label = Control<KC_GUI_OBJECT>(gui, kFullscreenLabel)) label->SetVisible(choice);
}

void gcWindow_Options::OnClick(int id) {
    // The four buttons in this first switch work without a player. The settings in the second one
    // need a live player and are ignored without one.
    switch (id) {
        case kOk:
            if (gcGame* game = ScreenGame()) game->SaveAll();
            Hide();
            return;
        case kCancel:
            RevertChanges();
            Hide();
            return;
        case kHelp:
            Hide();
            OpenWindow("Help");
            return;
        case kCredits:
            // This window stays shown beneath the credits, so the copy taken at show is kept and
            // cancel still works afterwards.
            if (KCWindow* credits = OpenWindow("Credits"))
                credits->click = {reinterpret_cast<uintptr_t>(this), &gcWindow_Options::OnCreditsClick};
            return;
        default: break;
    }
    gcPlayer* player = LivePlayer();
    if (player == nullptr) return;
    switch (id) {
        case kFullscreenBox:
            if (auto* box = Control<KC_GUI_CHECKBOX_INTERFACE>(gui, kFullscreenBox)) {
                gcConfig::Instance().SetFullscreen(box->IsChecked());
                Post(MSG_FULLSCREEN);
            }
            break;
        case kCursorBox:
            if (auto* box = Control<KC_GUI_CHECKBOX_INTERFACE>(gui, kCursorBox)) {
                player->gameCursor = box->IsChecked();
                Post(MSG_GAME_CURSOR);
            }
            break;
        case kSoundSlider:
        case kMusicSlider: ApplySlider(*player, id); break;
        default: break;
    }
}

void gcWindow_Options::RevertChanges() {
    gcPlayer* player = LivePlayer();
    if (player == nullptr || playerCopy == nullptr) return;
    // Touch platforms skip the cursor and full-screen parts here, as OnShowBegin does when it
    // fills the boxes.
    const bool desktop = !gcConfig::Instance().IsTouchPlatform();
    if (desktop) {
        player->gameCursor = playerCopy->gameCursor;
        gcConfig::Instance().SetFullscreen(fullscreenAtShow);
    }
    player->musicVolume = playerCopy->musicVolume;
    player->soundVolume = playerCopy->soundVolume;
    // Stored values alone would leave the dragged gains, cursor and mode in force.
    Post(MSG_SOUND_VOLUME);
    Post(MSG_MUSIC_VOLUME);
    if (desktop) {
        Post(MSG_GAME_CURSOR);
        Post(MSG_FULLSCREEN);
    }
}

void gcWindow_Options::OnCreditsClick(uintptr_t, int id) {
    // Hides the window by name, so the user value passed along with the callback is not needed.
    if (id == 1) HideWindow("Credits");
}

KCWindow* CreateWindow_Options() { return new gcWindow_Options(); }
