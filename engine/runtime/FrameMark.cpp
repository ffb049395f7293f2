#include "engine/runtime/FrameMark.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace KAV {

namespace {

bool gFirstMarked = false;
// Requested marks with the frames each still waits; two may be pending at once (the first
// screen and a window shown in the same frame).
struct Pending {
    std::string name;
    int framesToWait = 0;
};
std::vector<Pending> gRequested;

long PeakKilobytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    long peak = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, "VmHWM:", 6) == 0) peak = std::strtol(line + 6, nullptr, 10);
    std::fclose(status);
    return peak;
}

void WriteMark(const char* name) {
    const char* file = std::getenv("KAVRO_FRAME_MARK");
    if (file == nullptr || *file == '\0') return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (std::FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "%s %lld.%09ld %ld\n", name, static_cast<long long>(now.tv_sec), now.tv_nsec,
                     PeakKilobytes());
        std::fclose(out);
    }
}

// With KAVRO_FRAME_COUNT naming a file, the frames presented so far, rewritten at the first
// frame and then once a second: a long run's watcher reads how fast the game still draws.
void CountFrame() {
    static const char* const file = std::getenv("KAVRO_FRAME_COUNT");
    static long long frames = 0;
    static time_t writtenAt = 0;
    if (file == nullptr || *file == '\0') return;
    ++frames;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (frames > 1 && now.tv_sec == writtenAt) return;
    writtenAt = now.tv_sec;
    if (std::FILE* out = std::fopen(file, "w")) {
        std::fprintf(out, "%lld\n", frames);
        std::fclose(out);
    }
}

}  // namespace

void MarkFrameSwapped() {
    CountFrame();
    if (!gFirstMarked) {
        gFirstMarked = true;
        WriteMark("first");
    }
    for (size_t i = 0; i < gRequested.size();) {
        if (gRequested[i].framesToWait > 0) {
            --gRequested[i].framesToWait;
            ++i;
            continue;
        }
        WriteMark(gRequested[i].name.c_str());
        gRequested.erase(gRequested.begin() + long(i));
    }
}

void RequestFrameMark(const char* name) { gRequested.push_back({name, 1}); }

}  // namespace KAV
