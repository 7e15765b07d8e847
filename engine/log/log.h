#pragma once
// The game's log: plain text lines with no level, written to standard output
// and, when a file is opened, to that file as well.
//
// Owns: the process-wide list of sinks. Lines may be written from any thread;
// each line reaches every sink whole (lines never interleave).
// A call writes exactly one line: control characters in it (a newline in a
// file name, an address or a field of a data file) are escaped on the way
// out (engine/log/escape.h), so outside text cannot forge a line.
// Callers must not: rely on a line's position relative to another thread's
// lines.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Writes one line to every sink, control characters escaped. The log's tiers
// (engine/log/tiers.h) say which kind of line it is.
void logLine(std::string_view line);

// Opens (appending) a log file that receives every later line. Returns false
// and leaves the sinks unchanged when the file cannot be opened.
bool openLogFile(const std::string& path);
void closeLogFile();

// Standard output is on by default; tests and the prefs tool turn it off.
void setLogToStdout(bool on);

// Collects every line written while it lives, for tests and tools.
// Captures nest: every live capture sees every line.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view needle) const;   // any line containing needle
    size_t count(std::string_view exactLine) const; // lines equal to exactLine
    void clear();

private:
    friend void logLine(std::string_view);
    void append(std::string_view line);
    struct State;
    State* state_;
};

} // namespace engine
