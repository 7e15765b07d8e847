// Renders every sound recipe in a directory to a 16-bit WAV file and prints
// its length, peak, RMS, DC offset and, for loops, how well the end meets the
// start: a designer's tool for listening to and checking the game's sounds.
//
//   reedwater_render_sounds content/sounds /tmp/sounds
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/synth/pcm.h"
#include "engine/audio/synth/recipe.h"
#include "engine/audio/synth/render.h"
#include "engine/audio/synth/wav.h"

namespace fs = std::filesystem;
using namespace engine::audio::synth;

namespace {
// Zero has no logarithm, so silence reads as -999; a level of 0.5 gives about -6.02.
double db(double x) { return x > 0.0 ? 20.0 * std::log10(x) : -999.0; }
} // namespace

// Exits with 2 for wrong arguments, 1 when the sounds directory cannot be listed or any recipe
// failed to load or be written, and 0 otherwise. A failed recipe is counted and the rest are still
// rendered.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <sounds dir> <out dir>\n", argv[0]);
        return 2;
    }
    const fs::path in = argv[1];
    const fs::path out = argv[2];
    std::error_code ec;
    fs::create_directories(out, ec);
    std::vector<fs::path> files;
    // With ec passed, a directory that cannot be opened gives an empty range instead of throwing,
    // and the check after the loop reports it.
    for (const auto& e : fs::directory_iterator(in, ec)) {
        if (e.path().extension() == ".json") files.push_back(e.path());
    }
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", in.c_str(), ec.message().c_str());
        return 1;
    }
    // Directory order is unspecified; sorting keeps the table comparable between runs.
    std::sort(files.begin(), files.end());
    int failures = 0;
    std::printf("%-18s %7s %8s %8s %9s %6s  %s\n", "sound", "seconds", "peak dB", "rms dB", "dc", "loop", "edge jump / step");
    for (const fs::path& f : files) {
        const RecipeResult r = loadRecipe(f);
        if (!r.ok()) {
            std::fprintf(stderr, "%s\n", r.error.c_str());
            ++failures;
            continue;
        }
        const Pcm pcm = renderRecipe(*r.recipe);
        const LevelStats st = measure(pcm.samples);
        std::string edge = "-";
        // The seam of a loop is judged against the sound's own movement: the jump from the last
        // sample to the first, beside the largest step between neighbours. A result of 0.0100 /
        // 0.0400 means the seam moves less than the waveform already does elsewhere.
        if (r.recipe->loop && pcm.samples.size() > 2) {
            double maxStep = 0.0;
            for (size_t i = 1; i < pcm.samples.size(); ++i) {
                maxStep = std::max(maxStep, static_cast<double>(std::fabs(pcm.samples[i] - pcm.samples[i - 1])));
            }
            const double jump = std::fabs(pcm.samples.front() - pcm.samples.back());
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.4f / %.4f", jump, maxStep);
            edge = buf;
        }
        std::printf("%-18s %7.2f %8.2f %8.2f %9.5f %6s  %s\n", r.recipe->name.c_str(), pcm.seconds(), db(st.peak),
                    db(st.rms), st.dc, r.recipe->loop ? "yes" : "no", edge.c_str());
        std::string err;
        // The row is printed before this, so a sound whose file cannot be written still shows its
        // measurements. The file takes the recipe's name, not that of its JSON file.
        if (!writeWav(out / (r.recipe->name + ".wav"), pcm, err)) {
            std::fprintf(stderr, "%s\n", err.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
