#pragma once
// The world's sound: one AudioSystem and its SoundLibrary (clips rendered
// from content/sounds on a worker from the moment a source naming them wakes,
// finished through the world's main-thread queue), advanced once per frame by unscaled time
// (sound does not stop when the game is paused), with the listener placed at
// the active AudioListener.
//
// Install once per world before scenes load; AudioSource components find it
// through World::service<AudioService>(). Without it they keep their state
// silently (logic-only tests).
#include <memory>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/sound_library.h"
#include "engine/core/world.h"

namespace engine {

class AudioService {
public:
    // `ahead`: the device already being opened (audio::openDeviceAhead), or none.
    static AudioService& install(World& world, const std::string& soundsDir, const audio::AudioOptions& options,
                                 std::shared_ptr<audio::DeviceOpening> ahead = nullptr);

    // `handBack` posts to the main thread (install gives the world's main-thread
    // queue), so the library can render sounds on its worker; none: on demand.
    AudioService(const std::string& soundsDir, const audio::AudioOptions& options, audio::HandBack handBack = {},
                 std::shared_ptr<audio::DeviceOpening> ahead = nullptr);
    audio::AudioSystem& system() { return system_; }
    audio::SoundLibrary& library() { return library_; }

private:
    audio::AudioSystem system_;
    audio::SoundLibrary library_;
};

// Registers AudioSource and AudioListener for scene files.
void registerAudioComponents(ComponentRegistry& registry);

// Marks the object whose position and orientation the listener takes (the camera).
class AudioListener : public Component {
public:
    void lateUpdate() override;
};

} // namespace engine
