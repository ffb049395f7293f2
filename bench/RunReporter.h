// The console table, plus each run's figures kept by the run's name, so that a program can
// set its runs against the references measured in the same run once all are done.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RunReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            times_[name] = run.GetAdjustedRealTime();
            for (const auto& [counter, value] : run.counters) counters_[name + " " + counter] = value.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // A counter of the named run (aggregates are named "<run>/repeats:9_median" and so on);
    // 0 where the run or the counter is missing.
    double Counter(const std::string& run, const std::string& counter = "items_per_second") const {
        const auto it = counters_.find(run + " " + counter);
        return it == counters_.end() ? 0.0 : it->second;
    }

    // The run's real time per iteration in its own unit; 0 where the run is missing.
    double Time(const std::string& run) const {
        const auto it = times_.find(run);
        return it == times_.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> times_;
    std::map<std::string, double> counters_;
};

}  // namespace bench
