/*
 * Gets a replay or a recording going as a service of the world. A replay file is read whole under
 * a size limit, handed on as text, parsed, and played only if no line is bad; a recording is
 * provided only once its file is open. Failures are logged and returned as false.
 */
#include "engine/input/replay/replay.h"

#include <fstream>

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

namespace {
constexpr size_t kMaxScriptBytes = 16 * 1024 * 1024;
}

bool startReplayText(World& world, const std::string& text, const std::string& source, WidgetLocator locator) {
    ReplayScript script = parseReplayScript(text);
    // Checked before Input is installed or a player provided, so a bad script leaves the world as
    // it was.
    if (!script.ok()) {
        for (const ReplayError& e : script.errors) logLine("replay: " + formatReplayError(source, e));
        logLine("replay: " + source + " has " + std::to_string(script.errors.size()) +
                (script.errors.size() == 1 ? " bad line" : " bad lines") + "; nothing was played");
        return false;
    }
    if (world.service<ReplayPlayer>()) {
        logLine("replay: a replay is already playing; " + source + " was not started");
        return false;
    }
    Input& input = installInput(world);
    ReplayPlayerOptions options;
    options.source = source;
    options.locator = std::move(locator);
    world.provide(std::make_shared<ReplayPlayer>(world, input, std::move(script), std::move(options)));
    logLine("replay: playing " + source);
    return true;
}

bool startReplay(World& world, const std::string& path, WidgetLocator locator) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logLine("replay: cannot read " + path);
        return false;
    }
    // The limit holds for what is read, not for the size the file reports: a
    // device or a pipe reports none and may never end.
    std::string text;
    char chunk[64 * 1024];
    // The last read usually comes up short and fails, yet gcount() still holds its bytes. A 100
    // KiB file gives 64 KiB, then 36 KiB with a failed read, then 0, which ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxScriptBytes) {
            logLine("replay: " + path + " is too large for a script (more than " + std::to_string(kMaxScriptBytes) +
                    " bytes)");
            return false;
        }
    }
    // Reaching the end also sets the fail bit, so only bad() tells a real read error from a normal
    // finish.
    if (in.bad()) {
        logLine("replay: cannot read " + path);
        return false;
    }
    return startReplayText(world, text, path, std::move(locator));
}

bool startRecording(World& world, const std::string& path) {
    if (world.service<ReplayRecorder>()) {
        logLine("record: already recording; " + path + " was not started");
        return false;
    }
    auto recorder = std::make_shared<ReplayRecorder>(installInput(world), path);
    // The constructor has already logged why it could not open the file.
    if (!recorder->ok()) return false;
    world.provide(std::move(recorder));
    logLine("record: writing input to " + path);
    return true;
}

} // namespace engine
