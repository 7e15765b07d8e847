#include "engine/audio/synth/render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/synth/pcm.h"
#include "engine/audio/synth/recipe.h"

using namespace engine::audio::synth;

namespace {

Recipe parse(const std::string& json) {
    RecipeResult r = parseRecipe(json, "render_test.json");
    EXPECT_TRUE(r.ok()) << r.error;
    return r.ok() ? *r.recipe : Recipe{};
}

float largestStep(const std::vector<float>& s) {
    float m = 0.0f;
    for (size_t i = 1; i < s.size(); ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
    return m;
}

TEST(Render, OneShotHasItsLengthPeakAndEndsSilent) {
    for (int rate : {44100, 48000}) {
        const Recipe r = parse(R"({"sampleRate": )" + std::to_string(rate) + R"(, "length": 0.5, "peak": 0.6,
          "layers": [{"wave": "saw", "freq": 220, "duration": 0.6, "env": {"attack": 0.01, "sustain": 1, "release": 0.01}},
                     {"wave": "sine", "freq": 55, "duration": 0.6}]})");
        const Pcm pcm = renderRecipe(r);
        EXPECT_EQ(pcm.sampleRate, rate);
        EXPECT_EQ(pcm.samples.size(), static_cast<size_t>(rate / 2));
        const LevelStats st = measure(pcm.samples);
        EXPECT_NEAR(st.peak, 0.6f, 1e-5f);
        EXPECT_LT(std::fabs(st.dc), 0.005f);
        EXPECT_GT(st.rms, 0.1f);
        // Cut off while still sounding, yet it fades rather than clicks.
        EXPECT_EQ(pcm.samples.back(), 0.0f);
        EXPECT_LT(std::fabs(pcm.samples.front()), 0.01f);
    }
}

TEST(Render, SameRecipeSameSamples) {
    const std::string json = R"({"length": 0.3, "seed": 4, "layers": [
        {"wave": "noise", "duration": 0.1, "repeat": {"count": 3, "interval": 0.05, "timeJitter": 0.02, "gainJitter": 0.5}}],
        "effects": [{"type": "reverb"}]})";
    EXPECT_EQ(renderRecipe(parse(json)).samples, renderRecipe(parse(json)).samples);
}

TEST(Render, SeedChangesTheRandomParts) {
    const auto with = [&](int seed) {
        return renderRecipe(parse(R"({"length": 0.2, "seed": )" + std::to_string(seed) +
                                  R"(, "layers": [{"wave": "noise", "duration": 0.1}]})"))
            .samples;
    };
    EXPECT_NE(with(1), with(2));
}

// A loop with a drone, notes ringing past the end and echoes: the last
// sample must lead into the first as smoothly as any two neighbours, and the
// level must not jump at the seam.
TEST(Render, LoopIsSeamlessWithTailsAndEffects) {
    const Recipe r = parse(R"({"loop": true, "peak": 0.8,
      "sequence": {"bpm": 100, "bars": 2,
        "instruments": {"pluck": {"wave": "triangle", "env": {"attack": 0.005, "decay": 0.8, "sustain": 0, "release": 0.1}},
                        "pad": {"wave": "saw", "unison": {"voices": 2, "detune": 6}, "env": {"attack": 0.5, "sustain": 1, "release": 1.5},
                                "filter": {"type": "lowpass", "cutoff": 800}}},
        "tracks": [{"instrument": "pluck", "notes": [[0, "A4", 0.5], [3, "E5", 0.5], [7.5, "C5", 0.5]]},
                   {"instrument": "pad", "notes": [[4, ["A2", "E3"], 4]]}]},
      "layers": [{"wave": "noise", "duration": 4.8, "gain": 0.1, "env": {"attack": 1, "release": 1},
                  "filter": {"type": "lowpass", "cutoff": 500}}],
      "effects": [{"type": "delay", "time": 0.45, "feedback": 0.5, "mix": 0.3}, {"type": "reverb", "room": 0.8, "mix": 0.3}]})");
    const Pcm pcm = renderRecipe(r);
    ASSERT_EQ(pcm.samples.size(), static_cast<size_t>(std::llround(4.8 * 44100)));
    const auto& s = pcm.samples;
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep(s) * 0.5f);
    EXPECT_NEAR(measure(s).peak, 0.8f, 1e-5f);
    EXPECT_LT(std::fabs(measure(s).dc), 1e-4f);
    // 20 ms either side of the seam: the wrapped reverb and pad tail keep
    // the head at the level the end left off.
    const size_t w = 882;
    const float head = measure(std::span<const float>(s.data(), w)).rms;
    const float tail = measure(std::span<const float>(s.data() + s.size() - w, w)).rms;
    EXPECT_GT(head, 0.0f);
    EXPECT_NEAR(20.0f * std::log10(head / tail), 0.0f, 3.0f);
}

// Without the wrap the same recipe would start from silence; this is what
// the loop flag buys.
TEST(Render, OneShotDoesNotWrap) {
    const Recipe r = parse(R"({"length": 1.0,
      "layers": [{"wave": "sine", "freq": 440, "start": 0.9, "duration": 0.5}]})");
    const Pcm pcm = renderRecipe(r);
    EXPECT_EQ(measure(std::span<const float>(pcm.samples.data(), 44100 * 8 / 10)).peak, 0.0f);
}

} // namespace
