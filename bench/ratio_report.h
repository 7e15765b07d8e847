#pragma once
// The one way the ratio benchmarks state their result: after Google
// Benchmark's own table, one line per ratio,
//   ratio: <what> = <value>x (goal <= <goal>x)     (the goal left out when there is none)
// which scripts/bench.sh collects into its table. Medians over the
// repetitions, subject over baseline from the same run, of wall time (frames,
// disk writes: what a player or the machine waits for) or of the process's
// processor time (single-threaded work measured against a library call).
// A benchmark is named as Google Benchmark prints it without the aggregate
// ("BM_MenuFrame/1/min_time:1.000"), or by its function alone ("BM_ClosestRay")
// when it is registered once.
#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
    std::string what;     // printed as is
    std::string subject;  // benchmark names as Google Benchmark prints them, without the aggregate
    std::string baseline;
    double goal = 0; // 0: shown without a goal
    enum class Clock { Wall, Processor } clock = Clock::Wall;
};

class RatioLines : public benchmark::ConsoleReporter {
public:
    RatioLines(OutputOptions options, std::vector<Ratio> ratios)
        : ConsoleReporter(options), ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            std::string name = run.run_name.str();
            const std::string suffix = "_median";
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                name.resize(name.size() - suffix.size());
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            const Medians m{run.GetAdjustedRealTime() / unit, run.GetAdjustedCPUTime() / unit};
            median_[name] = m;
            median_[run.run_name.function_name] = m;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio& r : ratios_) {
            auto s = median_.find(r.subject), b = median_.find(r.baseline);
            if (s == median_.end() || b == median_.end()) continue;
            const bool wall = r.clock == Ratio::Clock::Wall;
            const double subject = wall ? s->second.wall : s->second.processor;
            const double baseline = wall ? b->second.wall : b->second.processor;
            if (baseline <= 0) continue;
            GetOutputStream() << "ratio: " << r.what << " = " << subject / baseline << "x";
            if (r.goal > 0) GetOutputStream() << " (goal <= " << r.goal << "x)";
            GetOutputStream() << "\n";
        }
    }

private:
    std::vector<Ratio> ratios_;
    struct Medians {
        double wall, processor; // seconds per iteration
    };
    std::map<std::string, Medians> median_;
};

} // namespace bench
