/*
 * Runs one level of the puzzle: loads it, passes input to the board and the controls, keeps money,
 * errors and hints, and decides when the level is won or lost. The board reports opened cells and
 * finished moves as bus messages, which reach the rule methods through static handlers. Those
 * methods change result and the matching figures in ambient and controls, and may call EndLevel.
 * StartLevel must succeed before frames or mouse events have an effect on the board, and Enter and
 * Leave bracket the time its textures are held. Text commands split at "::" drive the same
 * methods.
 */
#include "game/gameplay/Gameplay.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>

#include "engine/data/Pack.h"
#include "engine/data/PackManager.h"
#include "engine/objects/Bot.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Saturating.h"
#include "engine/runtime/TextConvert.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundLibrary.h"
#include "game/app/GamePlayer.h"
#include "game/gameplay/GameplayResource.h"
#include "game/gameplay/GameplayServices.h"

namespace {

constexpr float kDuckedMusicGain = 0.1f;
constexpr int32_t kHintsPerRefillItem = 4;
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kResetSelectionEvent = 4;  // from the reset-selection button

// Relies on the right flag a cell got when its opening was requested. A null list counts as 0 and
// null entries are skipped.
int32_t CountWrong(const std::vector<gcElement*>* cells) {
    if (cells == nullptr) return 0;
    return int32_t(std::count_if(cells->begin(), cells->end(), [](const gcElement* c) { return c && !c->right; }));
}

// Read as signed because the callers compare against zero: 1 or more is held, 0 or less is up.
// Without an input object every button reads as up.
int8_t KeyState(int code) {
    if (KAV::gInput == nullptr) return 0;
    return static_cast<int8_t>(KAV::gInput->keys[code]);
}

// A number attribute of the settings resource; absent or unreadable reads 0.
int32_t ReadSettingInt(const pugi::xml_node& root, const char* name) {
    int value = 0;
    return KAV::TryParseInt(root.attribute(name).value(), value) ? value : 0;
}

uint32_t ReadSettingUInt(const pugi::xml_node& root, const char* name) {
    unsigned value = 0;
    return KAV::TryParseUInt(root.attribute(name).value(), value) ? value : 0u;
}

}  // namespace

gcGameplay::gcGameplay()
    : process(&layout),
      ambient(&layout),
      controls(this, &gcGameplay::UseHint, GameplayServices().windows, GameplayServices().sounds,
               GameplayServices().strings) {
    controls.AddDelegate(this);
    // With noCount set, the starting hints, the refills and bought hints leave result.hints
    // unchanged.
    result.noCount = !GameplayServices().inapp.empty();
    // The handlers are in place before the scene joins the bus. Each gets this back as its scene
    // argument, so the scene must outlive its registration.
    AddHandler(KAV::MSG_CELL_RIGHT, this, &gcGameplay::HandleCellRight);
    AddHandler(KAV::MSG_MOVE_RIGHT, this, &gcGameplay::HandleMoveRight);
    AddHandler(KAV::MSG_CELL_WRONG, this, &gcGameplay::HandleCellWrong);
    AddHandler(KAV::MSG_MOVE_WRONG, this, &gcGameplay::HandleMoveWrong);
    AddHandler(KAV::MSG_MOVE_UNDONE, this, &gcGameplay::HandleMoveUndone);
    if (KAV::KCMessageBus* bus = GameplayServices().bus) bus->AddListener(this);
}

gcGameplay::~gcGameplay() {
    bots.DeleteAll();
    KAV::DeleteEffects(effects);
}

// ----------------------------------------------------------------------------
// Services

gcPlayer* gcGameplay::CurrentPlayer() {
    const auto& find = GameplayServices().currentPlayer;
    return find ? find() : nullptr;
}

KAV::KCPack* gcGameplay::CurrentPack() {
    KAV::KCPackManager* packs = GameplayServices().packs;
    return packs != nullptr ? packs->currentPack : nullptr;
}

