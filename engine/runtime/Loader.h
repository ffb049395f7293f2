#pragma once
// The base of work that runs on one worker thread while the main thread keeps drawing.
#include <atomic>
#include <cstdint>
#include <vector>

namespace KAV {

struct KSThread;

class KC_LOADER {
public:
    using ThreadFunction = int (*)(void* loader);

    KC_LOADER() = default;
    // Waits for a worker that still runs (it is never interrupted), then drops its record.
    // By then the derived part is gone: a derived class whose members the work touches
    // calls WaitForWork in its own destructor.
    virtual ~KC_LOADER();
    KC_LOADER(const KC_LOADER&) = delete;
    KC_LOADER& operator=(const KC_LOADER&) = delete;

    // Runs threadFunction(this) on a new thread; once only.
    virtual void Start();
    // Progress has reached 100: the work has returned and its result can be read.
    virtual bool IsDone();
    virtual void Draw() = 0;
    virtual void Update() = 0;

    // Written by the work. While the work runs, 100 and above are held back until it has
    // returned, so that "done" always comes with the work's result.
    void SetProgress(int percent);
    int GetProgress() const { return progress_.load(std::memory_order_acquire); }

    // 0 before Start, 259 while the work runs, -1 when no thread could be started or the
    // work itself returned 259, else the work's result.
    int GetThreadExitCode() const;
    // Blocks until the work has returned (nothing before Start).
    void WaitForWork();

    std::vector<uint32_t> values;  // freed with the loader; filled by the derived class
    ThreadFunction threadFunction = nullptr;
    KSThread* thread = nullptr;  // null before Start

private:
    static int Run(void* self);
    void Finish(int result);

    std::atomic<int> progress_{0};
    std::atomic<int> heldProgress_{0};  // a final value the work wrote before returning
    std::atomic<bool> working_{false};
    std::atomic<bool> returned_{false};
    std::atomic<int> result_{0};
};

// The loader's exit-code answer; 0 for no loader.
int GetLoaderThreadExitCode(const KC_LOADER* loader);

}  // namespace KAV
