/*
 * Runs a window's life: reads it from XML, works out where it starts, rests and leaves to, and
 * animates it between these places. SetupPositions needs the values LoadXml read and supplies the
 * transforms that Show and Hide use. Both fill transitionBots with one visible effect, an optional
 * background colour tween and a sleep whose callback ends the transition; Update ticks them. The
 * state flags steer the rest: mouse input is refused during a transition, and a closed window is
 * not updated.
 */
#include "engine/windows/Window.h"

#include <pugixml.hpp>

#include <cmath>
#include <string>

#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiReader.h"
#include "engine/gui/Image.h"
#include "engine/objects/BotFactories.h"
#include "engine/objects/LerpTickBot.h"
#include "engine/objects/TweenColor.h"
#include "engine/objects/TweenMove.h"
#include "engine/objects/TweenSleep.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/TextConvert.h"
#include "engine/runtime/TextForms.h"
#include "engine/windows/TransformSleepBot.h"

namespace KAV {

namespace {

// Times and delays: negative, non-finite or unreadable texts give 0.
float ReadTime(const char* text) {
    const float value = ReadFloat(text);
    return std::isfinite(value) && value > 0.0f ? value : 0.0f;
}

// An unsigned decimal and nothing else, else 0.
uint32_t ReadLayer(const std::string& text) {
    if (text.empty()) return 0;
    for (char c : text)
        if (c < '0' || c > '9') return 0;
    unsigned value = 0;
    return TryParseUInt(text, value) ? value : 0;
}

// An unknown type name (SH_IN_PLACE) counts as a slide too. SetupPositions gives it no offset, so
// it takes the slide's time without moving.
bool IsSlide(int type) { return type != SH_MOMENTAL && type != SH_FADE; }

}  // namespace

int ShowTypeFromName(const std::string& name) {
    // The index found is returned as the type, so this order must match the values of the SH_
    // constants.
    static const char* const kNames[] = {"SH_MOMENTAL", "SH_FADE", "SH_MOVE_UP", "SH_MOVE_DOWN", "SH_MOVE_LEFT",
                                         "SH_MOVE_RIGHT"};
    for (int i = 0; i < 6; ++i)
        if (name == kNames[i]) return i;
    return SH_IN_PLACE;
}

int PositionTypeFromName(const std::string& name) {
    if (name == "POS_MIDDLE_SCREEN") return POS_MIDDLE_SCREEN;
    if (name == "POS_IN_PIX") return POS_IN_PIX;
    return POS_SCREEN_FRACTION;
}

KCWindow::KCWindow() {
    gui = new KCGuiLayers();
    transform = new KS_TRANSFORM3_AUTO();
    // Widgets hang below the window's own transform, so a transition moves them all by writing
    // that one transform.
    gui->root->transform->parent = transform;
    hideFinished.user = reinterpret_cast<uintptr_t>(this);
    hideFinished.function = &KCWindow::OnHideFinished;
    showFinished.user = reinterpret_cast<uintptr_t>(this);
    showFinished.function = &KCWindow::OnShowFinished;
}

KCWindow::~KCWindow() {
    // Bots hold pointers to widgets, the background and the transform, so they go before any of
    // these. The transform goes last because the GUI root still names it as its parent.
    transitionBots.DeleteAll();
    windowBots.DeleteAll();
    eventBots.DeleteAll();
    for (KC_BASE* bot : retired) delete bot;
    delete background;
    gui->Delete();
    delete transform;
}

// ---- Reading ----

void KCWindow::LoadXml(const pugi::xml_node& element) {
    if (pugi::xml_attribute a = element.attribute("_name")) name = a.value();
    if (pugi::xml_attribute a = element.attribute("_typeOpen")) openType = ShowTypeFromName(a.value());
    if (pugi::xml_attribute a = element.attribute("_typeClose")) closeType = ShowTypeFromName(a.value());
    if (pugi::xml_attribute a = element.attribute("_typePos")) positionType = PositionTypeFromName(a.value());
    // The show time also serves as the hide time unless _timeHide follows: _timeShow 0.5 alone
    // gives 0.5 for both. The two types must be read before the times, since a momentary opening
    // ignores _timeShow altogether.
    if (pugi::xml_attribute a = element.attribute("_timeShow"); a && openType != SH_MOMENTAL)
        showTime = hideTime = ReadTime(a.value());
    if (pugi::xml_attribute a = element.attribute("_timeHide"); a && closeType != SH_MOMENTAL)
        hideTime = ReadTime(a.value());
    if (pugi::xml_attribute a = element.attribute("_delayHide")) hideDelay = ReadTime(a.value());
    if (pugi::xml_attribute a = element.attribute("_delayShow")) showDelay = ReadTime(a.value());
    if (pugi::xml_attribute a = element.attribute("_modal")) modal = GuiBool(a.value());
    if (pugi::xml_attribute a = element.attribute("layer")) layer = ReadLayer(a.value());
    // Read second, so _layer wins when both spellings are present.
    if (pugi::xml_attribute a = element.attribute("_layer")) layer = ReadLayer(a.value());
    if (pugi::xml_attribute a = element.attribute("_position")) ParseVector2(a.value(), position);

    LoadCustom(element);
    if (pugi::xml_node child = element.child("GUI")) {
        FillGuiLayers(gui, child);
        OnGuiLoaded(child);
    }
    if (pugi::xml_node child = element.child("background")) LoadBackground(child);
    if (pugi::xml_node child = element.child("bots")) LoadBots(child);
    if (pugi::xml_node child = element.child("sounds")) LoadSounds(child);
    pugi::xml_node settings = element.child("settings");
    if (!settings) settings = element.child("SETTINGS");
    if (settings) LoadSettings(settings);
}

void KCWindow::LoadBackground(const pugi::xml_node& element) {
    delete background;
    background = new G_SPRITE(std::string(element.text().get()));
    if (pugi::xml_attribute a = element.attribute("START_COLOR")) ParseColor(a.value(), backgroundStart);
    if (pugi::xml_attribute a = element.attribute("END_COLOR")) ParseColor(a.value(), backgroundEnd);
    if (pugi::xml_attribute a = element.attribute("SIZE")) {
        KS_VECTOR2 size{background->width, background->height};
        ParseVector2(a.value(), size);
        background->SetSize(size.x, size.y);
    }
    background->SetColor(backgroundStart.GetARGB());
    background->transform->posX = float(gScreenWidth) / 2.0f;
    background->transform->posY = float(gScreenHeight) / 2.0f;
    background->transform->posZ = 0.0f;
    background->SetHotSpotCode(HS_MID);
}

void KCWindow::LoadBots(const pugi::xml_node& element) {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        KCPropertyMap description;
        description.LoadXml(child);
        botDescriptions.push_back(std::move(description));
    }
}

