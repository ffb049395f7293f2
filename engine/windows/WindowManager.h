#pragma once
// Creates every window from its XML file and owns them, keeps the open ones ordered by
// layer (highest first, the last opened first within a layer), opens them by name at
// once or one after another, feeds input from the top down (a modal window ends the
// walk), updates from the top down and draws from the bottom up.
#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <vector>

#include "engine/windows/Window.h"

namespace pugi {
class xml_document;
}

namespace KAV {

class KCStringTable;
class KCWindow_Confirm;

class KCWindowManager {
public:
    // Types the registry does not know; the game installs its own.
    using Factory = KCWindow* (*)(const pugi::xml_document& document);
    using EventFunction = void (*)(uintptr_t user, const std::string& event);
    using ResultFunction = void (*)(uintptr_t user, int result);

    explicit KCWindowManager(const KCStringTable* strings);
    ~KCWindowManager();
    KCWindowManager(const KCWindowManager&) = delete;
    KCWindowManager& operator=(const KCWindowManager&) = delete;

    // Every child of the list's root with a "file" attribute, in document order. A
    // missing or broken list is the fatal load report.
    bool LoadList(const std::string& listFile);
    // One window made, set up and kept; null (with one standard-error line) for a type
    // nobody makes. A second window of a taken name is reported and kept, but the first
    // stays the one found.
    KCWindow* CreateWindowFromFile(const std::string& fileName);

    KCWindow* Open(const std::string& name, bool instant = false);
    // Open, then the pair as the confirm window's result callback (only on a confirm).
    KCWindow_Confirm* OpenConfirm(const std::string& name, uintptr_t user, ResultFunction function);
    // Opens now when the queue is empty; each queued window opens once the one before
    // it has closed.
    KCWindow* Queue(const std::string& name);
    KCWindow* Unload(const std::string& name);
    // Every loaded window, open or not, released now; one in a transition is released
    // when its hide ends. Then the resources nobody holds are collected.
    void UnloadAll();

    void Update();
    // True when handled.
    bool OnMouseDown(int button);
    bool OnMouseUp(int button);
    bool OnMouseMove();
    void Draw();

    KCWindow* FindWindow(const std::string& name) const;
    KCWindow* FindOpenWindow(const std::string& name) const;
    void DeleteAll();

    // At the front of the open list, sorted by layer keeping the order within a layer;
    // a modal window updates the activity; "open." + name.
    void InsertOpen(KCWindow* window);
    // Everything down to and including the first modal window active, the rest not.
    void UpdateActivity();
    void OpenNextQueued();

    void SetFallbackFactory(Factory factory) { fallbackFactory = factory; }

    const KCStringTable* strings = nullptr;
    std::list<KCWindow*> openWindows;  // not owned
    std::vector<KCWindow*> windows;    // owned, creation order
    std::deque<KCWindow*> queue;
    Factory fallbackFactory = nullptr;
    KSWindowHook<EventFunction> event;
    bool dispatching = false;
    std::list<KCWindow*> pending;
    KSWindowHook<KCWindow::SoundFunction> sound;

private:
    void Raise(const std::string& text) const;
    void InsertPending();
};

// a before b when a's layer is greater.
bool CompareWindowLayer(const KCWindow* a, const KCWindow* b);

}  // namespace KAV
