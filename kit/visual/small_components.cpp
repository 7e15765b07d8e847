// Rotate, ActionCam and FPS: each a few lines of behaviour.
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "kit/visual/action_cam.h"
#include "kit/visual/fps_counter.h"
#include "kit/visual/screen_corner.h"
#include "kit/visual/rotate.h"

namespace kit::visual {

void Rotate::start() { angle = transform().eulerAngles(); }

void Rotate::update() {
    // Added to the stored angles instead of reading them back, since Euler angles taken from a
    // rotation can return as a different triple and upset the tilt. A frame of 0.02 s adds 2
    // degrees.
    angle.y += kDegreesPerSecond * world().time().deltaTime;
    transform().setEulerAngles(angle);
}

void ActionCam::update() { transform().translate(engine::kForward * (speed * world().time().deltaTime)); }

void FPS::awake() {
    guiStyleHeader.fontSize = 14;
    guiStyleHeader.textColor = {1.0f, 0.0f, 0.0f, 1.0f};
}

void FPS::update() {
    if (const auto* input = world().service<engine::Input>(); input && input->keyWentDown(engine::Key::F3))
        shown = !shown;
    timeleft -= world().time().deltaTime;
    ++frames;
    // timeleft starts at 0, so the first update closes an interval at once. Later resets drop the
    // overshoot: frames of 0.3 s close after 1.2 s and show 4.
    if (timeleft <= 0.0f) {
        fps = static_cast<float>(frames);
        timeleft = 1.0f;
        frames = 0;
    }
}

void FPS::onGUI() {
    if (!shown) return;
    const glm::vec2 at = screenPixels(world(), corner);
    engine::gui::label({at.x, at.y, 120, 30}, "FPS: " + std::to_string(static_cast<int>(fps)), guiStyleHeader);
}

} // namespace kit::visual