void KCWindow::LoadSounds(const pugi::xml_node& element) {
    for (pugi::xml_node item = element.child("item"); item; item = item.next_sibling("item"))
        sounds[ReadInt(item.attribute("id").value())] = item.attribute("sound").value();
}

void KCWindow::SetupPositions() {
    const float w = float(gScreenWidth), h = float(gScreenHeight);
    float sx = 0.0f, sy = 0.0f;
    switch (positionType) {
        case POS_MIDDLE_SCREEN: sx = w * 0.5f, sy = h * 0.5f; break;
        case POS_IN_PIX: sx = position.x, sy = position.y; break;
        default: sx = w * position.x, sy = h * position.y; break;
    }
    shownTransform.posX = sx;
    shownTransform.posY = sy;
    // Whole copies, so the start and hidden transforms differ from the shown one in position only.
    startTransform = shownTransform;
    switch (openType) {
        // A slide covers twice the shown coordinate: at sy = 384, SH_MOVE_UP starts at 1152 and
        // SH_MOVE_DOWN at -384. A coordinate of 0 gives no movement.
        case SH_MOVE_UP: startTransform.posY = 3.0f * sy; break;
        case SH_MOVE_DOWN: startTransform.posY = -sy; break;
        case SH_MOVE_LEFT: startTransform.posX = 3.0f * sx; break;
        case SH_MOVE_RIGHT: startTransform.posX = -sx; break;
        default: break;
    }
    hiddenTransform = shownTransform;
    // The signs are swapped against opening, because the name tells the direction of travel:
    // SH_MOVE_UP comes from 1152 to 384 on show and goes on to -384 on hide.
    switch (closeType) {
        case SH_MOVE_UP: hiddenTransform.posY = -sy; break;
        case SH_MOVE_DOWN: hiddenTransform.posY = 3.0f * sy; break;
        case SH_MOVE_LEFT: hiddenTransform.posX = -sx; break;
        case SH_MOVE_RIGHT: hiddenTransform.posX = 3.0f * sx; break;
        default: break;
    }
    transform->posX = startTransform.posX;
    transform->posY = startTransform.posY;
}

