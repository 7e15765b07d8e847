// libFuzzer target for the scene-file loader (built by scripts/fuzz.sh with
// clang, -fsanitize=fuzzer,address,undefined). Seeds: fuzz/corpus/scene_loader.
#include <cstddef>
#include <cstdint>

#include "engine/log/log.h"
#include "fuzz/scene_loader_entry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogToStdout(false); // refusals are expected by the million
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::loadSceneBytes(data, size);
    return 0;
}
