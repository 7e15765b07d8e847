#pragma once
// The game's sounds by name: "<directory>/<name>.json" is a recipe that is
// rendered the first time the name is asked for and kept as a clip after.
// A missing or bad recipe is reported in one log line naming the file and
// the field, and the name then gives no clip (sources given none stay
// silent) without being retried.
//
// Rendering a music loop takes over a second, so a library given a hand-back
// (a way to post work to the main thread: the world's main-thread queue) can
// render ahead of need: prefetch(name) reads the recipe now and renders it on
// the library's one worker thread; the finished samples come back through the
// hand-back, where the clip is made on the main thread. clip() of a name still
// rendering waits for it (and makes the clip at once). The worker only ever
// runs the synthesizer on its own copy of the recipe: no clip, no log line and
// no game code is touched off the main thread.
//
// Owns: the cache of name -> clip (the clips belong to the AudioSystem), the
// worker thread and its queue of renders. Destruction stops the worker (a
// render in progress is cancelled between notes); hand-backs still queued
// then find the library gone and do nothing.
// Callers must not: use it from any thread but the main one; outlive the
// AudioSystem; ask for names with path separators (refused).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/clip.h"

namespace engine::audio {

// Posts work to run later on the main thread; callable from any thread.
using HandBack = std::function<void(std::function<void()>)>;

class SoundLibrary {
public:
    SoundLibrary(AudioSystem& system, std::filesystem::path directory, HandBack handBack = {});
    ~SoundLibrary();
    SoundLibrary(const SoundLibrary&) = delete;
    SoundLibrary& operator=(const SoundLibrary&) = delete;

    // The clip of a sound; nullptr (logged once) when it cannot be made.
    const Clip* clip(std::string_view name);

    // Starts rendering the sound on the worker, so that clip() later finds it
    // made. Nothing for a name already made, failed or on its way; without a
    // hand-back it does nothing and clip() renders on demand.
    void prefetch(std::string_view name);
    // True while a prefetched sound is rendering or waiting to be handed back.
    bool rendering(std::string_view name) const;

    // Held, prefetches are queued but the worker does not start on them
    // until startRenders(): the audio service holds them until the first
    // frame is on the screen, which then does not share the machine with a
    // second of synthesis. A clip() that needs a held render starts the worker.
    void holdRenders();
    void startRenders();

    // Names of the recipes in the directory, sorted.
    std::vector<std::string> names() const;

    // Renders every recipe now (behind a loading screen, say); returns how
    // many could not be made.
    size_t loadAll();

    const std::filesystem::path& directory() const { return dir_; }

private:
    struct Job;
    struct Worker;
    void adopt(const std::shared_ptr<Job>& job);
    void startWorker(); // once, when there is work; the queued jobs are its first

    AudioSystem& system_;
    std::filesystem::path dir_;
    HandBack handBack_;
    std::map<std::string, const Clip*, std::less<>> cache_;
    std::map<std::string, std::shared_ptr<Job>, std::less<>> pending_;
    std::unique_ptr<Worker> worker_;
    bool held_ = false;
    std::shared_ptr<SoundLibrary*> self_; // hand-backs hold it weakly: gone with the library
};

} // namespace engine::audio
