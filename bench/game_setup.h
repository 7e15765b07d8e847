#pragma once
// The benchmarks' one set-up of the game's world: game::setUpWorld with the
// content of this checkout, a 1280x720 screen, and the sound and window the
// benchmark asks for. Header-only, for bench/ programs.
//   game::WorldServices services = game::setUpWorld(world, bench::gameSetup(bench::Sound::NoDevice));
//   ... bench::gameSetup(bench::Sound::Off, window)      // drawn into an open engine::Window
// Callers must not: pass a window that is not open (its GL context is the one
// the render system draws with), or close it before game::shutDownWorld.
#include <utility>

#include "game/world_setup.h"

namespace bench {

enum class Sound {
    Off,        // no audio service: nothing synthesised, nothing played
    NoDevice,   // the audio service without a device: sounds made, nothing played (what a headless run does)
    NullDevice, // OpenAL's device as opened (null under ALSOFT_DRIVERS=null): sources really play
};

inline game::WorldSetup gameSetup(Sound sound) {
    game::WorldSetup setup;
    setup.engine.contentDir = REEDWATER_CONTENT_DIR;
    setup.engine.screenSize = {1280, 720};
    setup.engine.audio = sound != Sound::Off;
    setup.engine.audioOptions.openDevice = sound == Sound::NullDevice;
    return setup;
}

// The same, drawn with the window's GL context (a template, so the headless
// benchmarks need not link the window).
template <class Window>
game::WorldSetup gameSetup(Sound sound, const Window& window) {
    game::WorldSetup setup = gameSetup(sound);
    setup.engine.drawableSize = [&window] { return window.drawableSize(); };
    return setup;
}

} // namespace bench
