/*
 * Stores baked mesh data in files and finds it again by scene name and input hash. Reading and
 * writing walk the same ordered list of folders and stop at the first that works; a folder that
 * fails is passed over without a message. The hash is both in the file name and in the header, so
 * a renamed or stale file is still turned down. Header numbers are written in the machine's own
 * byte order.
 */
#include "engine/nav/nav_cache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {

namespace {

constexpr char kMagic[8] = {'R', 'W', 'N', 'A', 'V', 'M', 'S', '1'};
constexpr std::uint64_t kMaxSize = 256ull << 20;

} // namespace

// An unset or empty variable adds no folder, so the list can hold two, one or no entries. HOME is
// looked at only when XDG_CACHE_HOME gives nothing.
std::vector<std::string> defaultNavCacheDirs(const std::string& contentDir) {
    std::vector<std::string> dirs;
    if (!contentDir.empty()) dirs.push_back(contentDir + "/navmesh");
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) dirs.push_back(std::string(xdg) + "/reedwater/navmesh");
    else if (const char* home = std::getenv("HOME"); home && *home) dirs.push_back(std::string(home) + "/.cache/reedwater/navmesh");
    return dirs;
}

std::string navCacheFileName(const std::string& scene, std::uint64_t hash) {
    // Sixteen hex digits and the terminator. Zero padding keeps the width fixed: hash 255 for
    // scene "Town" gives "Town-00000000000000ff.navmesh".
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return scene + "-" + hex + ".navmesh";
}

bool readNavCache(const std::vector<std::string>& dirs, const std::string& scene, std::uint64_t hash,
                  std::vector<unsigned char>& data, std::string& path) {
    for (const std::string& dir : dirs) {
        const std::string p = dir + "/" + navCacheFileName(scene, hash);
        std::ifstream in(p, std::ios::binary);
        if (!in) continue;
        char magic[8];
        std::uint64_t fileHash = 0, size = 0;
        in.read(magic, 8);
        in.read(reinterpret_cast<char*>(&fileHash), sizeof fileHash);
        in.read(reinterpret_cast<char*>(&size), sizeof size);
        // `in` is tested first, since a short file leaves the header fields partly unread. The
        // size is checked before the resize below, so a damaged header cannot ask for a huge
        // allocation.
        if (!in || std::memcmp(magic, kMagic, 8) != 0 || fileHash != hash || size == 0 || size > kMaxSize) continue;
        data.resize(size);
        in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size));
        // The file must hold exactly `size` bytes after the header: gcount catches one that is too
        // short, and the peek one with bytes left over.
        if (in.gcount() != static_cast<std::streamsize>(size) || in.peek() != std::char_traits<char>::eof()) {
            data.clear();
            continue;
        }
        path = p;
        return true;
    }
    return false;
}

bool writeNavCache(const std::vector<std::string>& dirs, const std::string& scene, std::uint64_t hash,
                   const std::vector<unsigned char>& data, std::string& path) {
    for (const std::string& dir : dirs) {
        std::error_code ec;
        // The result is not tested here: when the folder could not be made, opening the temporary
        // file fails and the loop moves on.
        std::filesystem::create_directories(dir, ec);
        const std::string target = dir + "/" + navCacheFileName(scene, hash);
        const std::string temp = target + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            if (!out) continue;
            const std::uint64_t size = data.size();
            out.write(kMagic, 8);
            out.write(reinterpret_cast<const char*>(&hash), sizeof hash);
            out.write(reinterpret_cast<const char*>(&size), sizeof size);
            out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(size));
            // Flushed before the test, because a full disk may show only when buffered bytes are
            // really written. The enclosing block then closes the stream ahead of the rename.
            out.flush();
            if (!out) {
                out.close();
                std::filesystem::remove(temp, ec);
                continue;
            }
        }
        std::filesystem::rename(temp, target, ec);
        if (ec) {
            std::filesystem::remove(temp, ec);
            continue;
        }
        path = target;
        return true;
    }
    return false;
}

} // namespace engine
