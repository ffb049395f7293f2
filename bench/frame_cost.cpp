// Idle frame cost of the game against a bare SDL2 + OpenGL loop showing the same window
// at the same rate (bench/reference/BareLoop.cpp; on its own, with the engine's shader
// program built, and drawing one quad with it), each run in turn as its own process
// on the current display: processor time per second of wall time (all threads, from
// /proc/PID/stat) and peak resident memory (VmHWM), once the window is up and at the end.
// The game runs twice: without a sound device, and with OpenAL Soft's wave output (into
// /dev/null) standing in for a sound card.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_frame_cost [seconds per run]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct Cost {
    double processorSeconds = 0.0;
    double wallSeconds = 0.0;
    double peakAtStartMb = 0.0;  // VmHWM once the window is up
    double peakMb = 0.0;         // VmHWM at the end of the run
    bool ok = false;

    double CoreFraction() const { return wallSeconds > 0 ? processorSeconds / wallSeconds : 0.0; }
    // Runs in turn add up; the peaks are the highest seen.
    void Add(const Cost& run) {
        ok = (wallSeconds == 0.0 || ok) && run.ok;
        processorSeconds += run.processorSeconds;
        wallSeconds += run.wallSeconds;
        peakAtStartMb = std::max(peakAtStartMb, run.peakAtStartMb);
        peakMb = std::max(peakMb, run.peakMb);
    }
};

// User plus system time of every thread of the process, in seconds.
bool ProcessorSeconds(pid_t pid, double& seconds) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 > text.size()) return false;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double utime = -1, stime = -1;
    // The fields after the name start with the state, field 3; utime and stime are 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) utime = std::strtod(field.c_str(), nullptr);
        if (index == 15) stime = std::strtod(field.c_str(), nullptr);
    }
    if (utime < 0 || stime < 0) return false;
    seconds = (utime + stime) / double(sysconf(_SC_CLK_TCK));
    return true;
}

double PeakMegabytes(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0.0;
}

bool StillRunning(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Runs `program` in `folder` for warm-up plus `seconds`, measuring the latter stretch.
// `alsoftConf`, when given, is the OpenAL Soft configuration the program starts with.
Cost Measure(const std::string& program, const std::string& folder, double warmup, double seconds,
             const std::string& alsoftConf = "", const char* argument = nullptr) {
    Cost cost;
    const pid_t pid = fork();
    if (pid < 0) return cost;
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        setenv("KAVRO_HEADLESS", "1", 1);  // no dialog waits for a click
        if (!alsoftConf.empty()) {
            setenv("ALSOFT_CONF", alsoftConf.c_str(), 1);
            setenv("ALSOFT_DRIVERS", "wave", 1);
        }
        execl(program.c_str(), program.c_str(), argument, static_cast<char*>(nullptr));
        _exit(127);
    }
    Sleep(warmup);
    double before = 0, after = 0;
    const bool started = StillRunning(pid) && ProcessorSeconds(pid, before);
    cost.peakAtStartMb = started ? PeakMegabytes(pid) : 0.0;
    const auto from = std::chrono::steady_clock::now();
    Sleep(seconds);
    const bool ran = started && StillRunning(pid) && ProcessorSeconds(pid, after);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    if (ran) {
        cost.peakMb = PeakMegabytes(pid);
        cost.processorSeconds = after - before;
        cost.wallSeconds = wall;
        cost.ok = true;
    }
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i) Sleep(0.1);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return cost;
}

// A configuration for OpenAL Soft's wave-file output into /dev/null; its path.
std::string WaveOutputConf() {
    char folder[] = "/tmp/kavro-frame-cost-XXXXXX";
    if (mkdtemp(folder) == nullptr) return "";
    const std::string path = std::string(folder) + "/alsoft.conf";
    std::ofstream conf(path);
    conf << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
            "[wave]\nfile = /dev/null\n";
    return conf ? path : "";
}

void Report(const char* name, const Cost& cost) {
    std::printf("%-23s processor time per second %.3f, peak memory %.1f MB once up, %.1f MB at the end\n", name,
                cost.CoreFraction(), cost.peakAtStartMb, cost.peakMb);
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "bench_frame_cost needs a display (run it under xvfb-run)\n");
        return 1;
    }
    const double seconds = argc > 1 ? std::strtod(argv[1], nullptr) : 4.0;
    const double warmup = 1.5;
    // The programs take turns, so a change in the machine's other load falls on each of them.
    const int rounds = 3;
    const std::string conf = WaveOutputConf();
    Cost bare, shader, drawing, game, sounding;
    for (int round = 0; round < rounds && !conf.empty(); ++round) {
        bare.Add(Measure(KAVRO_BARE_LOOP, KAVRO_BINARY_DIR, warmup, seconds));
        shader.Add(Measure(KAVRO_BARE_LOOP, KAVRO_BINARY_DIR, warmup, seconds, "", "shader"));
        drawing.Add(Measure(KAVRO_BARE_LOOP, KAVRO_BINARY_DIR, warmup, seconds, "", "draw"));
        game.Add(Measure(KAVRO_GAME, KAVRO_BINARY_DIR, warmup, seconds));
        sounding.Add(Measure(KAVRO_GAME, KAVRO_BINARY_DIR, warmup, seconds, conf));
    }
    if (!conf.empty()) {
        std::remove(conf.c_str());
        rmdir(conf.substr(0, conf.rfind('/')).c_str());
    }
    if (!bare.ok || !shader.ok || !drawing.ok || !game.ok || !sounding.ok) {
        std::fprintf(stderr,
                     "a program ended early or could not be measured (bare loop %s, %s, %s, game %s, %s)\n",
                     bare.ok ? "ok" : "failed", shader.ok ? "ok" : "failed", drawing.ok ? "ok" : "failed",
                     game.ok ? "ok" : "failed", sounding.ok ? "ok" : "failed");
        return 1;
    }
    std::printf("idle frame cost, %d runs of %.1f s each, after %.1f s to start:\n", rounds, seconds, warmup);
    Report("bare loop", bare);
    Report("bare loop + the shader", shader);
    Report("  and drawing one quad", drawing);
    Report("game, no sound device", game);
    Report("game, wave output", sounding);
    for (const auto& [name, cost] : {std::pair{"no sound device", game}, std::pair{"wave output", sounding}}) {
        std::printf("game (%s) / bare loop: processor time ratio %.3f, peak memory %+.1f MB (%+.1f MB against the "
                    "loop with the engine's shader, %+.1f MB against it drawing)\n",
                    name, cost.CoreFraction() / bare.CoreFraction(), cost.peakMb - bare.peakMb,
                    cost.peakMb - shader.peakMb, cost.peakMb - drawing.peakMb);
    }
    return 0;
}