KAV::KCLevel* gcGameplay::CurrentLevel() {
    KAV::KCPack* pack = CurrentPack();
    return pack != nullptr ? pack->currentLevel : nullptr;
}

bool gcGameplay::IsTutorial() const {
    const KAV::KCPack* pack = CurrentPack();
    return pack != nullptr && pack->GetType() == KAV::PACK_TUTORIAL;
}

void gcGameplay::PlaySound(const std::string& name) const {
    if (KAV::KCSoundLibrary* library = GameplayServices().sounds) library->PlaySound(name);
}

void gcGameplay::Post(int id, bool queued) const {
    if (KAV::KCMessageBus* bus = GameplayServices().bus) bus->Post(id, queued);
}

// ----------------------------------------------------------------------------
// Settings and the level's life

bool gcGameplay::LoadSettings() {
    pugi::xml_document* document = AcquireGameplayResource("settings");
    const pugi::xml_node root = document->document_element();
    settings.sunimeOne = ReadSettingInt(root, "sunime_one");
    settings.sunimeBonus = ReadSettingInt(root, "sunime_bonus");
    // The error limit is not read here: StartLevel takes it from the player's "error" item count.
    settings.maxHints = ReadSettingUInt(root, "max_hints");
    KAV::ReleaseXml(document);
    return true;
}

bool gcGameplay::LoadEffects() {
    pugi::xml_document* document = AcquireGameplayResource("effects");
    const pugi::xml_node root = document->document_element();
    for (pugi::xml_node child : root.child("animations").children()) {
        if (child.type() != pugi::node_element) continue;
        const KAV::G_ANIMATION animation(child);
        // The name attribute is the key by which cells later ask for a picture, such as "square"
        // and "cross" for the reveals. The texture is acquired on the stored entry, after the
        // assignment, because that is the object that stays.
        KAV::G_ANIMATION& entry = layout.GetAnimation(child.attribute("name").value());
        entry = animation;
        entry.AcquireTexture();
    }
    if (const pugi::xml_node font = root.child("font_selected")) layout.selectionFont.ReadXml(font, GameplayServices().fonts);
    if (const pugi::xml_node effects = root.child("settings")) layout.effects.LoadXml(effects);
    LoadFlights(root);
    KAV::ReleaseXml(document);
    return true;
}

// Shared exit for each load failure. It drops a half-loaded board and its name, so that the scene
// stays idle, and releases the document; null is passed when none was obtained. It returns false
// so that StartLevel can return the result directly.
bool gcGameplay::FailStart(pugi::xml_document* document) {
    if (document != nullptr) KAV::ReleaseXml(document);
    process.Clear();
    paid.clear();
    levelName.clear();
    running = false;
    return false;
}

