#pragma once
// Where the log of a game that runs in a window goes: a file in the user's
// state folder, $XDG_STATE_HOME/<app>/<app>.log (the XDG default for
// XDG_STATE_HOME is ~/.local/state; a relative value is ignored, as the XDG
// rules say). A player who never sees a terminal still has the lines to
// attach to a bug report; headless runs and `--log -` keep them on standard
// output, where tests and scripts read them.
//
// Owns: nothing beyond the file names. Callers open the file with
// openLogFile() (log.h) after prepareLogFile().
#include <string>

namespace engine {

// The default log file for `app`, or empty when neither XDG_STATE_HOME nor
// HOME gives an absolute folder.
std::string defaultLogFile(const std::string& app);

// Makes the file's folder and keeps the previous run's log beside it as
// "<file>.1" (one run back), so a log never grows without end. False (with
// `why` set) when the folder cannot be made.
bool prepareLogFile(const std::string& path, std::string& why);

} // namespace engine
