/*
 * Sends each log line to stdout, an optional file and the live captures. One mutex guards that
 * shared set of outputs, so lines from different threads do not mix. Each capture has a second
 * mutex for its own lines, taken after the shared one when a line is delivered; code holding a
 * capture's mutex must not log, or the order would reverse.
 */
#include "engine/log/log.h"

#include "engine/log/escape.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
struct Sinks {
    std::mutex mutex;
    bool toStdout = true;
    std::FILE* file = nullptr;
    std::vector<LogCapture*> captures;
};
// Built on first use, so logging works even from the constructors of other static objects.
Sinks& sinks() {
    static Sinks s;
    return s;
}
} // namespace

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

void logLine(std::string_view text) {
    // Escaped before the lock is taken. A newline inside the text becomes \n, so one call always
    // gives one line, and captures store this escaped form.
    const std::string escaped = escapeForLog(text);
    const std::string_view line = escaped;
    Sinks& s = sinks();
    std::lock_guard lock(s.mutex);
    if (s.toStdout) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        std::fflush(s.file);
    }
    for (LogCapture* c : s.captures) c->append(line);
}

bool openLogFile(const std::string& path) {
    // Opened before the old file is closed, so a failure leaves the current log file in use.
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return false;
    Sinks& s = sinks();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = f;
    return true;
}

void closeLogFile() {
    Sinks& s = sinks();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void setLogToStdout(bool on) {
    Sinks& s = sinks();
    std::lock_guard lock(s.mutex);
    s.toStdout = on;
}

LogCapture::LogCapture() : state_(new State) {
    Sinks& s = sinks();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

// Unregisters under the shared lock before freeing the state, so no logLine() call can append to a
// deleted capture.
LogCapture::~LogCapture() {
    {
        Sinks& s = sinks();
        std::lock_guard lock(s.mutex);
        std::erase(s.captures, this);
    }
    delete state_;
}

void LogCapture::append(std::string_view line) {
    std::lock_guard lock(state_->mutex);
    state_->lines.emplace_back(line);
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}

bool LogCapture::contains(std::string_view needle) const {
    std::lock_guard lock(state_->mutex);
    return std::any_of(state_->lines.begin(), state_->lines.end(),
                       [&](const std::string& l) { return l.find(needle) != std::string::npos; });
}

// Counts whole-line matches against the escaped text, without the trailing newline.
size_t LogCapture::count(std::string_view exactLine) const {
    std::lock_guard lock(state_->mutex);
    return static_cast<size_t>(std::count(state_->lines.begin(), state_->lines.end(), exactLine));
}

void LogCapture::clear() {
    std::lock_guard lock(state_->mutex);
    state_->lines.clear();
}

} // namespace engine
