#include "kit/fps/ironsights.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/scene/camera_component.h"
#include "kit/fps/fps_player.h"
#include "kit/fps/input_control.h"
#include "kit/fps/player_weapons.h"
#include "kit/fps/weapon_behavior.h"

namespace kit::fps {

void Ironsights::describe(engine::TypeBuilder<Ironsights>& t) {
    t.field("zoomFov", &Ironsights::zoomFov)
        .field("zoomSpeed", &Ironsights::zoomSpeed)
        .field("aimPosition", &Ironsights::aimPosition)
        .field("camera", &Ironsights::camera)
        .field("input", &Ironsights::input);
}

void Ironsights::start() {
    if (!camera) camera = engine::Ref<engine::Camera>(getComponent<engine::Camera>());
    if (!input) input = engine::Ref<InputControl>(gameObject().getComponentInParent<InputControl>());
    player_ = gameObject().getComponentInParent<FPSPlayer>();
    if (camera) normalFov = camera->fieldOfView;
}

void Ironsights::update() {
    if (world().time().timeScale <= 0 || !input) return;
    input->refresh();
    zoomed = input->zoomHold;
    if (player_) player_->zoomed = zoomed;
    if (!camera) return;
    const float want = zoomed ? zoomFov : normalFov;
    const float share = std::min(1.0f, zoomSpeed * world().time().deltaTime);
    camera->fieldOfView += (want - camera->fieldOfView) * share;
    raiseGun();
}

float Ironsights::zoomShare() const {
    if (!camera || normalFov == zoomFov) return zoomed ? 1.0f : 0.0f;
    return std::clamp((normalFov - camera->fieldOfView) / (normalFov - zoomFov), 0.0f, 1.0f);
}

void Ironsights::raiseGun() {
    PlayerWeapons* weapons = player_ ? player_->PlayerWeaponsComponent.get() : nullptr;
    WeaponBehavior* inHand = weapons ? weapons->current() : nullptr;
    engine::GameObject* gun = inHand ? &inHand->gameObject() : nullptr;
    if (engine::GameObject* last = raised_.get(); last && last != gun) {
        // Put away while raised: back at the hip for the next time it is drawn.
        if (auto it = hips_.find(last); it != hips_.end()) last->transform().setLocalPosition(it->second);
        raised_ = nullptr;
    }
    if (!gun) return;
    const glm::vec3 hip = hips_.try_emplace(gun, gun->transform().localPosition()).first->second;
    const float t = zoomShare();
    gun->transform().setLocalPosition(hip + (aimPosition - hip) * t);
    raised_ = engine::Ref<engine::GameObject>(gun);
}

} // namespace kit::fps
