// The game's program: reads the command line, opens the player's progress,
// opens the window, sets up the world, opens the splash scene and runs the frames.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include <random>

#include "engine/log/escape.h"
#include "engine/app/command_line.h"
#include "engine/app/main_loop.h"
#include "engine/app/process_end.h"
#include "engine/audio/audio_service.h"
#include "engine/app/program_location.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/log/log_location.h"
#include "engine/prefs/prefs_store.h"
#include "engine/prefs/prefs_tool.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/font_bake.h"
#include "game/hunt/autoplay_bot.h"
#include "game/shell/game_state.h"
#include "game/shell/scene_names.h"
#include "game/world_setup.h"
#include "kit/adnet/ads_config.h"
#include "program/presentation.h"

namespace {

engine::PrefsOpenResult openPrefs(const engine::AppOptions& options) {
    return options.prefsPath.empty() ? engine::PrefsStore::openDefault() : engine::PrefsStore::open(options.prefsPath);
}

// The game's data: --content, else $REEDWATER_CONTENT, else <prefix>/share/reedwater/content
// beside the program (an install, or the build tree, which is laid out the same way).
// Empty when none of them is there.
std::string contentDir(const engine::AppOptions& options) {
    if (!options.contentDir.empty()) return options.contentDir;
    if (const char* env = std::getenv("REEDWATER_CONTENT"); env && *env) return env;
    const auto beside = engine::dataFolderBeside(engine::runningProgramFolder(), "reedwater", "content");
    return beside ? beside->string() : std::string();
}

} // namespace

// --scene NAME and --play MAP LEVEL: once the splash has run its first frame
// (the sound and ad managers are made and kept), open that scene instead of
// waiting for the menu. The splash's own move to the menu goes with it.
// --autoplay alone starts at map 1 level 1; with a replay, the bot plays
// whichever level the replay chooses on the level screen.
static void startDeveloperScene(engine::World& world, engine::SceneManager& scenes, const engine::AppOptions& options) {
    std::string scene = options.scene;
    const bool botStarts = options.autoplay && scene.empty() && options.replayFile.empty() && options.playMap == 0;
    if (options.playMap > 0 || botStarts) {
        game::state::LevelsManager::currentMap = botStarts ? 1 : options.playMap;
        game::state::LevelsManager::currentLevel = botStarts ? 1 : options.playLevel;
        game::state::StoreManager::selectedGunNumber = options.gun;
        scene = game::scenes::kGameplay;
    }
    if (scene.empty()) return;
    auto frames = std::make_shared<int>(0);
    auto id = std::make_shared<engine::SystemId>();
    *id = world.addSystem(engine::FramePhase::EndOfFrame, [&world, &scenes, scene, frames, id] {
        if (++*frames < 2) return;
        if (!scenes.loadScene(scene)) engine::logLine("--scene: no scene \"" + engine::escapeForLog(scene) + "\" could be opened");
        world.removeSystem(*id);
    });
}