bool gcGameplay::StartLevel(const std::string& name) {
    // A level still running is closed first, which also ends its tutorial step. Restart avoids
    // that by resetting the level itself before it calls here.
    if (!levelName.empty() || running) CloseLevel();
    ended = false;
    inputLocked = false;
    gcPlayer* player = CurrentPlayer();
    if (player == nullptr) return false;

    pugi::xml_document* document = KAV::GetXmlResource(name);
    if (document == nullptr) {
        std::fprintf(stderr, "level \"%s\": no such level file\n", name.c_str());
        return FailStart(nullptr);
    }
    levelName = name;
    // The level works on its own copy, so a "max_hint" command lasts only until the next start.
    // SetMaxErrors is different and writes both copies.
    runningSettings = settings;

    const pugi::xml_node root = document->document_element();
    process.Clear();
    // paid is keyed by cell address, so it is emptied whenever the board is cleared. Otherwise a
    // new cell that happened to get an old address would carry coins it never earned, and undoing
    // it would deduct them.
    paid.clear();
    if (!layout.Load(root.child("settings"))) {
        std::fprintf(stderr, "level \"%s\": %s\n", name.c_str(), layout.loadError.c_str());
        return FailStart(document);
    }
    if (!process.Load(root.child("gElements"))) {
        std::fprintf(stderr, "level \"%s\": %s\n", name.c_str(), process.loadError.c_str());
        return FailStart(document);
    }
    if (!ambient.Load()) {
        std::fprintf(stderr, "level \"%s\": the board's surroundings do not load\n", name.c_str());
        return FailStart(document);
    }

    if (const KAV::KCPack* pack = CurrentPack()) background.SetTextureName(pack->GetProperty("background").GetString());
    SetMaxErrors(player->GetItemCount("error"));

    // The start amount is added to what result.hints holds, which ResetLevelState has set to 0
    // when a level was running: 0 plus a "hint_start" of 3 gives 3. A tutorial gives 1 whatever
    // the player owns.
    if (!result.noCount) {
        const int32_t start = IsTutorial() ? 1 : player->GetItemCount("hint_start");
        result.hints = KAV::AddSaturated(result.hints, start);
    }
    SetHintCount(result.hints);

    ExecuteCommandString("control::hint::visible::true");
    ExecuteCommandString("control::store::visible::true");
    ExecuteCommandString("control::reset_selection::visible::true");

    // Set only after every load has succeeded. Update, Draw and the mouse methods all test it, so
    // they never work on a partly loaded board.
    running = true;
    paused = false;
    KAV::ReleaseXml(document);

    // Counted at each successful start, restarts included. AddMoney pays only while this count is
    // exactly 1, so the first start is the one that can earn.
    if (KAV::KCLevel* level = CurrentLevel()) {
        const int plays = level->properties.Get("play_count").GetInt();
        level->properties.Set("play_count", KAV::AddSaturated(plays, 1));
    }
    if (IsTutorial()) ExecuteCommandString("process::is_block::true");
    Post(KAV::MSG_LEVEL_STARTED);
    return true;
}

// The tutorial step is closed here and not in ResetLevelState, because Restart uses the latter and
// then restarts the tutorial through its own service.
bool gcGameplay::CloseLevel() {
    if (!running) return false;
    ResetLevelState();
    if (const auto& close = GameplayServices().closeTutorialStep) close();
    return true;
}

void gcGameplay::ResetLevelState() {
    if (!running) return;
    running = false;
    levelName.clear();
    result.errors = 0;
    result.money = 0;
    result.time = 0.0f;
    result.hintsUsed = 0;
    result.hints = 0;
    result.refills = 0;
    process.Clear();
    paid.clear();
    ambient.errorPanel.Clear();
    ambient.errorPanel.count = 0;
    ambient.money = 0;
    bots.DeleteAll();
    ResetLevelEffects();
}

// The name is copied first because ResetLevelState clears levelName. Leave comes before StartLevel
// so that the old textures are released before the new level sets the background's name and
// reloads the layout; Enter then acquires the new ones.
void gcGameplay::Restart() {
    const std::string name = levelName;
    ResetLevelState();
    Leave();
    StartLevel(name);
    Enter();
    if (const auto& restart = GameplayServices().restartTutorial) restart();
}

// Each resource acquired here has its release in Leave, so something added to one must be added to
// the other. Enter belongs after StartLevel, which sets the background's texture name and loads
// the layout.
void gcGameplay::Enter() {
    background.AcquireTexture();
    if (background.transform != nullptr) {
        background.transform->posX = 0.0f;
        background.transform->posY = 0.0f;
        background.transform->posZ = 0.0f;
    }
    background.SetHotSpotCode(KAV::HS_UL);
    ambient.LoadResources();
    controls.LoadResourcesAll();
    layout.block.AcquireTexture();
    layout.selection_yes.AcquireTexture();
    layout.selection_no.AcquireTexture();
    process.LoadResources();
    LoadEffectResources();
}

