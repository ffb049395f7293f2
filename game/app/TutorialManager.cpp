/*
 * Keeps the ordered step window names of each tutorial level and shows one step at a time. Load
 * fills the map from the tutorial packs; ShowStep looks a name up by tutorial and index, then asks
 * the window manager for that window. Load therefore has to come first, since without it there are
 * neither names nor a manager. currentStep is only borrowed from the window manager, so Clear
 * drops it without deleting anything.
 */
#include "game/app/TutorialManager.h"

#include <cstdio>

#include "engine/data/PackManager.h"
#include "engine/resources/Repository.h"
#include "engine/windows/WindowManager.h"
#include "game/screens/WindowTutorialStep.h"

using namespace KAV;

gcTutorialManager& gcTutorialManager::Instance() {
    static gcTutorialManager manager;
    return manager;
}

// The ending includes the underscore: "step_hd.xml" gives "_hd". The part starts at the first
// underscore, so "step_1_hd.xml" gives "_1_hd" and does not match "_hd". A name without one
// belongs to every edition.
bool gcTutorialManager::KeepsFile(const std::string& resourceName, const std::string& ending) {
    // Only the file part counts: a pack or level folder may hold "_" or "." of its own.
    const size_t blank = resourceName.rfind(' ');
    const std::string file = blank == std::string::npos ? resourceName : resourceName.substr(blank + 1);
    const size_t underscore = file.find('_');
    if (underscore == std::string::npos) return true;
    const size_t dot = file.find('.', underscore);
    const std::string part = file.substr(underscore, dot == std::string::npos ? std::string::npos : dot - underscore);
    return part == ending;
}

bool gcTutorialManager::Load(KCPackManager& packs, KCWindowManager& manager, const std::string& ending) {
    windows = &manager;
    for (KCPack& pack : packs.GetPacks(PACK_TUTORIAL)) {
        for (size_t i = 0; i < pack.LevelCount(); ++i) {
            auto* level = dynamic_cast<KCLevel*>(pack.GetLevel(i));
            if (level == nullptr) continue;
            std::vector<std::string> steps;
            for (const std::string& file : level->GetTutorialFiles()) {
                if (!KeepsFile(file, ending)) continue;
                // A file that does not load is left out with a line; the window manager
                // would stop the game over it.
                pugi::xml_document* document = GetXmlResource(file);
                if (document == nullptr) {
                    std::fprintf(stderr, "%s: not loaded; the tutorial step is left out\n", file.c_str());
                    continue;
                }
                // Loaded only to see whether it can be; the window manager is given the file name,
                // not this document.
                ReleaseXml(document);
                auto* step = dynamic_cast<gcWindow_TutorialStep*>(manager.CreateWindowFromFile(file));
                // Steps are numbered by what is kept: if the second of three files drops out, the
                // third becomes step 1.
                if (step == nullptr) continue;
                steps.push_back(step->name);
            }
            // A level with no steps gets no entry, which ShowStep treats like a step past the end.
            if (!steps.empty()) tutorials[level->GetProperty("name").GetString()] = std::move(steps);
        }
    }
    return true;
}

// The map stays, so the tutorial can be shown again without another Load.
void gcTutorialManager::CloseStep() {
    if (currentStep != nullptr && currentStep->opened) currentStep->Hide(true);
    currentStep = nullptr;
    currentTutorial.clear();
}

void gcTutorialManager::ShowStep(const std::string& tutorial, int step) {
    const auto found = tutorials.find(tutorial);
    // With two steps, step 2 ends the tutorial. The negative test comes before the cast, which
    // would make -1 a huge index.
    if (found == tutorials.end() || step < 0 || size_t(step) >= found->second.size()) {
        if (currentStep != nullptr && currentStep->opened) currentStep->Hide(true);
        currentStep = nullptr;
        return;
    }
    auto* window = windows != nullptr
                       ? dynamic_cast<gcWindow_TutorialStep*>(windows->FindWindow(found->second[size_t(step)]))
                       : nullptr;
    // The step already current is played again in place instead of being hidden and reopened.
    if (window != nullptr && window == currentStep) {
        window->Replay();
    } else {
        if (currentStep != nullptr && currentStep->opened) currentStep->Hide(true);
        currentStep = nullptr;
        if (window != nullptr) {
            // A window still in the stack is queued, not opened a second time.
            if (window->IsInStack()) {
                windows->Queue(window->name);
            } else {
                windows->Open(window->name);
            }
        }
    }
    // May be null when the window was not found; the tutorial and index are recorded even so.
    currentStep = window;
    currentTutorial = tutorial;
    currentStepIndex = step;
}

// Hides nothing: an open step stays open, so CloseStep has to come first where that matters.
void gcTutorialManager::Clear() {
    windows = nullptr;
    currentStep = nullptr;
    tutorials.clear();
    currentTutorial.clear();
    currentStepIndex = 0;
}
