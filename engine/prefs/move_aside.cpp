/*
 * Picks an unused name beside a file, then renames the file and its SQLite companions to it. The
 * name is settled before anything moves, since a rename silently replaces a file already there.
 * The main file goes first; if that fails, the companions stay where they are.
 */
#include "engine/prefs/move_aside.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace engine::prefs_detail {

namespace fs = std::filesystem;

namespace {
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool nameTaken(const std::string& p) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling symlink also counts as taken.
    if (fs::exists(fs::symlink_status(p, ec))) return true;
    for (const char* c : kCompanions)
        if (fs::exists(fs::symlink_status(p + c, ec))) return true;
    return false;
}

// A rename is only durable once the directory itself is synced.
void syncDirectoryOf(const std::string& path) {
    fs::path dir = fs::path(path).parent_path();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

std::string corruptName(const std::string& path, std::time_t now) { return asideName(path, "corrupt", now); }

std::string asideName(const std::string& path, const std::string& tag, std::time_t now) {
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path + "." + tag + "-" + stamp;
    std::string name = base;
    // The stamp only resolves seconds, so a second move within one tries base-2, then base-3.
    for (int n = 2; nameTaken(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

MoveAsideResult moveAside(const std::string& path, std::time_t now) {
    const std::string target = corruptName(path, now);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) return {std::nullopt, ec.message()};
    MoveAsideResult result{target, {}};
    for (const char* c : kCompanions) {
        if (!fs::exists(fs::symlink_status(path + c, ec))) continue;
        fs::rename(path + c, target + c, ec);
        // A failed companion does not stop the others from moving; the first error is kept and
        // makes pathIsFree() false.
        if (ec && result.error.empty()) result.error = "cannot move " + path + c + ": " + ec.message();
    }
    syncDirectoryOf(path);
    return result;
}

} // namespace engine::prefs_detail
