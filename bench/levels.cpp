// The level tool's line solver over every shipped level source, next to only reading the
// same sources (the part of the tool's work that is not solving), and the largest level on
// its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/levelgen/LevelSource.h"
#include "tools/levelgen/LineSolver.h"

namespace {

struct Source {
    std::string name;
    std::string text;
};

// Every levels/PACK/NN.txt, by name; read once, outside the timing.
const std::vector<Source>& Sources() {
    static const std::vector<Source> sources = [] {
        std::vector<Source> out;
        const std::filesystem::path root = std::filesystem::path(KAVRO_SOURCE_DIR) / "assets" / "levels";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
            std::ifstream in(entry.path());
            std::ostringstream text;
            text << in.rdbuf();
            out.push_back({std::filesystem::relative(entry.path(), root).string(), text.str()});
        }
        std::sort(out.begin(), out.end(), [](const Source& a, const Source& b) { return a.name < b.name; });
        return out;
    }();
    return sources;
}

levelgen::LevelSource Parse(const Source& source) {
    std::string error;
    auto level = levelgen::ParseLevelSource(source.text, source.name, &error);
    if (!level) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return *level;
}

bool Solve(const levelgen::LevelSource& level) {
    const auto board = levelgen::SolveBoard(levelgen::RowClues(level.picture, level.columns, level.rows),
                                            levelgen::ColumnClues(level.picture, level.columns, level.rows));
    return board.Solved();
}

// Reference: reading every source, as the tool does before it solves.
void BM_ParseAllLevels(benchmark::State& state) {
    const auto& sources = Sources();
    for (auto _ : state)
        for (const Source& source : sources) benchmark::DoNotOptimize(Parse(source));
    state.counters["levels"] = double(sources.size());
}
BENCHMARK(BM_ParseAllLevels)->Unit(benchmark::kMillisecond);

// Reading and proving every source.
void BM_SolveAllLevels(benchmark::State& state) {
    const auto& sources = Sources();
    for (auto _ : state)
        for (const Source& source : sources) {
            const bool solved = Solve(Parse(source));
            benchmark::DoNotOptimize(solved);
            if (!solved) state.SkipWithError((source.name + " is not solved by line logic").c_str());
        }
    state.counters["levels"] = double(sources.size());
}
BENCHMARK(BM_SolveAllLevels)->Unit(benchmark::kMillisecond);

// The solver alone on the level with the most cells (the first of them by name).
void BM_SolveLargestLevel(benchmark::State& state) {
    const auto& sources = Sources();
    std::vector<levelgen::LevelSource> levels;
    for (const Source& source : sources) levels.push_back(Parse(source));
    size_t largest = 0;
    for (size_t i = 1; i < levels.size(); ++i)
        if (levels[i].columns * levels[i].rows > levels[largest].columns * levels[largest].rows) largest = i;
    const levelgen::LevelSource& level = levels[largest];
    for (auto _ : state) benchmark::DoNotOptimize(Solve(level));
    state.SetLabel(sources[largest].name + " " + std::to_string(level.columns) + "x" + std::to_string(level.rows));
}
BENCHMARK(BM_SolveLargestLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
