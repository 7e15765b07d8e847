// Feeds every file of the saved corpora (and any other folder or file named
// on the command line) to a fuzz target's entry function, in the ordinary
// test build, without libFuzzer: an input that once crashed a target stays
// fixed. Built once per target with -DFUZZ_ENTRY=<entry function>.
//   corpus_replay_<target> DIR|FILE...
// Exit status 0 when every input ran; 2 when a folder is missing or empty
// (a corpus that silently vanished would make the test pass on nothing).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "fuzz/entries.h"

int main(int argc, char** argv) {
    engine::setLogToStdout(std::getenv("FUZZ_REPLAY_LOG") != nullptr); // refusals are the normal outcome
    std::size_t total = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        if (std::filesystem::is_directory(argv[i], ec)) {
            for (const auto& e : std::filesystem::directory_iterator(argv[i], ec))
                if (e.is_regular_file()) files.push_back(e.path());
        } else if (std::filesystem::is_regular_file(argv[i], ec)) {
            files.push_back(argv[i]);
        }
        if (files.empty()) {
            std::fprintf(stderr, "corpus replay: nothing to replay in %s\n", argv[i]);
            return 2;
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::fprintf(stderr, "%s\n", f.c_str()); // the last name shown is the input that failed
            fuzzing::FUZZ_ENTRY(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++total;
        }
    }
    std::printf("corpus replay: %zu inputs ran\n", total);
    return total > 0 ? 0 : 2;
}