// ---- Life ----

void KCWindow::Load() {
    if (loaded) return;
    // Set before the hooks run, so a Load called from one of them returns at once.
    loaded = true;
    gui->LoadResources();
    if (background != nullptr) background->AcquireTexture();
    eventBots.Broadcast(BM_LOAD_RESOURCES, 0.0f, 0.0f, 0.0f, nullptr);
    OnLoad();
}

void KCWindow::ReleaseNow() {
    unloadPending = false;
    loaded = false;
    gui->ReleaseResources();
    if (background != nullptr) background->ReleaseTexture();
    eventBots.Broadcast(BM_RELEASE_RESOURCES, 0.0f, 0.0f, 0.0f, nullptr);
    OnUnload();
    // Comes last, when this window's GUI, background and event bots have been told to let go of
    // their resources.
    CollectUnusedResources();
}

void KCWindow::ClearTransitionBots() {
    // A bot's callback can lead here while transitionBots.Update is still inside that bot.
    // Deleting it then would pull the object from under its own running code, so it is parked in
    // retired and Update deletes it after the walk.
    if (!updatingTransitions) {
        transitionBots.DeleteAll();
        return;
    }
    for (KC_BASE* bot : transitionBots.objects) retired.push_back(bot);
    transitionBots.objects.clear();
}

void KCWindow::AddSlide(float x, float y, float time, float delay) {
    transitionBots.Add(new KC_BOT_MOVE(time, 0.0f, transform, x, y, 0.0f, delay));
}

void KCWindow::Show(bool instant) {
    // The window stays opened until its hide has finished, so Show does nothing during a hide;
    // ShowAfterHide is the call for that case.
    if (opened) return;
    ClearTransitionBots();
    OnShowBegin();
    Call(showBegin);
    closed = false;
    opened = true;
    inTransition = true;
    hiding = false;

    float time = showTime;
    const float delay = showDelay;
    // A slide of no time would still move for the tween's default second.
    const bool momentary = instant || openType == SH_MOMENTAL || (IsSlide(openType) && !(time > 0.0f));
    if (momentary) {
        // Keeps the window far from its place until the sleep bot writes the shown transform. Even
        // an instant show waits for showDelay and then for the next Update.
        transform->posX = -1000.0f;
        transform->posY = -1000.0f;
        transform->posZ = 0.0f;
        transitionBots.Add(NewTransformSleepBot(transform, delay, shownTransform));
        // The end of the transition follows from this: with a delay of 0.2 and a show time of 0.5,
        // a momentary show ends after 0.2 seconds, the others after 0.7.
        time = 0.0f;
    } else if (openType == SH_FADE) {
        // A fade writes no position. It relies on the start place being equal to the shown place,
        // where SetupPositions or the last OnHideFinished has put the window.
        gui->root->SetAlpha(0.0f);
        transitionBots.Add(new KCBot_LerpTick<float>(time, 0.0f, 1.0f, delay, this, &KCWindow::SetWindowAlpha));
    } else {
        AddSlide(shownTransform.posX, shownTransform.posY, time, delay);
    }
    // A window last closed by a fade would otherwise stay invisible.
    if (momentary || openType != SH_FADE) gui->root->SetAlpha(1.0f);

    if (background != nullptr && backgroundStart.GetARGB() != backgroundEnd.GetARGB()) {
        background->SetColor(backgroundStart.GetARGB());
        transitionBots.Add(NewBotColor(background, time, backgroundEnd.GetARGB(), delay));
    }
    // Lasts exactly as long as the visible effect with its delay; its callback, OnShowFinished, is
    // what lets mouse input through again.
    transitionBots.Add(new KC_BOT_SLEEP(delay + time, &showFinished, 0));
    StartBots();
    OnShowStarted();
    Call(showStarted);
}

