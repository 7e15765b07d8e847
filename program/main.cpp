// The game's program: reads the command line, opens the player's progress,
// wires the engine's services, opens the splash scene and runs the frames.
#include <cstdlib>
#include <iostream>
#include <memory>

#include "engine/app/command_line.h"
#include "engine/app/main_loop.h"
#include "engine/app/quality_settings.h"
#include "engine/app/screen.h"
#include "engine/audio/audio_service.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/replay/replay.h"
#include "engine/ui/ui_system.h"
#include "kit/adnet/ad_overlay.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/prefs/prefs_tool.h"
#include "engine/scene/scene_manager.h"
#include "game/register_game.h"
#include "game/shell/scene_names.h"
#include "program/presentation.h"
#include "kit/adnet/ad_platform.h"

namespace {

engine::PrefsOpenResult openPrefs(const engine::AppOptions& options) {
    return options.prefsPath.empty() ? engine::PrefsStore::openDefault() : engine::PrefsStore::open(options.prefsPath);
}

std::string contentDir(const engine::AppOptions& options) {
    if (!options.contentDir.empty()) return options.contentDir;
    if (const char* env = std::getenv("REEDWATER_CONTENT")) return env;
    return REEDWATER_DEFAULT_CONTENT_DIR;
}

} // namespace

int main(int argc, char** argv) {
    engine::AppOptions options;
    switch (engine::parseCommandLine(argc, argv, options, std::cout, std::cerr, REEDWATER_VERSION)) {
    case engine::CommandLineOutcome::ExitOk: return 0;
    case engine::CommandLineOutcome::ExitUsage: return 2;
    case engine::CommandLineOutcome::Run: break;
    }

    if (!options.prefsCommand.empty()) {
        // The tool prints only its answers; the store's own notices go to standard error.
        engine::setLogToStdout(false);
        struct StderrSink {
            engine::LogCapture capture;
            ~StderrSink() {
                for (const std::string& l : capture.lines()) std::cerr << l << "\n";
            }
        } notices;
        engine::PrefsOpenResult opened = openPrefs(options);
        return engine::runPrefsTool(options.prefsCommand, opened.store, std::cout, std::cerr);
    }

    if (!options.logFile.empty() && !engine::openLogFile(options.logFile)) {
        std::cerr << "reedwater: cannot open the log file " << options.logFile << "\n";
        return 2;
    }

    int exitCode = 0;
    {
        engine::World world;
        world.random().seed(options.seedGiven ? options.seed : std::random_device{}());
        engine::PrefsOpenResult opened = openPrefs(options);
        world.provide(std::make_shared<engine::PrefsStore>(std::move(opened.store)));
        world.provide(std::make_shared<engine::Screen>());
        world.provide(std::make_shared<engine::QualitySettings>());
        engine::installInput(world);
        engine::UiOptions uiOptions;
        uiOptions.contentDir = contentDir(options);
        uiOptions.screenSize = [&world] {
            const engine::Screen* s = world.service<engine::Screen>();
            return glm::vec2(s->width(), s->height());
        };
        engine::UiSystem& ui = engine::UiSystem::install(world, uiOptions);
        if (!options.replayFile.empty() && !engine::startReplay(world, options.replayFile, ui.widgetLocator()))
            return 2;
        if (!options.recordFile.empty() && !engine::startRecording(world, options.recordFile)) return 2;
        // Headless runs play to OpenAL Soft's null device: sources still play and end, silently.
        if (options.headless) ::setenv("ALSOFT_DRIVERS", "null", 0);
        engine::AudioService::install(world, contentDir(options) + "/sounds", engine::audio::AudioOptions{});
        game::registerGameComponents(world.types());
        engine::SceneManager& scenes = engine::SceneManager::install(world, contentDir(options));
        // The ad networks, before the splash creates the ad manager. A missing or
        // bad file is logged once by its loader and the built-in defaults play.
        const std::string adsConfig = options.adsConfigFile.empty()
                                          ? contentDir(options) + "/" + std::string(kit::adnet::kAdsConfigFile)
                                          : options.adsConfigFile;
        kit::adnet::AdPlatform& ads = kit::adnet::AdPlatform::install(world, kit::adnet::loadAdsConfig(adsConfig).config);
        kit::adnet::installAdOverlay(world, ads);

        Presentation presentation(world, options);
        if (!presentation.open(ui, contentDir(options))) {
            if (!options.headless) {
                std::cerr << "reedwater: no OpenGL 3.3 window could be opened (see the log above)\n";
                return 1;
            }
            engine::logLine("headless without OpenGL: the game runs, nothing is drawn");
        }
        if (!scenes.loadScene(game::scenes::kSplash)) {
            std::cerr << "reedwater: the game's data is missing or damaged (see the log above)\n";
            return 1;
        }
        engine::LoopOptions loop;
        loop.frames = options.frames;
        loop.seconds = options.seconds;
        loop.frameDelta = [&presentation] { return presentation.frameDelta(); };
        loop.afterFrame = [&presentation] { return presentation.afterFrame(); };
        // A window is paced by vsync where the display offers it; otherwise, and for an
        // unlimited headless run, the loop keeps to 60 frames a second of real time.
        loop.paceToWallClock = options.headless ? !options.frames && !options.seconds : !presentation.pacedByDisplay();
        exitCode = engine::runMainLoop(world, loop);
        ads.shutdown(); // the networks' threads end while the world's main queue is still there
        presentation.close();
    }
    engine::closeLogFile();
    return exitCode;
}
