/*
 * Gives fixed lower-case names to event kinds and play states, as string literals whose views stay
 * valid for the whole run.
 */
#include "engine/audio/audio_types.h"

namespace engine::audio {

std::string_view eventKindName(AudioEventKind kind) {
    switch (kind) {
    case AudioEventKind::Play: return "play";
    case AudioEventKind::Resume: return "resume";
    case AudioEventKind::OneShot: return "one-shot";
    case AudioEventKind::Pause: return "pause";
    case AudioEventKind::Stop: return "stop";
    case AudioEventKind::End: return "end";
    }
    // Reached only by a value outside the enum, such as a bad cast.
    return "?";
}

std::string_view playStateName(PlayState state) {
    switch (state) {
    case PlayState::Stopped: return "stopped";
    case PlayState::Playing: return "playing";
    case PlayState::Paused: return "paused";
    }
    return "?";
}

} // namespace engine::audio
