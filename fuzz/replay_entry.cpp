#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/input/replay/replay.h"
#include "engine/input/replay/replay_script.h"
#include "fuzz/entries.h"

namespace fuzzing {

void replayScriptBytes(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const engine::ReplayScript script = engine::parseReplayScript(text);
    for (const engine::ReplayError& e : script.errors) (void)engine::formatReplayError("fuzz", e);
    for (const engine::ReplayAction& a : script.actions) (void)engine::formatReplayAction(a);
    if (!script.ok()) return;

    // Widgets answer by their name's first letter, so a script can meet every
    // state: ready, missing, hidden, not usable, covered, with or without text.
    engine::WidgetLocator locator = [](std::string_view name) {
        engine::WidgetLookup w;
        const unsigned char c = name.empty() ? 0 : static_cast<unsigned char>(name[0]);
        w.status = static_cast<engine::WidgetLookup::Status>(c % 5);
        w.point = {static_cast<float>(c * 7 % 1280), static_cast<float>(c * 13 % 720)};
        w.hasText = c % 2 == 0;
        w.text = std::string(name.substr(name.size() > 1 ? 1 : 0));
        w.detail = "fuzzed";
        return w;
    };
    engine::World world;
    if (!engine::startReplayText(world, text, "fuzz", locator)) return;
    // Bounded: a "wait 1000000 frames" must not hold the fuzzer up.
    for (int frame = 0; frame < 400 && !world.quitRequested(); ++frame) world.step(1.0f / 20.0f);
}

} // namespace fuzzing
