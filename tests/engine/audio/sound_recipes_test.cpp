// Every recipe under content/sounds renders without error, at sane levels,
// and the game's sounds are all there with the shape the game needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/synth/filter.h"
#include "engine/audio/synth/pcm.h"
#include "engine/audio/synth/recipe.h"
#include "engine/audio/synth/render.h"

namespace fs = std::filesystem;
using namespace engine::audio::synth;

namespace {

const fs::path kSounds = fs::path(REEDWATER_CONTENT_DIR) / "sounds";

struct Rendered {
    Recipe recipe;
    Pcm pcm;
};

// Rendering all of them takes a second or two; do it once.
const std::map<std::string, Rendered>& all() {
    static const std::map<std::string, Rendered> sounds = [] {
        std::map<std::string, Rendered> out;
        for (const auto& e : fs::directory_iterator(kSounds)) {
            if (e.path().extension() != ".json") continue;
            RecipeResult r = loadRecipe(e.path());
            if (!r.ok()) {
                ADD_FAILURE() << r.error;
                continue;
            }
            Pcm pcm = renderRecipe(*r.recipe);
            out.emplace(r.recipe->name, Rendered{*r.recipe, std::move(pcm)});
        }
        return out;
    }();
    return sounds;
}

float db(float x) { return 20.0f * std::log10(std::max(x, 1e-9f)); }

float windowRms(const std::vector<float>& s, size_t from, size_t n) {
    return measure(std::span<const float>(s).subspan(from, n)).rms;
}

TEST(SoundRecipes, EveryRecipeRendersWithinLevelBounds) {
    ASSERT_FALSE(all().empty()) << kSounds;
    for (const auto& [name, r] : all()) {
        SCOPED_TRACE(name);
        const auto& s = r.pcm.samples;
        const LevelStats st = measure(s);
        EXPECT_NEAR(r.pcm.seconds(), r.recipe.length, 1.0 / r.pcm.sampleRate);
        EXPECT_LE(st.peak, 0.95f);                 // headroom, never clipping
        EXPECT_GE(st.peak, 0.5f);                  // not a whisper
        EXPECT_GT(db(st.rms), -32.0f);             // has body, not one click in silence
        EXPECT_LT(std::fabs(st.dc), 0.002f);       // no DC offset
        const auto clipped = std::count_if(s.begin(), s.end(), [](float x) { return std::fabs(x) >= 0.999f; });
        EXPECT_EQ(clipped, 0);
        if (!r.recipe.loop) {
            EXPECT_LT(std::fabs(s.front()), 0.02f); // no click at the start
            EXPECT_EQ(s.back(), 0.0f);              // nor at the end
        }
    }
}

TEST(SoundRecipes, LoopsAreSeamless) {
    for (const auto& [name, r] : all()) {
        if (!r.recipe.loop) continue;
        SCOPED_TRACE(name);
        const auto& s = r.pcm.samples;
        // The step from the last sample to the first is an ordinary one.
        std::vector<float> steps(s.size() - 1);
        for (size_t i = 1; i < s.size(); ++i) steps[i - 1] = std::fabs(s[i] - s[i - 1]);
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        const float p999 = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::fabs(s.front() - s.back()), p999);
        // The start is not silence: tails of the end were wrapped onto it.
        const size_t w = static_cast<size_t>(r.pcm.sampleRate / 50); // 20 ms
        EXPECT_GT(db(windowRms(s, 0, w)), -60.0f);
        // The level changes across the seam no more than between any two
        // neighbouring moments inside the loop (a downbeat may follow it,
        // as it follows every bar, but no cut or fade).
        const size_t windows = s.size() / w;
        float biggestInside = 0.0f;
        for (size_t i = 1; i < windows; ++i) {
            biggestInside = std::max(biggestInside, std::fabs(db(windowRms(s, i * w, w)) - db(windowRms(s, (i - 1) * w, w))));
        }
        const float seam = std::fabs(db(windowRms(s, 0, w)) - db(windowRms(s, s.size() - w, w)));
        EXPECT_LE(seam, biggestInside);
        // Over a second either side the loop neither fades in nor out.
        const size_t second = static_cast<size_t>(r.pcm.sampleRate);
        EXPECT_NEAR(db(windowRms(s, 0, second)) - db(windowRms(s, s.size() - second, second)), 0.0f, 6.0f);
    }
}

