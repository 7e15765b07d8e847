/*
 * Builds the whole WAV image in memory, header first and samples after it, then writes it to disk
 * in one call. The helpers append the low byte first whatever the host's byte order, because RIFF
 * is little-endian. The sizes in the header are computed before any sample is added, so the bytes
 * appended later must match them.
 */
#include "engine/audio/synth/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace engine::audio::synth {

namespace {
void put16(std::vector<char>& b, uint16_t v) {
    b.push_back(static_cast<char>(v & 0xff));
    b.push_back(static_cast<char>(v >> 8));
}
void put32(std::vector<char>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void putTag(std::vector<char>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
} // namespace

bool writeWav(const std::filesystem::path& file, const Pcm& pcm, std::string& error) {
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    std::vector<char> b;
    b.reserve(44 + dataBytes);
    putTag(b, "RIFF");
    // The RIFF size leaves out its own tag and this field: 44 + dataBytes - 8.
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, 1); // mono
    put32(b, static_cast<uint32_t>(pcm.sampleRate));
    put32(b, static_cast<uint32_t>(pcm.sampleRate) * 2);
    put16(b, 2);
    put16(b, 16);
    putTag(b, "data");
    put32(b, dataBytes);
    for (float x : pcm.samples) {
        // Clamping must come before the cast: 1.5 would scale to 49151, which wraps to -16385 in
        // 16 bits.
        const float c = std::clamp(x, -1.0f, 1.0f);
        put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = file.string() + ": cannot be opened for writing";
        return false;
    }
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
    if (!out) {
        error = file.string() + ": write failed";
        return false;
    }
    return true;
}

} // namespace engine::audio::synth
