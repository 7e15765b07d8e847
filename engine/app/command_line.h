#pragma once
// The program's command line. Every flag is checked here; a bad one gets a
// usage message and the program exits with status 2 without touching anything:
// numbers out of their sane bounds (NaN, 0 frames, more than a uint64), and an
// empty file path (which would silently mean the default) are refused.
//
//   reedwater [--headless] [--frames N | --seconds S] [--prefs PATH] [--log FILE]
//             [--seed N] [--content DIR] [--replay FILE] [--record FILE]
//             [--windowed] [--size WxH] [--screenshot FILE] [--ads-config FILE]
//             [--scene NAME | --play MAP LEVEL [--gun N]] [--autoplay | --autoplay-plan PLAN]
//             [--no-draw]
//   reedwater [--prefs PATH] prefs list|get KEY|set KEY VALUE|reset
//   reedwater --help | --version
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AppOptions {
    bool headless = false;
    std::optional<std::uint64_t> frames;  // stop after this many frames
    std::optional<double> seconds;        // or after this many seconds: game time headless, real time in a window
    std::string prefsPath;                // empty: the default path in the user's data directory
    std::string logFile;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::string contentDir;               // empty: the built-in default
    std::string adsConfigFile;            // empty: ads/ads_config.json in the content folder
    bool windowed = false;                // ignore the game's full-screen request
    int width = 0, height = 0;            // --size WxH: a window of this size (implies windowed)
    std::string screenshotFile;           // --screenshot FILE: the last frame as PNG (with --frames N or --seconds S)
    std::string replayFile;               // --replay FILE: play this input script (docs/replay.md)
    std::string recordFile;               // --record FILE: write this session's input as a replay script
    std::vector<std::string> prefsCommand; // non-empty: run the prefs tool with these words
    // Developer flags, outside the player's way through the screens:
    std::string scene;                    // --scene NAME: open this scene once the splash has set the game up
    int playMap = 0, playLevel = 0;       // --play MAP LEVEL: straight into that level of the hunt
    int gun = 1;                          // --gun N: the gun in hand for --play
    bool autoplay = false;                // --autoplay: the bot plays the hunt (game/hunt/autoplay_bot.h)
    std::string autoplayPlan;             // --autoplay-plan PLAN: the bot's way level by level (read by the game)
    bool noDraw = false;                  // --no-draw (headless only): no GL, nothing drawn, the rest as drawn
};

constexpr int kMaxPlayNumber = 99; // --play and --gun: the game refuses what names nothing it has

// Sane bounds for a run's length: about 19 days of frames at 60 a second, and 11 days.
constexpr std::uint64_t kMaxFrames = 100'000'000;
constexpr int kMaxSeconds = 1'000'000;

enum class CommandLineOutcome { Run, ExitOk, ExitUsage };

// Parses argv into options. Help and version text go to `out`; errors and the
// usage to `err`.
CommandLineOutcome parseCommandLine(int argc, const char* const* argv, AppOptions& options, std::ostream& out,
                                    std::ostream& err, const std::string& version);

} // namespace engine
