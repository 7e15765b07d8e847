#include "kit/fps/ironsights.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/scene/camera_component.h"
#include "kit/fps/fps_player.h"
#include "kit/fps/input_control.h"

namespace kit::fps {

void Ironsights::describe(engine::TypeBuilder<Ironsights>& t) {
    t.field("zoomFov", &Ironsights::zoomFov)
        .field("zoomSpeed", &Ironsights::zoomSpeed)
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
}

} // namespace kit::fps