int KCWindow::Hide(bool instant) {
    if (!opened) return 0;
    if (hiding) {
        // A second hide would run the hide hooks and restart the bots; an instant one
        // only finishes the running hide now.
        if (instant) {
            // The pending sleep is dropped first, so the hide ends once, through the direct call
            // below. A wish left by ShowAfterHide is still honoured there.
            ClearTransitionBots();
            if (closeType == SH_FADE) gui->root->SetAlpha(0.0f);
            OnHideFinished(reinterpret_cast<intptr_t>(this));
        }
        return 0;
    }
    // The show's bots would go on writing the transform and fire OnShown mid-hide.
    ClearTransitionBots();
    // Drops a wish left from earlier, so ShowAfterHide has to be called after Hide, not before it.
    showAfterHide = false;
    OnHideBegin();
    Call(hideBegin);
    inTransition = true;
    hiding = true;

    float time = hideTime;
    const float delay = hideDelay;
    if (instant || closeType == SH_MOMENTAL || (IsSlide(closeType) && !(time > 0.0f))) {
        // An instant hide also runs through a bot: the window closes in an Update once hideDelay
        // has passed, not within this call.
        transitionBots.Add(NewTransformSleepBot(transform, delay, hiddenTransform));
        time = 0.0f;
    } else if (closeType == SH_FADE) {
        transitionBots.Add(new KCBot_LerpTick<float>(time, 1.0f, 0.0f, delay, this, &KCWindow::SetWindowAlpha));
    } else {
        AddSlide(hiddenTransform.posX, hiddenTransform.posY, time, delay);
    }
    if (background != nullptr && backgroundStart.GetARGB() != backgroundEnd.GetARGB()) {
        background->SetColor(backgroundEnd.GetARGB());
        transitionBots.Add(NewBotColor(background, time, backgroundStart.GetARGB(), delay));
    }
    transitionBots.Add(new KC_BOT_SLEEP(delay + time, &hideFinished, 0));
    const int result = OnHideStarted();
    // The callback's answer takes the place of the hook's when one is set. A call that starts no
    // new hide returns 0 earlier.
    return hideStarted.function != nullptr ? hideStarted.function(hideStarted.user) : result;
}

void KCWindow::ShowAfterHide(bool instant) {
    if (!hiding) return;
    showAfterHide = true;
    showAfterHideInstant = instant;
}

void KCWindow::StartBots() {
    // Built anew from the descriptions at each show, so the widget animations start from the
    // beginning every time.
    windowBots.DeleteAll();
    KC_GUI_OBJECT* root = gui->root;
    for (const KCPropertyMap& description : botDescriptions) {
        const std::string& type = description.GetString("type");
        const std::string& target = description.GetString("gui");
        int id = 0;
        if (type == "move" || type == "move_loop" || type == "animation") {
            // An entry whose id cannot be read or names no widget is skipped, and the others still
            // run.
            if (!TryParseInt(target, id)) continue;
            KC_GUI_OBJECT* widget = root->FindChildById(id);
            if (widget == nullptr) continue;
            if (type == "move") {
                windowBots.Add(CreateBotMove(description, widget->transform));
            } else if (type == "move_loop") {
                windowBots.Add(CreateBotMoveLoop(description, widget->transform));
            } else if (widget->kind == GK_IMAGE) {
                windowBots.Add(CreateBotAnimation(description, static_cast<KC_GUI_IMAGE*>(widget)->animation));
            }
        } else if (type == "show" || type == "hide") {
            // A target such as "3|7|12" gives three bots, one for each widget; a bad piece drops
            // only itself.
            for (const std::string& piece : SplitString(target, '|')) {
                if (!TryParseInt(piece, id)) continue;
                KC_GUI_OBJECT* widget = root->FindChildById(id);
                if (widget == nullptr) continue;
                windowBots.Add(type == "show" ? CreateBotGuiShow(description, widget)
                                              : CreateBotGuiHide(description, widget));
            }
        }
    }
}

int KCWindow::OnShowFinished(intptr_t user) {
    auto* window = reinterpret_cast<KCWindow*>(user);
    // Cleared before the hooks, so they already see a window that takes input.
    window->inTransition = false;
    window->OnShown();
    Call(window->shown);
    return 0;
}

