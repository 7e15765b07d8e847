#pragma once
// The scene-file loader driven by arbitrary bytes. The libFuzzer target and the
// corpus replay test (tests/engine/scene) both call loadSceneBytes, so a saved
// input does exactly the same in both.
//
// One call: parse and check the bytes as a scene file with a registry of test
// component types that use every kind of editor field; when that succeeds,
// build it a few objects at a time into a fresh world, activate it and run two
// frames (the types' start() calls their method-call fields and instantiates
// their templates, some of which destroy things).
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

struct SceneLoaderOutcome {
    bool parsed = false;
    bool built = false;
    std::string error; // the loader's message when it refused the input
};

SceneLoaderOutcome loadSceneBytes(const std::uint8_t* data, std::size_t size);

} // namespace fuzzing
