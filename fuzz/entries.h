#pragma once
// The entry functions of the fuzz targets, one a data boundary. The libFuzzer
// mains (*_fuzz.cpp, built with clang by scripts/fuzz.sh) and the corpus
// replay run by ctest (corpus_replay.cpp, built with the normal compiler)
// both call these, so a saved input does exactly the same in both.
//
// Each takes arbitrary bytes and must neither crash, hang nor leak, whatever
// they hold; a refusal is the normal outcome for most inputs.
#include <cstddef>
#include <cstdint>

namespace fuzzing {

// The replay script parser, then (for a script without errors) the player
// driving a world's input for a bounded number of frames, against widgets
// whose state the bytes also choose.
void replayScriptBytes(const std::uint8_t* data, std::size_t size);

// The ads configuration reader (kit/adnet/ads_config).
void adsConfigBytes(const std::uint8_t* data, std::size_t size);

// The command line: the bytes split at NUL or newline into arguments; when
// they ask for the prefs mode, the prefs tool runs them against a store in
// memory (nothing on disk is touched).
void commandLineBytes(const std::uint8_t* data, std::size_t size);

// A scene file checked against the game's own component types and templates
// (content/templates), as the game's scene manager checks it before building.
void gameSceneBytes(const std::uint8_t* data, std::size_t size);

} // namespace fuzzing