void gcGameplay::Leave() {
    background.ReleaseTexture();
    ambient.ReleaseResources();
    controls.ReleaseResourcesAll();
    layout.block.ReleaseTexture();
    layout.selection_yes.ReleaseTexture();
    layout.selection_no.ReleaseTexture();
    process.ReleaseResources();
    ReleaseEffectResources();
}

// ----------------------------------------------------------------------------
// Per frame

int gcGameplay::Update() {
    // Before the pause test, so that timed bots such as the music restore keep counting while the
    // level is paused. The level's clock and everything below it stop.
    bots.Update();
    if (!running || paused) return -1;
    result.time += KAV::gFrameDelta;
    ambient.Update();
    controls.UpdateAll();
    process.Update();
    UpdateLevelEffects();
    return 0;
}

// Later calls paint over earlier ones: the board lies between the two ambient layers, with
// controls and then flying effects on top. Pausing does not stop drawing, so the board stays
// visible.
void gcGameplay::Draw() {
    if (!running) return;
    background.Draw();
    ambient.DrawUnder();
    process.Draw();
    ambient.DrawTop();
    controls.DrawAll();
    DrawLevelEffects();
}

// ----------------------------------------------------------------------------
// Input

bool gcGameplay::IsFillMode() const { return controls.IsFillMode(); }

// The right button is always the opposite of the left: in fill mode left fills and right crosses,
// otherwise the two swap. Other buttons read as fill; they get here only from OnMouseUp, as
// OnMouseDown filters them out.
GEElement::Type gcGameplay::ToolTypeFromMouseButton(int button) const {
    const bool fill = IsFillMode();
    if (button == kLeftButton) return fill ? GEElement::FILL : GEElement::CROSS;
    if (button == kRightButton) return fill ? GEElement::CROSS : GEElement::FILL;
    return GEElement::FILL;
}

// In fill mode, counts of 5 left and 2 right give FILL, and 3 and 3 give CROSS. Values are passed
// in rather than read, so the choice depends on nothing but its arguments.
GEElement::Type gcGameplay::ToolForHeldButtons(int8_t left, int8_t right, bool fillMode) {
    const GEElement::Type leftTool = fillMode ? GEElement::FILL : GEElement::CROSS;
    const GEElement::Type rightTool = fillMode ? GEElement::CROSS : GEElement::FILL;
    // Neither held (a button just released counts as up): the left tool.
    if (left <= 0 && right <= 0) return leftTool;
    if (left <= 0) return rightTool;
    if (right <= 0) return leftTool;
    // Both held: the one held longer; equal counts give the right tool.
    return left > right ? leftTool : rightTool;
}

GEElement::Type gcGameplay::ToolTypeFromHeldButtons() const {
    return ToolForHeldButtons(KeyState(kLeftButton), KeyState(kRightButton), IsFillMode());
}

int gcGameplay::OnMouseDown(int button) {
    if (!running || paused || inputLocked) return 0;
    // Pressing one button while the other is held cancels the selection. The press ends here only
    // if ResetSelection reports true; otherwise it goes on to the controls and the board as usual.
    if (KeyState(kLeftButton) >= 1 && KeyState(kRightButton) >= 1 && process.ResetSelection(false)) return -109;
    controls.MouseDownAll(button);
    if (button == kLeftButton || button == kRightButton) process.OnMouseDown(ToolTypeFromMouseButton(button));
    return 0;
}

int gcGameplay::OnMouseUp(int button) {
    if (!running || paused || inputLocked) return 0;
    controls.ButtonUpAll(button);
    return process.OnMouseUp(ToolTypeFromMouseButton(button), false) ? -109 : 0;
}

