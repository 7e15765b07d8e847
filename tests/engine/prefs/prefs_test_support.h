#pragma once
// Helpers shared by the preference store's tests: a scratch directory per
// test, raw file access, and running a check as an unprivileged user (root
// ignores file permissions, so read-only cases would otherwise pass vacuously).
#include "engine/prefs/prefs_store.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace engine {
// Lets GoogleTest print a status by name in failure messages.
inline void PrintTo(PrefsOpenStatus status, std::ostream* os) { *os << toString(status); }
} // namespace engine

namespace prefs_test {

// A fresh directory under the system temp dir, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The keys the crash and power-cut writers cycle through: write number N
// goes to key "K<N mod kRotatingKeys>", so every key is written again and again.
constexpr int64_t kRotatingKeys = 24;
inline std::string rotatingKey(int64_t counter) { return "K" + std::to_string(counter % kRotatingKeys); }

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);

// Runs `body` as an ordinary user. As root it forks, hands `dir` to uid/gid
// 65534, drops privileges in the child and runs `body` there; the child's
// failures are printed by GoogleTest and make the parent's check fail. The
// test is skipped if the privileges cannot be dropped.
void runUnprivileged(const std::string& dir, const std::function<void()>& body);

} // namespace prefs_test
