/*
 * Builds a world's engine services one after another from a single options record and returns raw
 * pointers to them, with null for each one left out. Options can pull in services they depend on,
 * and later steps use pointers filled in by earlier ones, so the order of the blocks matters. A
 * failed replay or recording ends the set-up early. The shutdown function works from the same
 * record to release the GL side.
 */
#include "engine/app/world_setup.h"

#include "engine/anim/clip_library.h"

#include <memory>
#include <utility>

#include "engine/app/quality_settings.h"
#include "engine/app/screen.h"
#include "engine/audio/audio_service.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/replay/replay.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_system.h"
#include "engine/render/scene/render_system.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/gl/ui_gl_renderer.h"
#include "engine/ui/ui_system.h"

namespace engine {

EngineServices installEngineServices(World& world, EngineSetup setup) {
    EngineServices s;
    if (setup.seed) world.random().seed(*setup.seed);
    s.prefs = &world.provide(
        std::make_shared<PrefsStore>(setup.prefs ? std::move(*setup.prefs) : PrefsStore::inMemory()));
    s.screen = &world.provide(std::make_shared<Screen>());
    // Both sides must be positive: 1280 by 0 counts as unknown and leaves the screen's size alone.
    if (setup.screenSize.x > 0 && setup.screenSize.y > 0) s.screen->setActualSize(setup.screenSize.x, setup.screenSize.y);
    s.quality = &world.provide(std::make_shared<QualitySettings>());

    // A replay forces the UI even when setup.ui is false, because startReplay below dereferences
    // s.ui.
    const bool wantUi = setup.ui || !setup.replayFile.empty();
    if (setup.input || wantUi || !setup.recordFile.empty()) s.input = &installInput(world);
    if (wantUi) {
        UiOptions ui;
        ui.contentDir = setup.contentDir;
        ui.fonts = std::move(setup.uiFonts);
        if (setup.uiSize) {
            ui.screenSize = setup.uiSize;
        } else {
            Screen* screen = s.screen;
            // Asked through the callback rather than stored once, so a later change of the
            // screen's size reaches the layout.
            ui.screenSize = [screen] { return glm::vec2(screen->width(), screen->height()); };
        }
        s.ui = &UiSystem::install(world, ui);
    }
    if (!setup.replayFile.empty() && !startReplay(world, setup.replayFile, s.ui->widgetLocator())) {
        // The pointers set so far stay filled in; those of the later services remain null.
        s.ok = false;
        return s;
    }
    if (!setup.recordFile.empty() && !startRecording(world, setup.recordFile)) {
        s.ok = false;
        return s;
    }
    if (setup.audio) s.audio = &AudioService::install(world, setup.contentDir + "/sounds", setup.audioOptions,
                                                        std::move(setup.audioDevice));
    if (setup.scenes) {
        s.scenes = &SceneManager::install(world, setup.contentDir);
        s.clips = &anim::ClipLibrary::install(world, setup.contentDir + "/anims");
    }
    if (setup.physics) {
        PhysicsOptions p;
        p.contentDir = setup.contentDir;
        s.physics = &PhysicsSystem::install(world, p);
    }
    if (setup.navigation) {
        NavOptions n;
        n.contentDir = setup.contentDir;
        s.navigation = &NavSystem::install(world, n);
    }
    // The callback doubles as the switch: unset means no render system and no GL drawing of the
    // UI.
    if (setup.drawableSize) {
        RenderSystemOptions r;
        r.contentDir = setup.contentDir;
        r.drawableSize = setup.drawableSize;
        s.render = &RenderSystem::install(world, r);
        if (s.ui && setup.drawUi) s.ui->attachRenderer(makeGlUiRenderer());
    }
    return s;
}

void shutDownEngineServices(EngineServices& services) {
    // Null checks let this run on a record from a set-up that stopped early or had no window.
    if (services.ui) services.ui->detachRenderer();
    if (services.render) services.render->shutdown();
}

} // namespace engine