int gcGameplay::OnMouseMove() {
    // Unlike the button methods this does not test inputLocked, so controls and board go on
    // following the pointer while presses are refused.
    if (!running || paused) return -1;
    controls.MouseMoveAll();
    float x = 0.0f, y = 0.0f;
    if (KAV::gMousePosition != nullptr) {
        x = float(KAV::gMousePosition->x);
        y = float(KAV::gMousePosition->y);
    }
    // Both edges count as on the board: with originX 100 and width 300, x from 100 to 400 is
    // inside. Without a mouse position the point is (0, 0).
    const bool onBoard = layout.originX <= x && x <= layout.originX + float(layout.width) && layout.originY <= y &&
                         y <= layout.originY + float(layout.height);
    SetCursorOnBoard(onBoard);
    process.OnMouseMove(ToolTypeFromHeldButtons());
    return -1;
}

void gcGameplay::SetCursorOnBoard(bool onBoard) {
    // Moves arrive far more often than the state changes, so a message is posted only when the
    // pointer crosses the board's edge.
    if (onBoard == cursorOnBoard) return;
    cursorOnBoard = onBoard;
    Post(onBoard ? KAV::MSG_CURSOR_ON_BOARD : KAV::MSG_CURSOR_OFF_BOARD);
}

// Does not test running itself; the "pause" command does that before calling. Resume tests both
// flags, and StartLevel clears paused.
int gcGameplay::Pause() {
    if (paused) return 0;
    paused = true;
    Post(KAV::MSG_GAMEPLAY_PAUSED, true);
    return 1;
}

void gcGameplay::Resume() {
    if (!running || !paused) return;
    paused = false;
    Post(KAV::MSG_GAMEPLAY_RESUMED, true);
}

void gcGameplay::OnControlEvent(int id) {
    if (id == kResetSelectionEvent) process.ResetSelection(false);
}

// ----------------------------------------------------------------------------
// Rules

void gcGameplay::HandleCellRight(void* scene, gcElement* cell) { static_cast<gcGameplay*>(scene)->OnCellRight(cell); }
void gcGameplay::HandleMoveRight(void* scene, const std::vector<gcElement*>* cells) {
    static_cast<gcGameplay*>(scene)->OnMoveRight(cells);
}
void gcGameplay::HandleCellWrong(void* scene, gcElement* cell) { static_cast<gcGameplay*>(scene)->OnCellWrong(cell); }
void gcGameplay::HandleMoveWrong(void* scene, const std::vector<gcElement*>* cells) {
    static_cast<gcGameplay*>(scene)->OnMoveWrong(cells);
}
void gcGameplay::HandleMoveUndone(void* scene, const std::vector<gcElement*>* cells) {
    static_cast<gcGameplay*>(scene)->OnMoveUndone(cells);
}

// The same amount goes to the result, the displayed money and the cell's own entry, so that
// OnMoveUndone can take back exactly what the cell earned. Payments add up: 10 and then 5 leave 15
// under the cell. A first payment starts from 0, as the map creates the entry.
void gcGameplay::PayForCell(const gcElement* cell, int32_t coins) {
    result.money = KAV::AddSaturated(result.money, coins);
    ambient.money = KAV::AddSaturated(ambient.money, coins);
    int32_t& kept = paid[cell];
    kept = KAV::AddSaturated(kept, coins);
}

void gcGameplay::OnCellRight(gcElement* cell) {
    if (cell == nullptr) return;
    // A correct cross cell earns only its sound: no coins, no bonus and no chance of a hint
    // refill.
    if (cell->type != GEElement::FILL) {
        PlaySound("emptytileclick");
        return;
    }
    PlaySound("fulltileclick");
    PayForCell(cell, runningSettings.sunimeOne);
    if (cell->bonus) StartBonusEffect(cell);
    ApplyHintRefill();
}

