// What a durable preference write costs next to the cheapest durable write
// the disk offers: one 4 KiB pwrite + fdatasync on a file in the same
// directory, measured in the same run. The ratio is printed at the end.
//
// Run with REEDWATER_BENCH_DIR=/some/dir to measure another file system
// (the default is the system temp directory).
#include "bench/interleaved_main.h"
#include "bench/ratio_report.h"
#include "engine/prefs/prefs_store.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One scratch directory for the whole run, so both files share a disk.
const std::string& benchDir() {
    static const std::string dir = [] {
        const char* base = std::getenv("REEDWATER_BENCH_DIR");
        std::string pattern = ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "reedwater-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "prefs_bench: cannot create a directory from %s\n", pattern.c_str());
            std::exit(1);
        }
        return pattern;
    }();
    return dir;
}

void BM_RawPwriteFdatasync(benchmark::State& state) {
    const std::string path = benchDir() + "/raw.bin";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return state.SkipWithError("cannot create the baseline file");
    std::vector<char> page(4096, 'x');
    // Allocate the block first: the loop measures overwriting in place, as a
    // database page write does once the file has grown.
    if (::pwrite(fd, page.data(), page.size(), 0) != 4096 || ::fsync(fd) != 0) {
        ::close(fd);
        return state.SkipWithError("cannot allocate the baseline block");
    }
    for (auto _ : state) {
        ++page[0];
        if (::pwrite(fd, page.data(), page.size(), 0) != 4096 || ::fdatasync(fd) != 0) {
            state.SkipWithError("baseline write failed");
            break;
        }
    }
    ::close(fd);
    fs::remove(path);
}

// A store file shared by every repetition, made once with `keys` keys. Each
// repetition opens it like a new game session would and writes round
// `touched` keys, the way a level's end writes COINS and a level key.
void runSetInt(benchmark::State& state, const char* file, int keys, int touched) {
    const std::string path = benchDir() + "/" + file;
    auto opened = engine::PrefsStore::open(path);
    if (opened.status != engine::PrefsOpenStatus::Created && opened.status != engine::PrefsOpenStatus::Opened)
        return state.SkipWithError("cannot open the store");
    engine::PrefsStore& store = opened.store;
    std::vector<std::string> names;
    for (int i = 0; i < keys; ++i) {
        names.push_back("MAP_" + std::to_string(i / 15 + 1) + "_LEVEL_" + std::to_string(i % 15 + 1));
        if (opened.status == engine::PrefsOpenStatus::Created) store.setInt(names.back(), 0);
    }
    int32_t value = 0;
    size_t next = 0;
    for (auto _ : state) {
        if (!store.setInt(names[next], ++value)) {
            state.SkipWithError("setInt failed");
            break;
        }
        next = (next + 1) % static_cast<size_t>(touched);
    }
}

void BM_PrefsSetInt(benchmark::State& state) { runSetInt(state, "small.db", 1, 1); }
void BM_PrefsSetIntInFullStore(benchmark::State& state) { runSetInt(state, "full.db", 300, 20); }

BENCHMARK(BM_RawPwriteFdatasync)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_PrefsSetInt)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_PrefsSetIntInFullStore)->UseRealTime()->MinTime(0.5);

} // namespace

int main(int argc, char** argv) {
    // Disk timings drift over seconds: more turns than the other benchmarks.
    bench::RatioLines reporter(
        bench::consoleOptions(),
        {{"prefs, BM_PrefsSetInt / raw pwrite + fdatasync", "BM_PrefsSetInt", "BM_RawPwriteFdatasync"},
         {"prefs, BM_PrefsSetIntInFullStore / raw pwrite + fdatasync", "BM_PrefsSetIntInFullStore",
          "BM_RawPwriteFdatasync"}});
    const int status = bench::runInterleaved(argc, argv, 8, reporter);
    std::error_code ec;
    fs::remove_all(benchDir(), ec);
    return status;
}
