#pragma once
// The audio system: the OpenAL device and context, the audio clock, the
// listener, the clips, and the small pool of voices that one-shots share.
//
// Without a device (none present, none wanted, or it cannot be opened) the
// system says so in exactly one log line and carries on silently: sources
// keep their play state and playback time, advanced by update(), so the
// game behaves as it does with sound. Headless runs pass openDevice = false;
// tests use OpenAL Soft's null backend (ALSOFT_DRIVERS=null).
//
// Owns: the device, the context, every Clip it made, the one-shot voices,
// and the list of live Sources. A program that ends its process right after
// (engine/app/process_end.h) may leave the device and its context to the
// kernel: closing them waits for the mixer's thread to wake (up to a mixing
// period, about 12 ms on the null device), and the process's end closes them
// anyway.
// Callers must not: use it from more than the main thread; keep Clips past
// it; create a second one while one holds the device (the second plays
// silently and says so).
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_types.h"
#include "engine/audio/clip.h"
#include "engine/audio/listener.h"
#include "engine/audio/synth/pcm.h"
#include "engine/audio/synth/recipe.h"

namespace engine::audio {

class DeviceOpening;

struct AudioOptions {
    bool openDevice = true;     // false: silent from the start (headless)
    std::string deviceName;     // empty: the default device
    int oneShotVoices = 16;     // voices shared by all one-shots (1..64)
};

// Starts opening the device and making its context on a thread of its own,
// so a program can do other work meanwhile (open its window): making the
// context costs a few milliseconds. Give the result to the AudioSystem,
// which takes it instead of opening one (the opening's device name then
// counts); one not taken is closed when its last holder lets it go. Null
// when options.openDevice is false.
std::shared_ptr<DeviceOpening> openDeviceAhead(const AudioOptions& options);

class AudioSystem {
public:
    explicit AudioSystem(const AudioOptions& options = {}, std::shared_ptr<DeviceOpening> ahead = nullptr);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool hasDevice() const;
    std::string_view deviceName() const; // empty without a device
    // From now on, destroying the system leaves the device open and its
    // context current (the clips and voices are still deleted): for the end
    // of a process only, which closes them. Nothing may use OpenAL after.
    void leaveDeviceToProcessEnd();

    // Makes a clip from mono PCM (44100 or 48000 Hz). Returns nullptr with one
    // log line when the PCM is empty, of another rate, or the device refuses it.
    const Clip* createClip(std::string name, const synth::Pcm& pcm,
                           synth::SampleFormat format = synth::SampleFormat::Int16);

    Listener& listener();
    const Listener& listener() const;

    // Called once per frame: advances the audio clock by dt seconds, moves
    // silent playback on, applies listener and source motion to playing
    // sounds, and notices clips that played to their end.
    void update(double dt);
    double clock() const;

    // One observer (or none) told of every play, pause, stop and end.
    void setObserver(AudioObserver* observer);

    int oneShotVoices() const;
    int oneShotsPlaying() const;

    struct Impl; // private; shared with Source's implementation

private:
    friend class Source;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine::audio
