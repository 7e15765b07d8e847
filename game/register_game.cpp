/*
 * Fills a component registry in two stages: the engine and kit modules first add their own types
 * through their registration functions, then the game's component types are added one by one. Each
 * game type is given as a template argument paired with a text name. Nothing is kept here and
 * nothing is returned, so the registry passed in carries the whole result.
 */
#include "game/register_game.h"

#include "engine/anim/register_anim.h"
#include "engine/audio/audio_service.h"
#include "engine/nav/register_nav.h"
#include "engine/physics/register_physics.h"
#include "engine/render/scene/register_render.h"
#include "engine/ui/register_ui.h"
#include "game/ads/ads_manager.h"
#include "game/hunt/dog_controller.h"
#include "game/hunt/duck_animation_controller.h"
#include "game/hunt/gui_manager.h"
#include "game/hunt/hit_effects.h"
#include "game/hunt/hunt_kit_hooks.h"
#include "game/progression/levels_data.h"
#include "game/progression/levels_manager.h"
#include "game/progression/lock_mark_controller.h"
#include "game/progression/gun_figures.h"
#include "game/progression/store_manager.h"
#include "game/shell/menu_manager.h"
#include "game/shell/sound_manager.h"
#include "game/shell/splash_manager.h"
#include "game/view/camera_control.h"
#include "game/view/display_switches.h"
#include "game/view/float_bob.h"
#include "game/view/fly_by_path.h"
#include "kit/fps/register_fps.h"
#include "kit/path/path_follower.h"
#include "kit/touch/touch_controls.h"
#include "kit/visual/register_visual.h"

namespace game {

void registerGameComponents(engine::ComponentRegistry& registry) {
    engine::registerUiComponents(registry);
    engine::registerAudioComponents(registry);
    engine::registerRenderComponents(registry);
    engine::registerPhysicsComponents(registry);
    engine::registerNavComponents(registry);
    engine::registerAnimComponents(registry);
    kit::registerPathComponents(registry);
    kit::touch::registerTouchComponents(registry);
    kit::fps::registerFpsComponents(registry);
    kit::visual::registerVisualComponents(registry);
    // The compiler does not tie the text to the class: renaming a class leaves its string as it
    // was, and scene data that uses the old string depends on it staying so.
    registry.add<SoundManager>("SoundManager");
    registry.add<SplashManager>("SplashManager");
    registry.add<MenuManager>("MenuManager");
    registry.add<StoreManager>("StoreManager");
    registry.add<GunFigures>("GunFigures");
    // GunStatsPanel, like GameManager and CoinPop below, has no header of its own name among the
    // includes. Its declaration arrives through one of the other headers, so look through this
    // list before dropping an include that seems unneeded.
    registry.add<GunStatsPanel>("GunStatsPanel");
    registry.add<LevelsManager>("LevelsManager");
    registry.add<LevelsData>("LevelsData");
    registry.add<LockMarkController>("LockMarkController");
    registry.add<AdsManager>("AdsManager");
    registry.add<GUIManager>("GUIManager");
    registry.add<GameManager>("GameManager");
    registry.add<DuckAnimationController>("DuckAnimationController");
    registry.add<DogController>("DogController");
    registry.add<DestroyBlood>("DestroyBlood");
    registry.add<WaterSplashController>("WaterSplashController");
    registry.add<CoinPop>("CoinPop");
    registry.add<DetectBullet>("DetectBullet");
    registry.add<HuntKitHooks>("HuntKitHooks");
    registry.add<FlyByPath>("FlyByPath");
    registry.add<CameraControl>("CameraControl");
    registry.add<FloatBob>("FloatBob");
    registry.add<DisplaySwitches>("DisplaySwitches");
}

} // namespace game
