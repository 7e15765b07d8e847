/*
 * Finds the user's pictures folder and builds unused screenshot names in a given folder. The
 * environment variable is tried first, then user-dirs.dirs, then Pictures under HOME; a value that
 * is not an absolute path counts as not set. Neither function creates a folder or a file.
 */
#include "engine/app/pictures_dir.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace engine {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A value of user-dirs.dirs: "$HOME/Pictures" or "/abs/path", quoted.
std::string expand(std::string value, const std::string& home) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // The five characters of $HOME are swapped for the home path: with home /home/u,
    // $HOME/Pictures becomes /home/u/Pictures.
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    return value;
}

} // namespace

std::string picturesDir() {
    const std::string home = env("HOME");
    // Without an absolute HOME the result is empty, even if XDG_PICTURES_DIR is set, so callers
    // must handle that.
    if (home.empty() || home[0] != '/') return {};
    std::string dir = expand(env("XDG_PICTURES_DIR"), home);
    if (dir.empty() || dir[0] != '/') {
        dir.clear();
        std::string config = env("XDG_CONFIG_HOME");
        if (config.empty() || config[0] != '/') config = home + "/.config";
        std::ifstream in(config + "/user-dirs.dirs");
        std::string line;
        const std::string key = "XDG_PICTURES_DIR=";
        // There is no break on a match, so the last matching line wins.
        while (std::getline(in, line))
            if (line.rfind(key, 0) == 0) dir = expand(line.substr(key.size()), home);
        // A folder set to $HOME itself means "no pictures folder" to the XDG tools.
        if (dir.empty() || dir[0] != '/' || dir == home || dir == home + "/") dir.clear();
    }
    return dir.empty() ? home + "/Pictures" : dir;
}

std::string screenshotPath(const std::string& dir, long long unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = dir + "/reedwater-" + stamp;
    std::string path = base + ".png";
    // A second shot within the same second gets -2 before the extension, the next one -3.
    for (int n = 2; std::filesystem::exists(path); ++n) path = base + "-" + std::to_string(n) + ".png";
    return path;
}

} // namespace engine
