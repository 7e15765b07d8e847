// libFuzzer main for the targets of fuzz/targets.cmake, built once per target
// with -DFUZZ_ENTRY=<entry function> (clang, -fsanitize=fuzzer,address,undefined).
#include <cstddef>
#include <cstdint>

#include "engine/log/log.h"
#include "fuzz/entries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogToStdout(false); // refusals are expected by the million
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FUZZ_ENTRY(data, size);
    return 0;
}
