#pragma once
// The scene of one running level: it owns the board, the puzzle, the surroundings and
// the in-level controls, and keeps the rules above the puzzle: money per opened cell,
// errors and their limit, hints and their refills, the win and loss tests, pause and
// the gameplay commands.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/BotList.h"
#include "engine/objects/MessageBus.h"
#include "engine/render/Particles.h"
#include "engine/render/Sprite.h"
#include "engine/windows/WindowConfirm.h"
#include "game/gameplay/Ambient.h"
#include "game/gameplay/BoardLayout.h"
#include "game/gameplay/BonusEffect.h"
#include "game/gameplay/ControlSet.h"
#include "game/gameplay/EffectQueue.h"
#include "game/gameplay/Element.h"
#include "game/gameplay/LevelResult.h"
#include "game/gameplay/Process.h"

class gcPlayer;

namespace KAV {
class KCPack;
class KCLevel;
}  // namespace KAV
namespace pugi {
class xml_document;
}

class gcGameplay : public gcControl_Delegate, public KAV::gListener {
public:
    struct Settings {
        int32_t maxErrors = 6;
        uint32_t maxHints = 4;
        int32_t sunimeOne = 0;    // coins per painted cell
        int32_t sunimeBonus = 0;  // coins per bonus cell
    };

    // The members join the services' bus first (clue tracker, puzzle, highlight, error
    // panel, controls), the scene last, so its rules see every message after them.
    gcGameplay();
    virtual ~gcGameplay();
    gcGameplay(const gcGameplay&) = delete;
    gcGameplay& operator=(const gcGameplay&) = delete;

    // The "settings" resource; absent or unreadable numbers read 0. True.
    bool LoadSettings();
    // The "effects" resource: the named animations of the level (textures acquired), the
    // selection numbers' font and the effects settings (the opening step among them).
    // The hint and bonus flights read their own parts. True.
    bool LoadEffects();

    // Loads the level XML of that resource name. False without a current player, for a
    // missing file (one standard-error line) and for a level whose board, cells or
    // surroundings fail; then the scene is idle with an empty puzzle.
    bool StartLevel(const std::string& name);
    // False when no level runs.
    bool CloseLevel();
    // Back to idle with every counter at 0; only while running.
    void ResetLevelState();
    void Restart();
    // Scene resources in and out.
    void Enter();
    void Leave();

    // -1 while idle or paused, else 0; the scene's timers run either way.
    int Update();
    void Draw();

    // Input no window took. A press answers -109 when both buttons held reset the
    // selection; moves answer -1.
    int OnMouseDown(int button);
    int OnMouseMove();
    // A release, taken only while running, not paused and not locked: the controls, then
    // the puzzle with the button's tool. 0, or -109 when the puzzle made a move of it.
    int OnMouseUp(int button);
    void SetCursorOnBoard(bool onBoard);

    // The tools of a button and of the held buttons, by the tool switch.
    GEElement::Type ToolTypeFromMouseButton(int button) const;
    GEElement::Type ToolTypeFromHeldButtons() const;
    // The held-buttons rule on key states read as signed bytes (0 up, 1..125 held and
    // counting, -1 released since the last step).
    static GEElement::Type ToolForHeldButtons(int8_t left, int8_t right, bool fillMode);
    // The tool switch's state; the fill tool without one.
    bool IsFillMode() const;

    // Queue their message for the next flush. Pause answers 0 when paused already.
    int Pause();
    void Resume();

    // Control events: 4 resets the selection.
    void OnControlEvent(int id) override;
    // The hint button's action once its slide has ended: the hint flies to a closed
    // painted cell, input locked until it lands. With no such cell nothing changes.
    static int UseHint(void* scene);

    // Whether the store may sell a hint refill now.
    bool CanRefillHints() const;

    // Gameplay commands: the words of one command, its name first; unknown names and
    // unreadable numbers do nothing.
    void ExecuteCommand(const std::vector<std::string>& words);
    // The command's text, its words separated by "::".
    void ExecuteCommandString(const std::string& text);

