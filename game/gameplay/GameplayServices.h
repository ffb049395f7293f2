#pragma once
// The program-wide services gameplay reaches: one record, filled by the game at start-up
// (and by each test) before any gameplay object is made. A later service is one more
// field here; a field left null means the service is absent and its users do nothing.

#include <functional>
#include <map>
#include <string>

class gcPlayer;
struct gcLevelResult;

namespace KAV {
class KCFontList;
class KCInAppManager;
class KCMessageBus;
class KCPackManager;
class KCSoundLibrary;
class KCStringTable;
class KCWindowManager;
class gListener;
}

struct gcGameplayServices {
    KAV::KCMessageBus* bus = nullptr;  // where cells, moves and clues post and listen
    const KAV::KCFontList* fonts = nullptr;  // the program's fonts, for clue numbers and labels
    // Gameplay resources: key ("ambient", "numbers", ...) -> repository resource name.
    std::map<std::string, std::string> resources{};
    // The localised text of a string-table key (the table answers the key for a missing one).
    std::function<std::wstring(const std::string& key)> lookupString{};
    // Carries out a game command text (a gameplay command, a window open or close).
    std::function<void(const std::string& command)> routeCommand{};
    KAV::KCPackManager* packs = nullptr;  // the current pack and level
    // The player the level is played by; null while there is none.
    std::function<gcPlayer*()> currentPlayer{};
    KAV::KCSoundLibrary* sounds = nullptr;  // the click, hint and level-end sounds
    KAV::KCWindowManager* windows = nullptr;  // the windows the level's controls open
    const KAV::KCStringTable* strings = nullptr;  // the controls' label texts
    // The edition's in-app store resource; any text means hints are not counted.
    std::string inapp{};
    // The tutorial manager's part in a level: the step window closed with the level,
    // the tutorial shown again from its first step on a restart, and its next step.
    std::function<void()> closeTutorialStep{};
    std::function<void()> restartTutorial{};
    std::function<void()> nextTutorialStep{};
    // The level's end: the game takes a life after a loss (only where lives count) and
    // saves every profile and setting; the edition's pack rules for what a win opens.
    std::function<void()> takeLife{};
    std::function<void()> saveAll{};
    bool freeEdition = false;     // the edition setting "free"
    bool packLogicStars = false;  // the edition setting "pack_logic_stars"
    KAV::KCInAppManager* inApp = nullptr;  // sells the second chance; null sells nothing
    // The trophy of that name checked against a statistic's value, awarded when earned.
    std::function<void(const std::string& trophy, int value)> checkTrophy{};
    // The level's trophies judged as it ends, and the level page brought back behind the
    // fade (which also closes the level).
    std::function<void()> evaluateTrophies{};
    std::function<void(bool instant)> showLevels{};
    // A won level's result handed to the finish window of that name before it opens.
    std::function<void(const std::string& window, const gcLevelResult& result)> handResult{};
};

// The one record.
gcGameplayServices& GameplayServices();

// The key's localised text; the key itself while no look-up is set.
std::wstring LookupGameplayString(const std::string& key);
// Hands the command to the router; dropped while none is set.
void RouteGameplayCommand(const std::string& command);

// Puts the listener on the record's bus. Without a bus it would hear nothing, so one
// standard-error line names it: a start-up order mistake is not silent.
void JoinGameplayBus(KAV::gListener* listener, const char* who);

// Names the payload the selection messages carry (cell and tool), so that a handler
// taking anything else is refused when it is added. The game and the tests call it once
// before gameplay objects are made; calling it again changes nothing.
void RegisterGameplayPayloads();

// Sets the record for a scope and puts the previous one back at its end (start-up code
// and tests).
class gcGameplayServicesScope {
public:
    explicit gcGameplayServicesScope(const gcGameplayServices& services)
        : saved_(GameplayServices()) {
        GameplayServices() = services;
    }
    ~gcGameplayServicesScope() { GameplayServices() = saved_; }
    gcGameplayServicesScope(const gcGameplayServicesScope&) = delete;
    gcGameplayServicesScope& operator=(const gcGameplayServicesScope&) = delete;

private:
    gcGameplayServices saved_;
};
