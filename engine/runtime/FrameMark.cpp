#include "engine/runtime/FrameMark.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace KAV {

namespace {

bool gFirstMarked = false;
std::string gRequested;
int gFramesToWait = 0;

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

}  // namespace

void MarkFrameSwapped() {
    if (!gFirstMarked) {
        gFirstMarked = true;
        WriteMark("first");
    }
    if (gRequested.empty()) return;
    if (gFramesToWait > 0) {
        --gFramesToWait;
        return;
    }
    WriteMark(gRequested.c_str());
    gRequested.clear();
}

void RequestFrameMark(const char* name) {
    gRequested = name;
    gFramesToWait = 1;
}

}  // namespace KAV
