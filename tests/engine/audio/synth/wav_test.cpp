/*
 * Writes a short clip to disk and reads the bytes back to check the header fields and samples,
 * then checks that a failed write names its path, and runs the float to 16-bit conversion alone
 * over a table of edge values. Full scale is 32767 in both directions, so -1.0 becomes -32767 and
 * -32768 is not expected.
 */
#include "engine/audio/synth/wav.h"
#include "engine/audio/synth/pcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace engine::audio::synth;

namespace {

// Goes from the highest byte down, so 80 BB 00 00 gives 0xBB80, which is 48000. The uint8_t cast
// stops a signed char from spreading its sign bit over the higher bytes.
uint32_t le32(const std::vector<char>& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

TEST(Wav, WritesA16BitMonoFile) {
    Pcm pcm;
    pcm.sampleRate = 48000;
    pcm.samples = {0.0f, 1.0f, -1.0f, 2.0f, 0.5f};
    const auto path = std::filesystem::path(REEDWATER_TEST_BIN_DIR) / "wav_test.wav";
    std::string error;
    ASSERT_TRUE(writeWav(path, pcm, error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A 44-byte header plus five samples of two bytes. Being an assertion, it also keeps the fixed
    // offsets below inside the buffer.
    ASSERT_EQ(b.size(), 44u + 10u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVE", 4), 0);
    EXPECT_EQ(le32(b, 24), 48000u);
    EXPECT_EQ(le32(b, 40), 10u);
    // Low byte first; the final cast restores the sign, so 01 80 reads as 0x8001, or -32767.
    const auto sample = [&](size_t i) {
        return static_cast<int16_t>(static_cast<uint8_t>(b[44 + 2 * i]) | (static_cast<uint8_t>(b[45 + 2 * i]) << 8));
    };
    EXPECT_EQ(sample(1), 32767);
    EXPECT_EQ(sample(2), -32767);
    EXPECT_EQ(sample(3), 32767); // clamped
    std::filesystem::remove(path);
}

TEST(Wav, UnwritablePathIsAnError) {
    std::string error;
    EXPECT_FALSE(writeWav("/nonexistent/dir/x.wav", Pcm{}, error));
    EXPECT_NE(error.find("/nonexistent/dir/x.wav"), std::string::npos);
}

// What a clip hands the device, made ahead on the library's worker or by the
// clip itself: clamped, scaled to 16 bits and rounded half away from zero,
// with the half added in double (in float the largest value below a half
// step would round up).
TEST(ToInt16, ClampsScalesAndRoundsHalfAwayFromZero) {
    const float step = 1.0f / 32767.0f;
    struct Case {
        const char* what;
        float in;
        std::int16_t out;
    };
    const Case cases[] = {
        {"silence", 0.0f, 0},
        {"full scale", 1.0f, 32767},
        {"full scale down", -1.0f, -32767},
        {"clamped above", 2.5f, 32767},
        {"clamped below", -7.0f, -32767},
        {"half a step up", 0.5f * step, 1},
        {"half a step down", -0.5f * step, -1},
        {"just under half a step", std::nextafter(0.5f * step, 0.0f), 0},
        {"a step and a bit", 1.4f * step, 1},
    };
    std::vector<float> in;
    for (const Case& c : cases) in.push_back(c.in);
    const std::vector<std::int16_t> out = engine::audio::synth::toInt16(in);
    // Stops here on a size mismatch, since the loop indexes both by the input's count.
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(out[i], cases[i].out) << cases[i].what;
}

} // namespace