struct Expected {
    const char* name;
    double minSeconds;
    double maxSeconds;
    bool loop;
};

// The sounds the game plays, by recipe name.
const Expected kGameSounds[] = {
    {"button_click", 0.03, 0.3, false},  {"menu_music", 15.0, 30.0, true},  {"gameplay_music", 15.0, 30.0, true},
    {"duck_quack_1", 0.1, 0.5, false},   {"duck_quack_2", 0.1, 0.5, false}, {"duck_quack_3", 0.1, 0.5, false},
    {"birds_ambience", 6.0, 30.0, true}, {"water_splash", 0.4, 2.0, false}, {"gunshot_1", 0.3, 3.0, false},
    {"gunshot_2", 0.3, 3.0, false},      {"gunshot_3", 0.3, 3.0, false},    {"gunshot_4", 0.3, 3.0, false},
    {"gunshot_5", 0.3, 3.0, false},      {"reload_click", 0.1, 1.0, false}, {"footstep", 0.1, 0.5, false},
};

TEST(SoundRecipes, TheGamesSoundsExistWithTheirShape) {
    for (const Expected& e : kGameSounds) {
        SCOPED_TRACE(e.name);
        auto it = all().find(e.name);
        ASSERT_NE(it, all().end());
        EXPECT_EQ(it->second.recipe.loop, e.loop);
        EXPECT_GE(it->second.pcm.seconds(), e.minSeconds);
        EXPECT_LE(it->second.pcm.seconds(), e.maxSeconds);
    }
}

// Seconds until the sound has decayed for good below -40 dB of its peak.
double ringTime(const Pcm& pcm) {
    const auto& s = pcm.samples;
    const size_t w = static_cast<size_t>(pcm.sampleRate / 100);
    const float floor = measure(s).peak * 0.01f;
    double last = 0.0;
    for (size_t i = 0; i + w <= s.size(); i += w) {
        if (windowRms(s, i, w) > floor) last = static_cast<double>(i + w) / pcm.sampleRate;
    }
    return last;
}

// Share of the sound's energy below 200 Hz: the boom of a heavy gun.
float lowShare(const Pcm& pcm) {
    Biquad lp;
    lp.set(FilterType::LowPass, 200.0, 0.707, pcm.sampleRate);
    std::vector<float> low(pcm.samples.size());
    for (size_t i = 0; i < low.size(); ++i) low[i] = lp.process(pcm.samples[i]);
    const float all = measure(pcm.samples).rms;
    const float lo = measure(low).rms;
    return lo * lo / (all * all);
}

// From a light crack to a heavy boom: each gun rings longer and carries more
// low end than the one before.
TEST(SoundRecipes, GunsGetHeavierInOrder) {
    double lastRing = 0.0;
    float lastLow = 0.0f;
    for (int gun = 1; gun <= 5; ++gun) {
        const std::string name = "gunshot_" + std::to_string(gun);
        auto it = all().find(name);
        ASSERT_NE(it, all().end()) << name;
        const double ring = ringTime(it->second.pcm);
        const float low = lowShare(it->second.pcm);
        EXPECT_GT(ring, lastRing) << name;
        EXPECT_GT(low, lastLow) << name;
        lastRing = ring;
        lastLow = low;
    }
}

// A duck's call is a nasal tone: most of its energy sits in the formant
// region (about 0.5 to 3 kHz), not in a low hum or a hiss.
TEST(SoundRecipes, QuacksAreNasalTones) {
    for (int v = 1; v <= 3; ++v) {
        const std::string name = "duck_quack_" + std::to_string(v);
        auto it = all().find(name);
        ASSERT_NE(it, all().end()) << name;
        const Pcm& pcm = it->second.pcm;
        Biquad hp, lp;
        hp.set(FilterType::HighPass, 500.0, 0.707, pcm.sampleRate);
        lp.set(FilterType::LowPass, 3000.0, 0.707, pcm.sampleRate);
        std::vector<float> band(pcm.samples.size());
        for (size_t i = 0; i < band.size(); ++i) band[i] = lp.process(hp.process(pcm.samples[i]));
        const float share = measure(band).rms / measure(pcm.samples).rms;
        EXPECT_GT(share * share, 0.5f) << name;
        EXPECT_LT(ringTime(pcm), 0.4) << name;
    }
}

} // namespace