int KCWindow::OnHideFinished(intptr_t user) {
    auto* window = reinterpret_cast<KCWindow*>(user);
    // Back to the start place, from which the next slide sets out.
    window->transform->posX = window->startTransform.posX;
    window->transform->posY = window->startTransform.posY;
    window->closed = true;
    window->inTransition = false;
    // The flags are settled before OnHidden and the callback, so either may call Show again. In
    // that case the Show below returns at once.
    window->opened = false;
    window->hiding = false;
    window->OnHidden();
    Call(window->hidden);
    // An open that came while hiding: shown again now, so it stays in the open list.
    if (window->showAfterHide) {
        window->showAfterHide = false;
        window->Show(window->showAfterHideInstant);
    }
    // A postponed release waits for the hide to end. If the window was shown again above,
    // inTransition is set and the resources stay.
    if (window->unloadPending && window->loaded && !window->inTransition) window->ReleaseNow();
    return 0;
}

void KCWindow::SetWindowAlpha(void* window, float* value) {
    static_cast<KCWindow*>(window)->gui->root->SetAlpha(*value);
}

std::string KCWindow::GetSoundName(int id) const {
    auto it = sounds.find(id);
    return it != sounds.end() ? it->second : std::string();
}

// ---- Frame ----

int KCWindow::Update() {
    if (closed) return 0;
    windowBots.Update();
    updatingTransitions = true;
    transitionBots.Update();
    updatingTransitions = false;
    // The walk over the list has ended, so bots retired by callbacks during it can be deleted now.
    for (KC_BASE* bot : retired) delete bot;
    retired.clear();
    gui->lastHit = gui->root->DispatchUpdate();
    // Asked again because a hide may have finished in the transition bots above; the hooks below
    // are not for a closed window.
    if (closed) return 0;
    OnUpdate();
    eventBots.Update();
    secondAccumulator += gFrameDelta;
    if (secondAccumulator >= 1.0f) {
        OnSecond();
        // The remainder is dropped: with frames of 0.3 seconds OnSecond comes every 1.2 seconds,
        // and one long frame calls it only once.
        secondAccumulator = 0.0f;
    }
    return 2;
}

void KCWindow::Draw() {
    if (background != nullptr) background->Draw();
    gui->Draw();
    eventBots.Draw();
    OnDrawAfter();
}

KSWindowPress KCWindow::OnMouseDown(int button) {
    // A press during a transition reports its own result, so the caller can tell it from a press
    // that hit nothing.
    if (inTransition) return {KSWindowPress::IN_TRANSITION, nullptr};
    KSGuiPair* hit = gui->root->DispatchMouseDown();
    lastHit = hit;
    gui->lastHit = hit;
    // The button itself is the data word, as every event bot reads it.
    eventBots.Broadcast(BM_MOUSE_DOWN, 0.0f, 0.0f, 0.0f, reinterpret_cast<void*>(intptr_t(button)));
    // The sliding switch clicks on the press: heard like any other click.
    if (hit != nullptr && hit->event == GE_CLICK) DeliverClick(hit->id);
    if (hit == nullptr) return {};
    return {KSWindowPress::HIT, hit};
}

KSGuiPair* KCWindow::OnMouseUp(int button) {
    if (inTransition) return nullptr;
    KSGuiPair* hit = gui->root->DispatchMouseUp();
    lastHit = hit;
    gui->lastHit = hit;
    eventBots.Broadcast(BM_MOUSE_UP, 0.0f, 0.0f, 0.0f, reinterpret_cast<void*>(intptr_t(button)));
    if (hit != nullptr && hit->event == GE_CLICK) DeliverClick(hit->id);
    return hit;
}

void KCWindow::DeliverClick(int id) {
    // The sound comes before the click handlers. An id without an entry passes an empty name,
    // which the callback has to accept.
    if (sound.function != nullptr) sound.function(sound.user, GetSoundName(id));
    OnClick(id);
    if (click.function != nullptr) click.function(click.user, id);
}

KSGuiPair* KCWindow::OnMouseMove() {
    if (inTransition) return nullptr;
    // Here the event bots hear the move before the widgets do; on press and release the widgets
    // come first.
    eventBots.Broadcast(BM_MOUSE_MOVE, 0.0f, 0.0f, 0.0f, nullptr);
    KSGuiPair* hit = gui->root->DispatchMouseMove();
    lastHit = hit;
    gui->lastHit = hit;
    return hit;
}

}  // namespace KAV