int main(int argc, char** argv) {
    engine::AppOptions options;
    switch (engine::parseCommandLine(argc, argv, options, std::cout, std::cerr, "reedwater " REEDWATER_VERSION)) {
    case engine::CommandLineOutcome::ExitOk: return 0;
    case engine::CommandLineOutcome::ExitUsage: return 2;
    case engine::CommandLineOutcome::Run: break;
    }

    if (!options.prefsCommand.empty()) {
        // The tool prints only its answers on standard output. What the store
        // says while opening and closing goes to standard error from here;
        // in between the tool itself tells each failure, once.
        engine::setLogToStdout(false);
        const auto printLines = [](const engine::LogCapture& c) {
            for (const std::string& l : c.lines()) std::cerr << l << "\n";
        };
        std::optional<engine::PrefsOpenResult> opened;
        {
            engine::LogCapture opening;
            opened.emplace(openPrefs(options));
            printLines(opening);
        }
        const int code = engine::runPrefsTool(options.prefsCommand, opened->store, std::cout, std::cerr);
        engine::LogCapture closing;
        opened.reset();
        printLines(closing);
        return code;
    }

    std::vector<game::LevelPlay> plan;
    if (std::string why; !options.autoplayPlan.empty() && !game::parseAutoplayPlan(options.autoplayPlan, plan, why)) {
        std::cerr << "reedwater: --autoplay-plan: " << why << "\n";
        return 2;
    }

    if (contentDir(options).empty()) {
        std::cerr << "reedwater: the game's data is not beside the program (" << engine::runningProgramFolder().string()
                  << "/../share/reedwater/content); pass --content DIR\n";
        return 1;
    }

    // The log: on standard output when headless or with `--log -`; in a
    // window, in the file given or the user's state folder instead.
    std::string logFile = options.logFile == "-" ? "" : options.logFile;
    if (!options.headless && options.logFile != "-") {
        if (logFile.empty()) {
            std::string why;
            logFile = engine::defaultLogFile("reedwater");
            if (!logFile.empty() && !engine::prepareLogFile(logFile, why)) {
                std::cerr << "reedwater: " << why << "; the log stays on standard output\n";
                logFile.clear();
            }
        }
        if (!logFile.empty()) engine::setLogToStdout(false);
    }
    if (!logFile.empty() && !engine::openLogFile(logFile)) {
        std::cerr << "reedwater: cannot open the log file " << logFile << "\n";
        return 2;
    }

    int exitCode = 0;
    // Headless runs play to OpenAL Soft's null device: sources still play and end, silently.
    if (options.headless) ::setenv("ALSOFT_DRIVERS", "null", 0);
    // The fonts bake and the sound device opens on workers while the window
    // opens (no ImGui context exists until the world set-up makes the UI's,
    // which waits for the fonts; the audio system takes the device).
    std::shared_ptr<engine::FontBake> fonts = engine::FontBake::start();
    std::shared_ptr<engine::audio::DeviceOpening> sound = engine::audio::openDeviceAhead({});
    // The window first, so the world set-up can give the render system its
    // context. It outlives the world and is never closed by hand: the process
    // takes it, with its GL context, when it ends (engine/app/process_end.h).
    Presentation presentation(options);
    const bool drawn = !options.noDraw && presentation.openWindow();
    if (!drawn) {
        if (!options.headless) {
            std::cerr << "reedwater: no OpenGL 3.3 window could be opened (see the log above)\n";
            return 1;
        }
        engine::logLine(options.noDraw ? "--no-draw: the game runs, nothing is drawn"
                                       : "headless without OpenGL: the game runs, nothing is drawn");
    }
    {
        engine::World world;
        game::WorldSetup setup;
        setup.engine.seed = options.seedGiven ? options.seed : std::random_device{}();
        setup.engine.prefs = openPrefs(options).store;
        setup.engine.contentDir = contentDir(options);
        setup.engine.uiFonts = std::move(fonts);
        setup.engine.audioDevice = std::move(sound);
        setup.engine.replayFile = options.replayFile;
        setup.engine.recordFile = options.recordFile;
        if (drawn) setup.engine.drawableSize = [&presentation] { return presentation.drawableSize(); };
        // Undrawn, the screen keeps the size a window would have had, so the
        // layout, the clicks and the bot's aim are where they would be drawn.
        else setup.engine.screenSize = {options.width > 0 ? options.width : 1280, options.height > 0 ? options.height : 720};
        // The ad networks, before the splash creates the ad manager. A missing or
        // bad file is logged once by its loader and the built-in defaults play.
        const std::string adsConfig = options.adsConfigFile.empty()
                                          ? contentDir(options) + "/" + std::string(kit::adnet::kAdsConfigFile)
                                          : options.adsConfigFile;
        setup.kit.ads = kit::adnet::loadAdsConfig(adsConfig).config;
        game::WorldServices services = game::setUpWorld(world, std::move(setup));
        if (!services.ok) return 2;
        presentation.attach(world, services);
        // On the fixed step a run plays the same every time: no load's length in frames hangs on the machine.
        if (options.headless) services.scenes->setWaitForParse(true);
        // With a replay, its script answers the end panels; the bot only plays.
        if (options.autoplay) game::installAutoplayBot(world, {.leavesPanels = !options.replayFile.empty(), .plan = plan});

        if (!services.scenes->loadScene(game::scenes::kSplash)) {
            std::cerr << "reedwater: the game's data is missing or damaged (see the log above)\n";
            exitCode = 1;
        } else {
            startDeveloperScene(world, *services.scenes, options);
            engine::LoopOptions loop;
            loop.frames = options.frames;
            loop.seconds = options.seconds;
            loop.frameDelta = [&presentation] { return presentation.frameDelta(); };
            loop.afterFrame = [&presentation] { return presentation.afterFrame(); };
            loop.beforeFrame = [&presentation] { presentation.beforeFrame(); };
            // A window is paced by vsync where the display offers it; otherwise, and for an
            // unlimited headless run, the loop keeps to 60 frames a second of real time.
            loop.paceToWallClock =
                options.headless ? !options.frames && !options.seconds : !presentation.pacedByDisplay();
            exitCode = engine::runMainLoop(world, loop);
        }
        if (!options.screenshotFile.empty() && !presentation.screenshotSaved()) {
            std::cerr << "reedwater: the screenshot " << engine::escapeForLog(options.screenshotFile)
                      << " was not saved (see the log above)\n";
            if (exitCode == 0) exitCode = 1;
        }
        game::shutDownWorld(services); // the networks' threads end while the world's main queue is still there
        presentation.detach();
        // The sound device closes with the process: closing it here waits for its mixer to wake.
        if (services.audio) services.audio->system().leaveDeviceToProcessEnd();
    } // the world is taken apart: every component's onDestroy, the store closed
    engine::endProcess(exitCode);
}
