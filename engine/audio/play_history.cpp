/*
 * Copies each audio event into a growing list, then filters, counts or prints that list in the
 * order the events arrived.
 */
#include "engine/audio/play_history.h"

#include <cstdio>

namespace engine::audio {

void PlayHistory::onAudioEvent(const AudioEvent& e) {
    // The names are copied because the event's views are valid only during the call.
    records_.push_back(PlayRecord{e.kind, e.source, std::string(e.sourceName), e.clip, std::string(e.clipName),
                                  e.clock, e.volume});
}

std::vector<PlayRecord> PlayHistory::of(std::string_view sourceName) const {
    std::vector<PlayRecord> out;
    for (const PlayRecord& r : records_) {
        if (r.sourceName == sourceName) out.push_back(r);
    }
    return out;
}

size_t PlayHistory::count(AudioEventKind kind, std::string_view sourceName) const {
    size_t n = 0;
    for (const PlayRecord& r : records_) {
        // An empty name matches every source, so unnamed sources cannot be counted alone here,
        // though of() with an empty name does select them.
        if (r.kind == kind && (sourceName.empty() || r.sourceName == sourceName)) ++n;
    }
    return n;
}

std::vector<double> PlayHistory::times(AudioEventKind kind, std::string_view sourceName) const {
    std::vector<double> out;
    for (const PlayRecord& r : records_) {
        if (r.kind == kind && (sourceName.empty() || r.sourceName == sourceName)) out.push_back(r.clock);
    }
    return out;
}

std::string PlayHistory::describe() const {
    std::string out;
    char buf[64];
    for (const PlayRecord& r : records_) {
        // A clock of 1.5 prints as 1.500; the stream of fields ends with the volume to two
        // decimals.
        std::snprintf(buf, sizeof buf, "%.3f ", r.clock);
        out += buf;
        out += eventKindName(r.kind);
        out += ' ';
        out += r.sourceName.empty() ? "(unnamed)" : r.sourceName;
        out += ' ';
        out += r.clipName.empty() ? "(no clip)" : r.clipName;
        std::snprintf(buf, sizeof buf, " %.2f\n", r.volume);
        out += buf;
    }
    return out;
}

} // namespace engine::audio
