/*
 * Owns the windows built from XML files and keeps the open ones in a list sorted from the highest
 * layer to the lowest. Updates and pointer events walk it from the front, and a modal window keeps
 * pointer events from going further down; drawing walks it from the back, so higher layers land on
 * top. Windows opened during an update or pointer walk wait in a pending list, which InsertPending
 * merges afterwards. A separate queue shows windows one after another, opening the next when the
 * front one has closed.
 */
#include "engine/windows/WindowManager.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>

#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiReader.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/FatalLoadError.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/TextConvert.h"
#include "engine/windows/WindowConfirm.h"
#include "engine/windows/WindowRegistry.h"

namespace KAV {

namespace {

// A window below a modal one has no pointer while it updates: its buttons' hover
// re-test must not light them up under the dialog (moves and presses already stop at
// the modal window).
int UpdateWithoutPointer(KCWindow* window) {
    KS_POINT* const pointer = gMousePosition;
    KS_POINT nowhere{-1000000000, -1000000000};
    // The global points at a local during the update, so it has to be put back before returning.
    if (pointer != nullptr) gMousePosition = &nowhere;
    const int answer = window->Update();
    gMousePosition = pointer;
    return answer;
}

}  // namespace

// Strictly greater, so equal layers count as equivalent and a stable sort keeps their order.
bool CompareWindowLayer(const KCWindow* a, const KCWindow* b) { return a->layer > b->layer; }

KCWindowManager::KCWindowManager(const KCStringTable* strings) : strings(strings) {}

KCWindowManager::~KCWindowManager() { DeleteAll(); }

bool KCWindowManager::LoadList(const std::string& listFile) {
    pugi::xml_document* document = GetXmlResource(listFile);
    if (document == nullptr) FatalLoadError(listFile);
    // The names are copied out because the document is released before the windows are created.
    std::vector<std::string> files;
    for (pugi::xml_node child = document->document_element().first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (pugi::xml_attribute file = child.attribute("file")) files.emplace_back(file.value());
    }
    ReleaseXml(document);
    for (const std::string& file : files) CreateWindowFromFile(file);
    return true;
}

KCWindow* KCWindowManager::CreateWindowFromFile(const std::string& fileName) {
    pugi::xml_document* document = GetXmlResource(fileName);
    if (document == nullptr) FatalLoadError(fileName);
    const pugi::xml_node element = document->document_element();
    // A copy, since the message below needs it after the document is released.
    const std::string type = element.attribute("_type").value();
    KCWindow* window = KCWindowRegistry::Create(type);
    if (window != nullptr) {
        window->LoadXml(element);
        window->SetupPositions();
    } else if (fallbackFactory != nullptr) {
        window = fallbackFactory(*document);
    }
    ReleaseXml(document);
    if (window == nullptr) {
        std::fprintf(stderr, "%s: no window of type \"%s\"\n", fileName.c_str(), type.c_str());
        return nullptr;
    }
    // A duplicate is still stored and owned, but a lookup by name returns the earlier window.
    if (FindWindow(window->name) != nullptr)
        std::fprintf(stderr, "%s: a window named \"%s\" exists already; the first one stays\n", fileName.c_str(),
                     window->name.c_str());
    window->manager = this;
    // Copied by value, so a hook set on the manager later doesn't reach windows created before.
    window->sound = sound;
    if (strings != nullptr) LocalizeGuiLabels(window->gui->root, *strings);
    windows.push_back(window);
    return window;
}

KCWindow* KCWindowManager::Open(const std::string& name, bool instant) {
    KCWindow* window = FindWindow(name);
    if (window == nullptr) return nullptr;
    if (window->opened) {
        // A hiding window would otherwise close for good and never answer this open.
        window->ShowAfterHide(instant);
        return window;
    }
    if (!window->loaded) window->Load();
    window->Show(instant);
    // Inserting now could reorder the list under the running walk. The removal first keeps a
    // window from being pending twice.
    if (dispatching) {
        pending.remove(window);
        pending.push_back(window);
    } else {
        InsertOpen(window);
    }
    return window;
}

KCWindow_Confirm* KCWindowManager::OpenConfirm(const std::string& name, uintptr_t user, ResultFunction function) {
    // Null for an unknown name and also for a window of another type, though that window has been
    // opened by then.
    auto* confirm = dynamic_cast<KCWindow_Confirm*>(Open(name));
    if (confirm != nullptr) {
        confirm->result.user = user;
        confirm->result.function = function;
    }
    return confirm;
}

KCWindow* KCWindowManager::Queue(const std::string& name) {
    KCWindow* window = FindWindow(name);
    if (window == nullptr) return nullptr;
    // Only the first entry opens at once: queueing A, B and C opens A, and B waits until A has
    // closed.
    if (queue.empty()) Open(name);
    queue.push_back(window);
    return window;
}

void KCWindowManager::OpenNextQueued() {
    // The front entry is the one already shown, so it is dropped first: A, B becomes B, and B
    // opens.
    if (!queue.empty()) queue.pop_front();
    if (!queue.empty()) Open(queue.front()->name);
}

KCWindow* KCWindowManager::Unload(const std::string& name) {
    KCWindow* window = FindWindow(name);
    if (window == nullptr || !window->loaded) return nullptr;
    // The release is put off while a transition runs. The window is returned either way, so
    // unloadPending tells a deferred release from a finished one.
    if (window->inTransition) {
        window->unloadPending = true;
        return window;
    }
    window->ReleaseNow();
    return window;
}

void KCWindowManager::UnloadAll() {
    for (KCWindow* window : windows) {
        if (!window->loaded) continue;
        if (window->inTransition) {
            window->unloadPending = true;
        } else {
            window->ReleaseNow();
        }
    }
    CollectUnusedResources();
}

void KCWindowManager::InsertOpen(KCWindow* window) {
    openWindows.remove(window);  // a window is in the open list once
    // Pushing to the front before the stable sort puts the window ahead of others on its layer:
    // with A on 9 and B on 5 open, C on 5 gives A, C, B.
    openWindows.push_front(window);
    openWindows.sort(CompareWindowLayer);  // stable
    if (window->modal) UpdateActivity();
    Raise("open." + window->name);
}

void KCWindowManager::UpdateActivity() {
    bool active = true;
    for (KCWindow* window : openWindows) {
        if (active) {
            window->OnMouseMove();
            window->OnActivate();
            if (window->activated.function != nullptr) window->activated.function(window->activated.user);
            // Cleared after the window's own turn, so the topmost modal window is still active and
            // those below it are not.
            if (window->modal) active = false;
        } else {
            window->OnDeactivate();
            if (window->deactivated.function != nullptr) window->deactivated.function(window->deactivated.user);
        }
    }
}

void KCWindowManager::InsertPending() {
    // The flag is cleared and the list swapped out first, so a window opened from a callback in
    // the loop goes straight into the open list and not into the one being walked.
    dispatching = false;
    std::list<KCWindow*> opened;
    opened.swap(pending);
    for (KCWindow* window : opened) InsertOpen(window);
}

void KCWindowManager::Update() {
    dispatching = true;
    bool belowModal = false;
    for (auto it = openWindows.begin(); it != openWindows.end(); ++it) {
        KCWindow* window = *it;
        const int answer = belowModal ? UpdateWithoutPointer(window) : window->Update();
        if (window->modal) belowModal = true;
        // Ends this pass with the window still open; the windows below it get no update this time.
        if (answer == 1) break;
        if (answer == 0) {
            // Erasing invalidates the iterator, so the walk must stop here. At most one window
            // closes per call, and those below it are updated on the next one.
            openWindows.erase(it);
            Raise("close." + window->name);
            if (window->modal) UpdateActivity();
            // Dispatching is still set, so the next queued window goes through the pending list
            // and is inserted below.
            if (!queue.empty() && queue.front() == window) OpenNextQueued();
            break;
        }
    }
    InsertPending();
}

bool KCWindowManager::OnMouseDown(int button) {
    dispatching = true;
    bool handled = false;
    for (KCWindow* window : openWindows) {
        // A modal window takes the press even when nothing in it was hit.
        if (window->OnMouseDown(button).Handled() || window->modal) {
            handled = true;
            break;
        }
    }
    InsertPending();
    return handled;
}

bool KCWindowManager::OnMouseUp(int button) {
    dispatching = true;
    bool handled = false;
    for (KCWindow* window : openWindows) {
        if (KSGuiPair* hit = window->OnMouseUp(button)) {
            // A release on control 7 of a window named "shop" raises "click.shop.7".
            Raise("click." + window->name + "." + IntToString(hit->id));
            handled = true;
            break;
        }
        if (window->modal) {
            handled = true;
            break;
        }
    }
    InsertPending();
    return handled;
}

bool KCWindowManager::OnMouseMove() {
    // Hover callbacks may open windows too.
    dispatching = true;
    bool handled = false;
    for (KCWindow* window : openWindows) {
        if (window->OnMouseMove() != nullptr || window->modal) {
            handled = true;
            break;
        }
    }
    InsertPending();
    return handled;
}

void KCWindowManager::Draw() {
    for (auto it = openWindows.rbegin(); it != openWindows.rend(); ++it) (*it)->Draw();
}

KCWindow* KCWindowManager::FindWindow(const std::string& name) const {
    for (KCWindow* window : windows)
        if (window->name == name) return window;
    return nullptr;
}

KCWindow* KCWindowManager::FindOpenWindow(const std::string& name) const {
    for (KCWindow* window : openWindows)
        if (window->name == name) return window;
    return nullptr;
}

void KCWindowManager::DeleteAll() {
    openWindows.clear();
    pending.clear();
    queue.clear();
    std::vector<KCWindow*> doomed;
    // The lists hold bare pointers, so they are all emptied before the first delete; a lookup made
    // from a destructor then finds no window.
    doomed.swap(windows);
    for (KCWindow* window : doomed) delete window;
}

void KCWindowManager::Raise(const std::string& text) const {
    if (event.function != nullptr) event.function(event.user, text);
}

}  // namespace KAV
