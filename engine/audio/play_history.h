#pragma once
// A play history: an AudioObserver that keeps every event, so tests can ask
// which sources played which clips and when (by the audio clock).
//
// Owns: copies of the events it was told.
// Callers must not: attach one in the shipped game (it grows without
// bound); it is for tests and diagnostics.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_types.h"

namespace engine::audio {

struct PlayRecord {
    AudioEventKind kind = AudioEventKind::Play;
    SourceId source;
    std::string sourceName;
    ClipId clip;
    std::string clipName;
    double clock = 0.0;
    float volume = 0.0f;
};

class PlayHistory : public AudioObserver {
public:
    void onAudioEvent(const AudioEvent& event) override;

    const std::vector<PlayRecord>& records() const { return records_; }
    // Records of one source, by name, in order.
    std::vector<PlayRecord> of(std::string_view sourceName) const;
    // Events of a kind; of one source when a name is given.
    size_t count(AudioEventKind kind, std::string_view sourceName = {}) const;
    // Clock times of a kind of event (of one source when a name is given).
    std::vector<double> times(AudioEventKind kind, std::string_view sourceName = {}) const;
    void clear() { records_.clear(); }

    // One line per record ("1.500 play menuMusic menu_music 0.80"), for
    // readable test failures.
    std::string describe() const;

private:
    std::vector<PlayRecord> records_;
};

} // namespace engine::audio
