/*
 * Checks an address, then hands it to xdg-open as the one argument of a new process. The start
 * goes through the caller's spawn function if there is one, otherwise through spawnDetached.
 */
#include "engine/app/open_address.h"

#include <cctype>
#include <thread>
#include <spawn.h>
#include <sys/wait.h>

#include "engine/log/log.h"

extern char** environ;

namespace engine {

bool isOpenableAddress(std::string_view a) {
    auto startsWith = [&](std::string_view p) {
        if (a.size() < p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != p[i]) return false;
        return true;
    };
    const size_t schemeLength = startsWith("https://") ? 8 : startsWith("http://") ? 7 : 0;
    if (schemeLength == 0 || a.size() == schemeLength || a.size() > 2048) return false;
    for (unsigned char c : a)
        if (c <= 0x20 || c == 0x7f) return false; // no spaces or control characters
    return true;
}

namespace {
bool spawnDetached(const std::string& program, const std::string& arg) {
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(arg.c_str()), nullptr};
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // Reap the opener when it ends without making the game wait for it.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}
} // namespace

bool openAddress(std::string_view address,
                 const std::function<bool(const std::string&, const std::string&)>& spawn) {
    if (!isOpenableAddress(address)) {
        logLine("not opening \"" + std::string(address) + "\": only http:// and https:// addresses are opened");
        return false;
    }
    const std::string a(address);
    const bool started = spawn ? spawn("xdg-open", a) : spawnDetached("xdg-open", a);
    if (!started) logLine("could not start xdg-open to open " + a);
    // True means only that the opener started; whether it could show the page is not known here.
    return started;
}

} // namespace engine
