#pragma once
// The game's sounds by name: "<directory>/<name>.json" is a recipe that is
// rendered the first time the name is asked for and kept as a clip after.
// A missing or bad recipe is reported in one log line naming the file and
// the field, and the name then gives no clip (sources given none stay
// silent) without being retried.
//
// Owns: the cache of name -> clip (the clips belong to the AudioSystem).
// Callers must not: outlive the AudioSystem; ask for names with path
// separators (refused).
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/clip.h"

namespace engine::audio {

class SoundLibrary {
public:
    SoundLibrary(AudioSystem& system, std::filesystem::path directory);

    // The clip of a sound; nullptr (logged once) when it cannot be made.
    const Clip* clip(std::string_view name);

    // Names of the recipes in the directory, sorted.
    std::vector<std::string> names() const;

    // Renders every recipe now (behind a loading screen, say); returns how
    // many could not be made.
    size_t loadAll();

    const std::filesystem::path& directory() const { return dir_; }

private:
    AudioSystem& system_;
    std::filesystem::path dir_;
    std::map<std::string, const Clip*, std::less<>> cache_;
};

} // namespace engine::audio
