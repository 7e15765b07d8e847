#pragma once
// FPSPlayer: the player as a whole: hit points and damage, the crosshair, the
// captured mouse look, and what the body meets.
//
// At start it sets the time scale to 1 (a level begins running) and, while
// the game runs (time scale above 0) and the player is alive, keeps the
// mouse captured for the look, from the moment it is enabled (so the first
// frame a level is drawn already has the look, and what follows the look,
// such as the on-screen controls, right); at time scale 0 (a panel, the
// pause menu) and when it goes away it lets the mouse go. The crosshair image
// (`CrosshairGuiTexture`) is shown while a weapon is held and the sights are
// not up.
//
// Extension point: triggerHooks run, in the order added, each time the
// player's body enters a trigger volume (water, a zone), before anything
// else of the kit sees it.
#include <functional>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/ui/image.h"
#include "kit/fps/fps_state.h"

namespace engine {
class Collider;
}

namespace kit::fps {

class PlayerWeapons;

class FPSPlayer : public engine::Component, public state::FPSPlayer {
public:
    float hitPoints = 100.0f;
    float maximumHitPoints = 100.0f;
    engine::Ref<engine::Image> CrosshairGuiTexture;
    bool crosshairEnabled = true;
    engine::Ref<engine::GameObject> weaponObj;           // the weapons' root
    engine::Ref<PlayerWeapons> PlayerWeaponsComponent;   // found below this object when unset

    bool zoomed = false; // the sights are up (Ironsights sets it)
    // The player object stands at the scene's root (its template's root was
    // taken away); the camera control smooths its view only then.
    bool removePrefabRoot = true;
    bool dead() const { return hitPoints <= 0; }

    using TriggerHook = std::function<void(FPSPlayer&, engine::Collider&)>;
    void addTriggerHook(TriggerHook hook) { triggerHooks_.push_back(std::move(hook)); }

    // Takes damage (NPC attacks, falls); at 0 hit points the player is dead.
    void ApplyDamage(float damage);
    void HealPlayer(float amount);

    static void describe(engine::TypeBuilder<FPSPlayer>& t);
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    void capture(bool on);
    std::vector<TriggerHook> triggerHooks_;
    bool captured_ = false;
};

} // namespace kit::fps
