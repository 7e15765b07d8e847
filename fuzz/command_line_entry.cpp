/*
 * Splits fuzzer bytes into command-line words, parses them, and traps if a run the parser accepted
 * has frames or seconds out of bounds. Any prefs command in the result is then run too, with its
 * output going to string streams.
 */
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/command_line.h"
#include "engine/prefs/prefs_store.h"
#include "engine/prefs/prefs_tool.h"
#include "fuzz/entries.h"

namespace fuzzing {

void commandLineBytes(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"reedwater"};
    std::string word;
    for (std::size_t i = 0; i < size && args.size() < 64; ++i) {
        const char c = static_cast<char>(data[i]);
        // A separator ends a word even when it is empty: "a\0\0b" gives "a", "" and "b" after the
        // program name.
        if (c == '\0' || c == '\n') {
            args.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) args.push_back(word);
    // These pointers borrow from the strings in args, so args must not change while argv is in
    // use.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());

    engine::AppOptions options;
    std::ostringstream out, err;
    const engine::CommandLineOutcome outcome =
        engine::parseCommandLine(static_cast<int>(argv.size()), argv.data(), options, out, err, "0.0-fuzz");
    if (outcome != engine::CommandLineOutcome::Run) return;
    // What the program would run must be within the bounds the parser promises.
    if (options.frames && (*options.frames < 1 || *options.frames > engine::kMaxFrames)) __builtin_trap();
    // Negating the whole range test makes a NaN trap too, since it fails every comparison.
    if (options.seconds && !(*options.seconds > 0 && *options.seconds <= engine::kMaxSeconds)) __builtin_trap();
    if (options.prefsCommand.empty()) return;
    // The prefs mode, against a store in memory: the words are the fuzzer's.
    engine::PrefsStore store = engine::PrefsStore::inMemory();
    (void)engine::runPrefsTool(options.prefsCommand, store, out, err);
}

} // namespace fuzzing
