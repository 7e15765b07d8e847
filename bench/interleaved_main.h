#pragma once
// The common main of the benchmarks that report ratios: by default the
// benchmarks take turns in random order, several times, so a drifting machine
// moves baseline and subject alike; flags given on the command line come later
// and win.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace bench {

inline benchmark::ConsoleReporter::OutputOptions consoleOptions() {
    return isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults : benchmark::ConsoleReporter::OO_Tabular;
}

// Runs every registered benchmark `repetitions` times, interleaved, through `reporter`.
// Returns the process's exit code.
inline int runInterleaved(int argc, char** argv, int repetitions, benchmark::BenchmarkReporter& reporter) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string reps = "--benchmark_repetitions=" + std::to_string(repetitions);
    args.insert(args.begin() + 1, {interleave.data(), reps.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