    // The level end, run once: ended, posted, input locked; 0 when it ran before.
    int EndLevel(bool won);
    // The one way to let input in again: the lock stays while the level has ended.
    void UnlockInput();

    // The "music" group to a gain of 0.1 for that long when it plays louder.
    void DuckMusic(float seconds);
    // The current player's music volume back on the "music" group.
    static void RestoreMusicVolume(void* scene);

    // ---- After the level's end ----
    static constexpr float kConfirmShowDelay = 2.0f;  // every question after a loss
    static constexpr float kFinishWindowDelay = 3.0f;  // after the win sweep
    // A win's stars: 3 without errors, 2 with one, 1 with more (a negative count is 0).
    static int StarsForErrors(int32_t errors);
    // The win's timer: the finish window queued behind any window already queued.
    static void OpenFinishWindow(void* scene);
    // "Confirm_SecondChance" asked; false when there is no such window.
    bool OfferSecondChance();
    // Play goes on from where it ended with no errors; a finished picture wins at once.
    void GrantSecondChance();
    // 1 restart (with a life), -1 the offer to buy, 0 back to the menu.
    void OnSecondChanceAnswer(int answer);
    // 1 buys through the in-app store; anything else, or nothing to buy, asks again.
    void BuySecondChance(int answer);
    void OnRestartAnswer(bool yes);
    void OnHealthEmptyAnswer(bool yes);
    // A restart, or the fade to the menu (to the store when asked and the edition sells).
    void RestartOrLeave(bool restart, bool toStore);
    void OnFadeToMenu();
    void OnFadeToStore();
    // The current player has a life left.
    static bool HasLife();
    // Next level, next pack or the packs the stars now open.
    void OpenWhatTheWinEarned(KAV::KCPack& pack, const KAV::KCLevel& level);
    void AskRestartOrLeave();
    // The confirm window of that name paused on show after 2 s, the input locked; null
    // when there is none.
    KAV::KCWindow_Confirm* PrepareConfirm(const std::string& name);
    void OpenQuestion(const std::string& name, KAV::KCWindow_Confirm::AnswerFunction answer);
    void OpenChoice(const std::string& name, KAV::KCWindow_Confirm::ResultFunction result);
    void ShowLevelsBehindFade();
    static void HideFade();
    static void PauseOnShown(uintptr_t scene);
    static void SecondChanceAnswered(uintptr_t scene, int answer);
    static void BuyAnswered(uintptr_t scene, int answer);
    static void RestartAnswered(uintptr_t scene, bool yes);
    static void HealthEmptyAnswered(uintptr_t scene, bool yes);
    static void FadedToMenu(uintptr_t scene);
    static void FadedToStore(uintptr_t scene);

    // ---- Hints and the level's flights ----
    // The flight's start: where the "hint" animation stood at the first hint of the run.
    static bool flightStartTaken;
    static KAV::KS_VECTOR2 flightStart;
    // The animation cache's entry of that name (an empty one on first use).
    KAV::G_ANIMATION& GetAnimation(const std::string& name) { return layout.GetAnimation(name); }
    // The "hint_fly" and "bonus_effect" parts of the effects; "hint" made transparent.
    void LoadFlights(const pugi::xml_node& root);
    // The hint flight's two control points, a third and two thirds of the way from the
    // start to the cell, raised by the two deflections.
    static void HintControlPoints(const KAV::KS_VECTOR2& start, const KAV::KS_VECTOR2& cell, int32_t bend1,
                                  int32_t bend2, KAV::KS_VECTOR3& a, KAV::KS_VECTOR3& b);
    // The landing: the cell opens as a move of the player's; one opened meanwhile gives
    // the hint back.
    void ApplyHint(gcElement* cell);
    static void ApplyHintOf(void* scene, gcElement* cell);
    // A bonus cell's coin flies to the money counter; the level has its coins at once.
    void StartBonusEffect(gcElement* cell);
    void OnBonusFlightArrived(GG_EFFECT_BONUS* bonus);
    void RemoveBonusEffect(GG_EFFECT_BONUS* bonus);
    static void BonusArrivedOf(void* scene, GG_EFFECT_BONUS* bonus);
    static void BonusRemovedOf(void* scene, GG_EFFECT_BONUS* bonus);
    void UpdateLevelEffects();
    void DrawLevelEffects();
    void LoadEffectResources();
    void ReleaseEffectResources();
    // Every flight and coin gone, the hint hidden, both trails stopped.
    void ResetLevelEffects();

