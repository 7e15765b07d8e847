/*
 * Turns argv into AppOptions in two passes. CLI11 parses first, writes most values straight into
 * the options and refuses unknown flags and forbidden pairs. The checks after it handle what was
 * read as plain text (--frames, --seconds, --size) and the rules that span several flags. Each
 * failure writes to err and returns ExitUsage at once, so options may be partly filled by then and
 * is meaningful only after Run. Words after the prefs subcommand are kept for that tool instead of
 * being parsed.
 */
#include "engine/app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

#include <CLI/CLI.hpp>

#include "engine/log/escape.h"

namespace engine {

CommandLineOutcome parseCommandLine(int argc, const char* const* argv, AppOptions& options, std::ostream& out,
                                    std::ostream& err, const std::string& version) {
    CLI::App app{"Reedwater: first-person duck hunting on the marshes.", "reedwater"};
    app.set_version_flag("--version", version);
    app.footer("Progress is kept in $XDG_DATA_HOME/reedwater/prefs.db (default ~/.local/share/...).");

    // Read as text and checked below, so that an absurd value gets a short message.
    std::string frames, seconds;
    app.add_flag("--headless", options.headless, "run without a window, on a fixed time step");
    auto* framesOpt = app.add_option("--frames", frames, "stop after N frames (1 to " + std::to_string(kMaxFrames) + ")");
    auto* secondsOpt = app.add_option("--seconds", seconds,
                                      "stop after S seconds (up to " + std::to_string(kMaxSeconds) +
                                          "): of game time with --headless (1/60 s a frame), of real time in a window");
    // Giving both limits is a parse error, so this function sets at most one of the two.
    framesOpt->excludes(secondsOpt);
    auto* prefsOpt = app.add_option("--prefs", options.prefsPath, "preference store file to use instead of the default");
    auto* logOpt = app.add_option("--log", options.logFile,
                                  "write the log to FILE ('-': standard output); in a window it goes to "
                                  "$XDG_STATE_HOME/reedwater/reedwater.log unless this is given");
    auto* seedOpt = app.add_option("--seed", options.seed, "seed for the random numbers (repeatable runs)");
    // ExistingDirectory runs inside parse, so a missing folder or an empty value ends in the
    // ParseError branch; this path therefore needs no place in the empty-path loop below.
    app.add_option("--content", options.contentDir, "the game's data folder")->check(CLI::ExistingDirectory);
    app.add_flag("--windowed", options.windowed, "play in a window instead of full screen");
    std::string size;
    auto* sizeOpt = app.add_option("--size", size, "window size in pixels, e.g. 1280x720 (implies --windowed)");
    auto* shotOpt = app.add_option("--screenshot", options.screenshotFile,
                                   "save the last frame as a PNG (use with --frames N or --seconds S)");
    auto* replayOpt = app.add_option("--replay", options.replayFile, "play the input script FILE (see docs/replay.md)");
    auto* recordOpt = app.add_option("--record", options.recordFile, "write this session's input to FILE as a replay script");
    // Not checked here: a missing or bad file is reported by its loader, and the built-in defaults play.
    auto* adsOpt = app.add_option("--ads-config", options.adsConfigFile,
                                  "how the ad networks behave (fill, latency, reachability)");

    // Developer flags: documented in the README's section for developers.
    auto* sceneOpt = app.add_option("--scene", options.scene, "developer: open scene NAME once the splash has set up");
    std::vector<int> play;
    // Takes two values, and the range applies to each: --play 3 2 passes, while --play 3 and
    // --play 0 2 fail in parse. Since 0 is refused, a playMap of 0 can stand for no --play.
    auto* playOpt = app.add_option("--play", play, "developer: play level LEVEL of map MAP straight away")
                        ->expected(2)
                        ->check(CLI::Range(1, kMaxPlayNumber));
    playOpt->excludes(sceneOpt);
    app.add_option("--gun", options.gun, "developer: the gun for --play (default 1)")
        ->check(CLI::Range(1, kMaxPlayNumber))
        ->needs(playOpt);
    auto* autoplayOpt = app.add_flag("--autoplay", options.autoplay,
                 "developer: a bot plays the hunt through the input, level after level (map 1 level 1 without --play)");
    auto* planOpt = app.add_option("--autoplay-plan", options.autoplayPlan,
                                   "developer: what the bot does level after level, e.g. win,idle (win; miss: fires "
                                   "wide until the bullets are gone; idle: lets the time run out); it wins every "
                                   "level after the list (implies --autoplay)");
    planOpt->excludes(autoplayOpt);
    auto* noDrawOpt = app.add_flag("--no-draw", options.noDraw,
                                   "developer: with --headless, nothing is drawn (no OpenGL): the game, its input "
                                   "and its layout run as they do when drawn, at the cost of the simulation alone");
    // With nothing drawn there is no last frame to save.
    noDrawOpt->excludes(shotOpt);

    // Options for the program itself, such as --prefs, have to come before this word; after the
    // tool's first word they are collected as more of its words.
    CLI::App* prefs = app.add_subcommand("prefs", "list, read, change or reset the saved progress");
    // Everything after "prefs" goes to the tool as typed, so that a negative
    // value ("set COINS -5") is a word, not a flag.
    prefs->prefix_command(true);

    // Help and version requests arrive as exceptions too, and both types derive from ParseError.
    // They must be caught before it, or --help would be reported as an error and return ExitUsage.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return CommandLineOutcome::ExitOk;
    } catch (const CLI::CallForVersion&) {
        out << version << "\n";
        return CommandLineOutcome::ExitOk;
    } catch (const CLI::ParseError& e) {
        err << "reedwater: " << e.what() << "\n\n" << app.help();
        return CommandLineOutcome::ExitUsage;
    }
    // An empty path would silently mean the default (the player's own progress for --prefs).
    for (CLI::Option* path : {prefsOpt, logOpt, shotOpt, replayOpt, recordOpt, adsOpt}) {
        // The test on *path matters: an omitted flag leaves its string empty as well, and that is
        // the accepted way to ask for the default.
        if (*path && path->as<std::string>().empty()) {
            err << "reedwater: " << path->get_name() << ": expected a file path, got an empty one\n";
            return CommandLineOutcome::ExitUsage;
        }
    }
    if (*framesOpt) {
        std::uint64_t n = 0;
        const char* end = frames.data() + frames.size();
        // from_chars takes no leading space or plus sign and, for an unsigned type, no minus sign.
        // With "12abc" it succeeds but stops at the a, so stop != end refuses it. A number too big
        // for 64 bits is reported through ec, and 100000001 parses but is above kMaxFrames.
        const auto [stop, ec] = std::from_chars(frames.data(), end, n);
        if (frames.empty() || ec != std::errc() || stop != end || n < 1 || n > kMaxFrames) {
            err << "reedwater: --frames: expected a whole number from 1 to " << kMaxFrames << ", got \""
                << escapeForLog(frames) << "\"\n";
            return CommandLineOutcome::ExitUsage;
        }
        options.frames = n;
    }
    if (*secondsOpt) {
        double s = 0;
        const char* end = seconds.data() + seconds.size();
        const auto [stop, ec] = std::from_chars(seconds.data(), end, s);
        // from_chars also reads inf and nan. Both comparisons with a NaN are false, so without
        // isfinite it would get through to options.seconds. "0.5" passes; "0" and "1000001" do
        // not.
        if (seconds.empty() || ec != std::errc() || stop != end || !std::isfinite(s) || s <= 0 || s > kMaxSeconds) {
            err << "reedwater: --seconds: expected a number above 0 and up to " << kMaxSeconds << ", got \""
                << escapeForLog(seconds) << "\"\n";
            return CommandLineOutcome::ExitUsage;
        }
        options.seconds = s;
    }
    if (*sizeOpt) {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        // The fourth conversion catches trailing text: 1280x720 fills three fields and passes,
        // 1280x720p fills four and 1280x only two, so both are refused. The limits 320x240 and
        // 7680x4320 are themselves accepted.
        if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 320 ||
            h < 240 || w > 7680 || h > 4320) {
            err << "reedwater: --size: expected WIDTHxHEIGHT from 320x240 to 7680x4320, got \"" << escapeForLog(size)
                << "\"\n";
            return CommandLineOutcome::ExitUsage;
        }
        options.width = w;
        options.height = h;
        options.windowed = true;
    }
    // Has to run after the limits are stored, since it looks at options.frames and options.seconds
    // rather than at the flags.
    if (!options.screenshotFile.empty() && !options.frames && !options.seconds) {
        err << "reedwater: --screenshot needs --frames N or --seconds S (it captures the last frame)\n";
        return CommandLineOutcome::ExitUsage;
    }
    // Tells --seed 0 apart from no --seed, as both leave options.seed at 0.
    options.seedGiven = seedOpt->count() > 0;
    if (*sceneOpt && options.scene.empty()) {
        err << "reedwater: --scene: expected a scene name, got an empty one\n";
        return CommandLineOutcome::ExitUsage;
    }
    if (options.noDraw && !options.headless) {
        err << "reedwater: --no-draw needs --headless (a window always draws)\n";
        return CommandLineOutcome::ExitUsage;
    }
    if (*planOpt) {
        if (options.autoplayPlan.empty()) {
            err << "reedwater: --autoplay-plan: expected a list such as win,idle, got an empty one\n";
            return CommandLineOutcome::ExitUsage;
        }
        // The plan switches the bot on by itself; the excludes rule above refuses --autoplay next
        // to it.
        options.autoplay = true;
    }
    // The vector is empty without --play, which leaves playMap and playLevel as they came in.
    if (play.size() == 2) {
        options.playMap = play[0];
        options.playLevel = play[1];
    }
    if (*prefs) {
        // prefix_command keeps the tool's words as they were typed, after the subcommand.
        for (const std::string& w : prefs->remaining()) options.prefsCommand.push_back(w);
        // A bare prefs becomes help, so prefsCommand is non-empty whenever the subcommand was
        // used, and the caller can tell a tool run from a game run by that alone.
        if (options.prefsCommand.empty()) options.prefsCommand.push_back("help");
    }
    // Run covers the prefs tool as well, so the caller has to look at prefsCommand before it
    // starts the game.
    return CommandLineOutcome::Run;
}

} // namespace engine