void gcGameplay::ApplyHintRefill() {
    if (uint32_t(result.hints) >= runningSettings.maxHints) return;
    // Refills are spread evenly over the level. With maxHints 3 the marks are 1/4, 2/4 and 3/4,
    // and refills picks the next one: at progress 0.3 with no refill yet, 0.3 > 0.25 grants a
    // hint, after which the mark is 0.5. One call grants at most one hint, and reaching a mark
    // exactly is not enough.
    const float threshold = float(result.refills + 1) / (float(runningSettings.maxHints) + 1.0f);
    if (!(process.GetProgress() > threshold)) return;
    if (!result.noCount) {
        ++result.refills;
        ++result.hints;
    }
    SetHintCount(result.hints);
}

void gcGameplay::OnCellWrong(gcElement* cell) {
    if (cell == nullptr) return;
    PlaySound("errorclick");
    // A painted cell opened with the wrong tool still shows its true content, so it pays like a
    // right one, except in a tutorial. The error itself is counted once per move, in OnMoveWrong.
    if (!IsTutorial() && cell->type == GEElement::FILL) PayForCell(cell, runningSettings.sunimeOne);
}

void gcGameplay::OnMoveRight(const std::vector<gcElement*>*) {
    if (process.GetProgress() >= 1.0f) EndLevel(true);
}

void gcGameplay::OnMoveWrong(const std::vector<gcElement*>* cells) {
    const bool tutorial = IsTutorial();
    if (!tutorial) result.errors = KAV::AddSaturated(result.errors, CountWrong(cells));
    // The limit is tested before progress, so a move that finishes the board and also uses up the
    // last error loses. With a limit of 3 and 2 errors, one more wrong cell gives 3 and ends the
    // level. In a tutorial a wrong move adds no error and cannot win.
    if (result.errors >= runningSettings.maxErrors) {
        EndLevel(false);
    } else if (!tutorial && process.GetProgress() >= 1.0f) {
        EndLevel(true);
    }
}

void gcGameplay::OnMoveUndone(const std::vector<gcElement*>* cells) {
    if (cells == nullptr) return;
    for (const gcElement* cell : *cells) {
        // Cells that earned nothing have no entry and are skipped. Erasing the entry keeps a
        // second undo of the same cell from deducting its coins again.
        auto found = paid.find(cell);
        if (found == paid.end()) continue;
        result.money = KAV::SubtractSaturated(result.money, found->second);
        ambient.money = KAV::SubtractSaturated(ambient.money, found->second);
        paid.erase(found);
    }
    // The reverse of the count in OnMoveWrong, so the cells must still have the right flags of the
    // undone move when this runs. The total never drops below 0.
    if (!IsTutorial()) result.errors = std::max(0, result.errors - CountWrong(cells));
}

void gcGameplay::SetHintCount(int32_t hints) { controls.SetHintCount(hints); }

// Updates the running level, the settings the next level copies and the panel together, so a limit
// raised in mid-level applies at once.
void gcGameplay::SetMaxErrors(int32_t maxErrors) {
    runningSettings.maxErrors = maxErrors;
    settings.maxErrors = maxErrors;
    ambient.errorPanel.limit = maxErrors;
}

bool gcGameplay::CanRefillHints() const {
    const gcPlayer* player = CurrentPlayer();
    return player != nullptr && result.hints == 0 && player->GetItemCount("hint_start") > 0;
}

// ----------------------------------------------------------------------------
// Level end

int gcGameplay::EndLevel(bool isWon) {
    // Only the first call for a level counts. The flag is set before the message and before the
    // win or loss code, so a call made from within them returns 0 and cannot end the level twice.
    if (ended) return 0;
    ended = true;
    won = isWon;
    Post(KAV::MSG_LEVEL_ENDED);
    inputLocked = true;
    if (isWon) {
        LevelWon();
    } else {
        LevelLost();
    }
    return 1;
}

// A level that has ended keeps its lock: input opens again only if ended was cleared first.
void gcGameplay::UnlockInput() { inputLocked = ended; }

