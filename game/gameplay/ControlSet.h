#pragma once
// The five controls of the level scene, keyed 0 tool switch, 1 hint, 2 pause, 3 store,
// 4 reset selection: every per-frame, input and command call fans out to them in that
// order. The owner draws them itself, in its own order (see DrawAll).
#include <map>
#include <string>
#include <vector>

#include "game/gameplay/Control.h"

namespace KAV {
class KCSoundLibrary;
class KCStringTable;
class KCWindowManager;
}

class gcControl_CheckMode;
class gcControl_ButtonHint;
class gcControl_ButtonPause;
class gcControl_ButtonStore;
class gcControl_ButtonResetSelection;

class gcControlSet {
public:
    enum Key : int { CHECK_MODE = 0, HINT = 1, PAUSE = 2, STORE = 3, RESET_SELECTION = 4 };

    // The hint button uses a hint through action(scene); the pause, store and reset
    // buttons open their windows in `windows`; the hint button plays "hint" through
    // `sounds`; the switch's labels come from `strings`. Any of them may be null (that
    // part then does nothing).
    gcControlSet(void* scene, gcHintAction action, KAV::KCWindowManager* windows = nullptr,
                 KAV::KCSoundLibrary* sounds = nullptr, const KAV::KCStringTable* strings = nullptr);
    ~gcControlSet();
    gcControlSet(const gcControlSet&) = delete;
    gcControlSet& operator=(const gcControlSet&) = delete;

    // To every control, once each; null ignored.
    void AddDelegate(gcControl_Delegate* delegate);
    // Load of each control; false at the first that fails (the rest stay unloaded), with
    // one standard-error line naming it.
    bool LoadAll();
    void LoadResourcesAll();
    void ReleaseResourcesAll();
    // The first non-zero answer.
    int UpdateAll();
    // The first control answering non-zero ends the walk; its answer, else 0.
    int MouseDownAll(int button);
    int ButtonUpAll(int button);
    void MouseMoveAll();
    // "is_block, v" blocks or unblocks all; any other words go to every control.
    void CommandAll(const std::vector<std::string>& words);
    // The tool switch: true for the fill tool (also without a check box).
    bool IsFillMode() const;
    // The hint counter shows n; the store slides in at 0 and out otherwise.
    void SetHintCount(int n);
    // The scene's draw order: hint, store, reset selection, tool switch, pause.
    void DrawAll();

    gcControl_CheckMode* CheckMode() const;
    gcControl_ButtonHint* Hint() const;
    gcControl_ButtonPause* Pause() const;
    gcControl_ButtonStore* Store() const;
    gcControl_ButtonResetSelection* ResetSelection() const;

    std::map<int, gcControl_Base*> controls;  // owned
};
