#pragma once
// A console reporter that prints, after the usual table, each subject's
// median CPU time as a ratio to its baseline's, for a list of
// (subject, baseline) pairs of benchmark function names, one line each in the
// form scripts/bench.sh collects:
//   ratio: <what>, <subject> / <baseline> = <r>x (goal <goal>)
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class PairRatioReporter : public benchmark::ConsoleReporter {
public:
    struct Pair {
        std::string subject, baseline, what, goal;
    };
    PairRatioReporter(OutputOptions options, std::vector<Pair> pairs)
        : ConsoleReporter(options), pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            ns_[run.run_name.function_name] = run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Pair& p : pairs_) {
            auto s = ns_.find(p.subject), b = ns_.find(p.baseline);
            if (s == ns_.end() || b == ns_.end()) continue;
            GetOutputStream() << "ratio: " << p.what << ", " << p.subject << " / " << p.baseline << " = "
                              << s->second / b->second << "x (goal " << p.goal << ")  [medians " << s->second
                              << " ns / " << b->second << " ns]\n";
        }
    }

private:
    std::vector<Pair> pairs_;
    std::map<std::string, double> ns_;
};

} // namespace bench