void gcGameplay::DuckMusic(float seconds) {
    KAV::KCSoundLibrary* library = GameplayServices().sounds;
    KAV::KCSoundGroup* music = library != nullptr ? library->FindGroup("music") : nullptr;
    // Music at or below 0.1 is left as it is and gets no restore tick, so this never makes quiet
    // music louder. A negative duration is treated as 0.
    if (music == nullptr || !(music->GetVolume() > kDuckedMusicGain)) return;
    music->SetVolume(kDuckedMusicGain);
    auto* tick = new KAV::KCBot_Tick(std::max(0.0f, seconds));
    tick->finishCallback.user = this;
    tick->finishCallback.function = &gcGameplay::RestoreMusicVolume;
    bots.Add(tick);
}

void gcGameplay::RestoreMusicVolume(void*) {
    const gcPlayer* player = CurrentPlayer();
    KAV::KCSoundLibrary* library = GameplayServices().sounds;
    KAV::KCSoundGroup* music = library != nullptr ? library->FindGroup("music") : nullptr;
    // Goes back to the player's own setting rather than the volume found before ducking, so a
    // change made meanwhile is respected.
    if (player != nullptr && music != nullptr) music->SetVolume(player->musicVolume);
}

// ----------------------------------------------------------------------------
// Commands

void gcGameplay::ExecuteCommandString(const std::string& text) { ExecuteCommand(KAV::SplitStringBy(text, "::")); }

void gcGameplay::Buy(const std::string& item) {
    // Posted for every item, before its effect here. An item not named below has no other effect
    // in this method.
    if (KAV::KCMessageBus* bus = GameplayServices().bus) bus->PostText(item);
    if (item == "refill_hint") {
        if (!result.noCount) result.hints = KAV::AddSaturated(result.hints, kHintsPerRefillItem);
        SetHintCount(result.hints);
    } else if (item == "error") {
        // The limit is read back from the player's item count, not raised by one, so the purchase
        // must already be in that count.
        if (const gcPlayer* player = CurrentPlayer()) SetMaxErrors(player->GetItemCount("error"));
    } else if (item == "secondchance") {
        GrantSecondChance();
    }
}

void gcGameplay::AddMoney(const std::string& amount) {
    const KAV::KCLevel* level = CurrentLevel();
    if (level == nullptr || level->GetProperty("play_count").GetInt() != 1) return;
    gcPlayer* player = CurrentPlayer();
    const int coins = KAV::StringToInt(amount);
    if (player != nullptr && coins > 0) player->AddStatistic("money", coins);
}

// The first word picks the receiver and the rest are passed on: "control::hint::visible::true"
// reaches the controls as hint, visible, true. Unknown commands, and commands lacking a word they
// need, do nothing.
void gcGameplay::ExecuteCommand(const std::vector<std::string>& words) {
    if (words.empty()) return;
    const std::string& command = words[0];
    const std::vector<std::string> rest(words.begin() + 1, words.end());
    if (command == "pause") {
        if (running) Pause();
    } else if (command == "resume") {
        Resume();
    } else if (command == "close") {
        CloseLevel();
    } else if (command == "restart") {
        Restart();
    } else if (command == "buy") {
        if (!rest.empty()) Buy(rest[0]);
    } else if (command == "add_money") {
        if (!rest.empty()) AddMoney(rest[0]);
    } else if (command == "control") {
        controls.CommandAll(rest);
    } else if (command == "ambient") {
        ambient.ExecuteCommand(rest);
    } else if (command == "process") {
        process.ExecuteCommand(rest);
    } else if (command == "tutorial") {
        if (!rest.empty() && rest[0] == "next_step") {
            if (const auto& next = GameplayServices().nextTutorialStep) next();
        }
    } else if (command == "max_hint") {
        // Clamped before the conversion, since -1 as an unsigned value would become 4294967295 and
        // lift the limit altogether.
        if (!rest.empty()) runningSettings.maxHints = uint32_t(std::max(0, KAV::StringToInt(rest[0])));
    }
}
