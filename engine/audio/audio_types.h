#pragma once
// Shared audio vocabulary: strong ids for sources and clips, the play state
// of a source, and the events a play history observes.
//
// Owns: nothing; plain types.
// Callers must not: keep the string views of an AudioEvent past the
// observer call (they point into the source and clip).
#include <compare>
#include <cstdint>
#include <string_view>

namespace engine::audio {

struct SourceId {
    uint32_t value = 0; // 0 is no source
    bool valid() const { return value != 0; }
    auto operator<=>(const SourceId&) const = default;
};

struct ClipId {
    uint32_t value = 0; // 0 is no clip
    bool valid() const { return value != 0; }
    auto operator<=>(const ClipId&) const = default;
};

enum class PlayState { Stopped, Playing, Paused };

enum class AudioEventKind {
    Play,     // a source started its clip from the beginning
    Resume,   // a paused source went on
    OneShot,  // a source fired an overlapping one-shot of a clip
    Pause,
    Stop,     // stopped by request (or by its source being destroyed)
    End,      // a non-looping clip played to its end
};

std::string_view eventKindName(AudioEventKind kind);
std::string_view playStateName(PlayState state);

struct AudioEvent {
    AudioEventKind kind = AudioEventKind::Play;
    SourceId source;
    std::string_view sourceName;
    ClipId clip;
    std::string_view clipName;
    double clock = 0.0;   // the audio clock (seconds) when it happened
    float volume = 0.0f;  // the source's volume (times the one-shot's scale)
};

// Told of every play, pause, stop and end, on the main thread, at the moment
// it happens. For tests and diagnostics; the game never needs one. It must
// not create or destroy sources, or play, from inside the call.
class AudioObserver {
public:
    virtual ~AudioObserver() = default;
    virtual void onAudioEvent(const AudioEvent& event) = 0;
};

} // namespace engine::audio