    KAV::G_PARTICLES finishParticles;  // the burst where the hint lands
    KAV::G_PARTICLES followParticles;  // the trail behind the flying hint
    int32_t deflection1 = 0;
    int32_t deflection2 = 0;
    float hintSpeed = 0.0f;
    GG_EFFECT_BONUS bonusTemplate;
    std::vector<std::unique_ptr<GG_EFFECT_BONUS>> bonusEffects;
    // Bonus coins the level has and the counter does not show yet (their coins still fly).
    int32_t coinsInFlight = 0;
    KAV::G_EFFECT_BASE* hintFlight = nullptr;  // one of `effects` while a hint flies
    bool hintSpent = false;  // the flying hint was taken from the count

    // Coins into the level and its label, kept as what the cell paid (the bonus flight
    // pays its cell's bonus through this too).
    void PayForCell(const gcElement* cell, int32_t coins);

    // The current pack is a tutorial pack.
    bool IsTutorial() const;
    float Progress() const { return process.GetProgress(); }

    const gcLevelResult& Result() const { return result; }
    bool IsRunning() const { return running; }
    bool IsPaused() const { return paused; }
    bool IsEnded() const { return ended; }
    bool IsInputLocked() const { return inputLocked; }
    const std::string& LevelName() const { return levelName; }

    Settings settings;
    Settings runningSettings;  // the copy a level start takes; the rules read it
    std::string levelName;
    gcLevelResult result;
    gcBoardLayout layout;
    KAV::KCBotList bots;  // the level end's timers
    std::vector<KAV::G_EFFECT_BASE*> effects;  // owned: running flights
    gcProcess process;
    gcAmbient ambient;
    gcControlSet controls;
    KAV::G_SPRITE background;
    bool cursorOnBoard = false;
    bool running = false;
    bool paused = false;
    bool ended = false;
    bool inputLocked = false;
    bool won = false;  // the outcome of the level end, once ended
    // What each opened cell paid, so an undo takes exactly that back.
    std::map<const gcElement*, int32_t> paid;

private:
    static void HandleCellRight(void* scene, gcElement* cell);
    static void HandleMoveRight(void* scene, const std::vector<gcElement*>* cells);
    static void HandleCellWrong(void* scene, gcElement* cell);
    static void HandleMoveWrong(void* scene, const std::vector<gcElement*>* cells);
    static void HandleMoveUndone(void* scene, const std::vector<gcElement*>* cells);
    void OnCellRight(gcElement* cell);
    void OnMoveRight(const std::vector<gcElement*>* cells);
    void OnCellWrong(gcElement* cell);
    void OnMoveWrong(const std::vector<gcElement*>* cells);
    void OnMoveUndone(const std::vector<gcElement*>* cells);

    // Level end's two halves; the outcome's rewards and dialogs follow them.
    void LevelWon();
    void LevelLost();

    void ApplyHintRefill();
    void SetHintCount(int32_t hints);
    void SetMaxErrors(int32_t maxErrors);
    void Buy(const std::string& item);
    void AddMoney(const std::string& amount);
    // A level start that failed: the document back, the puzzle cleared, the scene idle.
    bool FailStart(pugi::xml_document* document);
    void PlaySound(const std::string& name) const;
    void Post(int id, bool queued = false) const;
    static gcPlayer* CurrentPlayer();
    static KAV::KCPack* CurrentPack();
    static KAV::KCLevel* CurrentLevel();
};
