#pragma once
// The tutorial of each level of the tutorial packs: its step windows, made once when the
// game loads, and the step shown now. Showing a step hides the one shown before.
#include <map>
#include <string>
#include <vector>

namespace KAV {
class KCPackManager;
class KCWindowManager;
}  // namespace KAV

class gcWindow_TutorialStep;

class gcTutorialManager {
public:
    static gcTutorialManager& Instance();

    // Makes the step windows of every level of the tutorial packs. A step file whose name
    // has a "_" belongs to the edition whose ending it carries. True.
    bool Load(KAV::KCPackManager& packs, KAV::KCWindowManager& windows, const std::string& ending);
    // Step `step` of tutorial `tutorial`; past its end or for a level without a tutorial,
    // the shown step hides and none is current.
    void ShowStep(const std::string& tutorial, int step);
    // The shown step hidden at once and forgotten, and no tutorial current (a level closes).
    void CloseStep();
    // Back to an empty manager (tests; the windows belong to their window manager).
    void Clear();

    // Whether a tutorial file name (its file part, after the blank) belongs to the edition
    // of that ending.
    static bool KeepsFile(const std::string& resourceName, const std::string& ending);

    KAV::KCWindowManager* windows = nullptr;
    gcWindow_TutorialStep* currentStep = nullptr;
    std::map<std::string, std::vector<std::string>> tutorials;
    std::string currentTutorial;
    int currentStepIndex = 0;
};
