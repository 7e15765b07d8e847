#include "engine/log/tiers.h"

#include <cstdio>
#include <cstdlib>

#include "engine/log/log.h"

namespace engine {

void logInformation(std::string_view line) { logLine(line); }
void logWarning(std::string_view line) { logLine(line); }
void logError(std::string_view line) { logLine(line); }

void logFatal(std::string_view line) {
    logLine(line);
    // Standard error as well: the log may be going nowhere (tests, the prefs tool).
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::abort();
}

} // namespace engine
