#include "engine/platform/MessageBox.h"

#include <SDL.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "engine/platform/ChildProcess.h"
#include "engine/platform/Events.h"

namespace KAV::platform {

namespace {
// SDL saves the cursor and keyboard state before a box and restores it after; two boxes
// at once (a loader worker's and the main thread's) would restore each other's state.
std::mutex gBoxLock;
std::atomic<bool> gOwnProcessBoxes{false};

constexpr const char* kBoxProcessSwitch = "--kavro-message-box";
constexpr int kBoxShown = 0;
constexpr int kBoxFailed = 1;
constexpr int kBoxNotStarted = -1;
constexpr int kBoxClosed = -2;

Uint32 SdlFlags(MessageBoxKind kind) {
    if (kind == MessageBoxKind::Warning) return SDL_MESSAGEBOX_WARNING;
    if (kind == MessageBoxKind::Error) return SDL_MESSAGEBOX_ERROR;
    return SDL_MESSAGEBOX_INFORMATION;
}

// The box in a process of its own, started afresh from this program: a forked copy would
// share our X connection with SDL's state, and SDL's own box waits for its child without
// end. A close signal ends that process (and any child it made) and the wait.
int ShowInOwnProcess(const std::string& caption, const std::string& text, MessageBoxKind kind) {
    // Its own process group: SDL may fork the box's window off once more.
    const pid_t pid = StartChildProcess("/proc/self/exe",
                                        {"kavro-message-box", kBoxProcessSwitch, std::to_string(static_cast<int>(kind)),
                                         std::to_string(getpid()), caption, text},
                                        {.ownProcessGroup = true});
    if (pid == -1) return kBoxNotStarted;

    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done == -1 && errno != EINTR) return kBoxFailed;
        if (CloseSignalPending()) {
            kill(-pid, SIGKILL);
            while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
            }
            return kBoxClosed;
        }
        usleep(20 * 1000);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == kBoxShown ? kBoxShown : kBoxFailed;
}
}  // namespace

bool IsHeadless() {
    const char* value = std::getenv("KAVRO_HEADLESS");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

void ServeMessageBoxProcess(int argc, char** argv) {
    if (argc != 6 || std::strcmp(argv[1], kBoxProcessSwitch) != 0) {
        gOwnProcessBoxes.store(true);
        return;
    }
    // Goes with the program that asked for it, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (std::to_string(getppid()) != argv[3]) std::_Exit(kBoxFailed);
    const MessageBoxKind kind = static_cast<MessageBoxKind>(std::atoi(argv[2]));
    const int shown = SDL_ShowSimpleMessageBox(SdlFlags(kind), argv[4], argv[5], nullptr);
    // Nothing of the game ran here: nothing to close down.
    std::_Exit(shown == 0 ? kBoxShown : kBoxFailed);
}

void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxKind kind) {
    // Once the program is asked to end, nobody is left to answer a box.
    WatchCloseSignals();
    if (!IsHeadless() && !CloseSignalPending()) {
        std::lock_guard<std::mutex> lock(gBoxLock);
        int result = kBoxNotStarted;
        if (gOwnProcessBoxes.load()) result = ShowInOwnProcess(caption, text, kind);
        if (result == kBoxShown || result == kBoxClosed) return;
        // No parent window: the box may come from a worker thread, which must not reach
        // into the main thread's window.
        if (result == kBoxNotStarted &&
            SDL_ShowSimpleMessageBox(SdlFlags(kind), caption.c_str(), text.c_str(), nullptr) == 0) {
            return;
        }
    }
    // Headless, or no way to show a box: the text must still reach someone.
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

}  // namespace KAV::platform
