// Start-up time of the game against a bare SDL2 + OpenGL loop showing the same window
// (bench/reference/BareLoop.cpp), each a whole process, run in turn seven times: the time
// from just before exec to the first presented frame, and for the game also to the first
// frame after its loading (its first screen) and to the first frame with the title fully
// shown, from a fresh save folder each run, with each program's peak memory then (VmHWM). Both write their marks into the file KAVRO_FRAME_MARK names. The splash
// cards' designed wait is no start-up cost: the game measured runs from a copy of the
// build's program folder (program and Resources) whose screen_loading.xml sets both
// splash times to 0, as is the fade of the cover the loading ends under; the shipped
// splashes are measured beside it.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_startup
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Run {
    double firstMs = -1;   // exec to the first presented frame
    double loadedMs = -1;  // exec to the first frame after loading (game only)
    double titleMs = -1;   // exec to the first frame with the title fully shown (game only)
    double peakMb = 0;     // VmHWM at the last mark
    bool ok = false;
};

double Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Marks "NAME SECONDS PEAK_KB", one a line.
std::map<std::string, std::pair<double, double>> ReadMarks(const std::string& file) {
    std::map<std::string, std::pair<double, double>> marks;
    std::ifstream in(file);
    std::string name;
    double seconds = 0, peak = 0;
    while (in >> name >> seconds >> peak) marks[name] = {seconds, peak / 1024.0};
    return marks;
}

// Runs the program in `folder` until it has written `until`, then asks it to close.
Run Measure(const std::string& program, const std::string& folder, const std::string& dataHome,
            const std::string& until) {
    const std::string markFile = dataHome + "/marks.txt";
    // Every run starts as a first start: no profile, no settings of the user's.
    fs::remove_all(dataHome);
    fs::create_directories(dataHome);
    double started = 0;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        setenv("KAVRO_HEADLESS", "1", 1);
        setenv("KAVRO_FRAME_MARK", markFile.c_str(), 1);
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        if (chdir(folder.c_str()) != 0) _exit(127);
        // The programs' own lines (no sound device here, say) are no part of the figures.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            close(quiet);
        }
        const double now = Now();
        if (write(pipeFds[1], &now, sizeof now) != sizeof now) _exit(127);
        close(pipeFds[1]);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    if (pid < 0 || read(pipeFds[0], &started, sizeof started) != sizeof started) {
        close(pipeFds[0]);
        return {};
    }
    close(pipeFds[0]);
    Run run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::map<std::string, std::pair<double, double>> marks;
    while (std::chrono::steady_clock::now() < deadline) {
        marks = ReadMarks(markFile);
        if (marks.count(until)) break;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!marks.count(until) || !marks.count("first")) return {};
    run.firstMs = (marks["first"].first - started) * 1000.0;
    if (marks.count("loaded")) run.loadedMs = (marks["loaded"].first - started) * 1000.0;
    if (marks.count("title")) run.titleMs = (marks["title"].first - started) * 1000.0;
    run.peakMb = marks[until].second;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The program and the build's Resources (the game finds them beside its program file)
// with both splash times and the closing cover's fade time set to 0.
bool CopyWithoutSplashWait(const std::string& from, const std::string& program, const std::string& to) {
    std::error_code error;
    fs::copy(from + "/Resources", to + "/Resources", fs::copy_options::recursive, error);
    if (!error) fs::copy_file(program, to + "/" + fs::path(program).filename().string(), error);
    if (error) return false;
    const std::string xml = to + "/Resources/data/share/main/other/screen_loading.xml";
    std::ifstream in(xml);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::string changed = std::regex_replace(text.str(), std::regex("time_per_splash=\"[^\"]*\""), "time_per_splash=\"0\"");
    changed = std::regex_replace(changed, std::regex("time_fade=\"[^\"]*\""), "time_fade=\"0\"");
    if (changed == text.str()) return false;
    std::ofstream(xml) << changed;
    // The cover the loading ends under and the title's own fade-in are designed waits too.
    for (const char* window : {"Fade_Transition", "Title"}) {
        const std::string file = to + "/Resources/data/share/main/windows/" + window + ".xml";
        std::ifstream windowIn(file);
        if (!windowIn) continue;
        std::stringstream windowText;
        windowText << windowIn.rdbuf();
        windowIn.close();
        std::ofstream(file) << std::regex_replace(windowText.str(), std::regex("_timeShow=\"[^\"]*\""), "_timeShow=\"0\"");
    }
    return true;
}

struct Series {
    std::vector<double> first, loaded, title, peak;
    int failed = 0;
    void Add(const Run& run) {
        if (!run.ok) {
            ++failed;
            return;
        }
        first.push_back(run.firstMs);
        if (run.loadedMs >= 0) loaded.push_back(run.loadedMs);
        if (run.titleMs >= 0) title.push_back(run.titleMs);
        peak.push_back(run.peakMb);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    char pattern[] = "/tmp/kavro-bench-startup-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const std::string work = pattern;
    const std::string quick = work + "/game";
    const std::string dataHome = work + "/data";
    fs::create_directories(quick);
    fs::create_directories(dataHome);
    const std::string quickGame = quick + "/" + fs::path(KAVRO_GAME).filename().string();
    if (!CopyWithoutSplashWait(KAVRO_BINARY_DIR, KAVRO_GAME, quick)) {
        std::fprintf(stderr, "bench_startup: no Resources with a screen_loading.xml under %s\n", KAVRO_BINARY_DIR);
        fs::remove_all(work);
        return 1;
    }
    Series bare, game, shipped;
    for (int i = 0; i < runs; ++i) {
        bare.Add(Measure(KAVRO_BARE_LOOP, work, dataHome, "first"));
        game.Add(Measure(quickGame, quick, dataHome, "title"));
        shipped.Add(Measure(KAVRO_GAME, KAVRO_BINARY_DIR, dataHome, "title"));
    }
    fs::remove_all(work);

    const double bareFirst = Median(bare.first);
    const double gameFirst = Median(game.first);
    const double gameLoaded = Median(game.loaded);
    const double gameTitle = Median(game.title);
    std::printf("start-up, median of %d runs each (milliseconds from exec; peak memory at the last mark)\n", runs);
    std::printf("  bare loop        first frame %8.1f ms                                            peak %6.1f MB\n",
                bareFirst, Median(bare.peak));
    std::printf("  game, no splash  first frame %8.1f ms  first screen %8.1f ms  title %8.1f ms  peak %6.1f MB\n",
                gameFirst, gameLoaded, gameTitle, Median(game.peak));
    std::printf("  game, shipped    first frame %8.1f ms  first screen %8.1f ms  title %8.1f ms  peak %6.1f MB\n",
                Median(shipped.first), Median(shipped.loaded), Median(shipped.title), Median(shipped.peak));
    if (bareFirst > 0) {
        std::printf("  ratios to the bare loop's first frame: game's first frame %.2f, first screen %.2f, title shown %.2f"
                    " (goal <= 2.00)\n",
                    gameFirst / bareFirst, gameLoaded / bareFirst, gameTitle / bareFirst);
        std::printf("  peak memory at the title: game %+.1f MB over the bare loop (goal <= +25.0)\n",
                    Median(game.peak) - Median(bare.peak));
    }
    if (bare.failed + game.failed + shipped.failed > 0) {
        std::printf("  runs that failed: bare %d, game %d, shipped %d\n", bare.failed, game.failed, shipped.failed);
        return 1;
    }
    return 0;
}
