#pragma once
// One way for the ratio benchmarks to state their result: after Google
// Benchmark's own table, one line per ratio,
//   ratio: <what> = <value>x (goal <= <goal>x)     (the goal left out when there is none)
// which scripts/bench.sh collects into its table. Medians of wall time over
// the repetitions, subject over baseline from the same run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
    std::string what;     // printed as is
    std::string subject;  // benchmark names as Google Benchmark prints them, without the aggregate
    std::string baseline;
    double goal; // 0: shown without a goal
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
            median_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio& r : ratios_) {
            auto s = median_.find(r.subject), b = median_.find(r.baseline);
            if (s == median_.end() || b == median_.end() || b->second <= 0) continue;
            GetOutputStream() << "ratio: " << r.what << " = " << s->second / b->second << "x";
            if (r.goal > 0) GetOutputStream() << " (goal <= " << r.goal << "x)";
            GetOutputStream() << "\n";
        }
    }

private:
    std::vector<Ratio> ratios_;
    std::map<std::string, double> median_; // seconds
};

} // namespace bench
