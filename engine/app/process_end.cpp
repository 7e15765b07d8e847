#include "engine/app/process_end.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "engine/log/log.h"

namespace engine {

void endProcess(int exitCode) {
    closeLogFile();
    // Written to a file or a pipe, standard output is buffered: what the log
    // printed there in the last frames is still in memory.
    std::cout.flush();
    std::cerr.flush();
    std::clog.flush();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace engine
