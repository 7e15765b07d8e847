/*
 * Lends the mirrors this object's camera and waits for time or input to end the shot. Enabling
 * saves each mirror's viewer and swaps in its own; update polls the clock and the input snapshot;
 * handOver and onDisable both lead to restoreMirrors. The showing_ flag lets only the first of
 * them do the restoring.
 */
#include "kit/visual/establishing_shot.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/scene/camera_component.h"
#include "engine/render/scene/mirror_reflection.h"

namespace kit::visual {

void EstablishingShot::onEnable() {
    startedAt_ = world().time().unscaledTime;
    showing_ = true;
    mirrors_.clear();
    engine::Camera* own = gameObject().getComponent<engine::Camera>();
    // Without a camera on the object the shot still runs its time, but the mirrors are left alone.
    if (!own) return;
    // The water shows what this camera would see mirrored, not the player's view.
    for (engine::MirrorReflection* m : world().findObjectsOfType<engine::MirrorReflection>()) {
        mirrors_.emplace_back(m, m->cam);
        m->cam = own;
    }
}

bool EstablishingShot::inputArrived() const {
    const auto* input = world().service<engine::Input>();
    if (!input) return false;
    const engine::InputSnapshot& s = input->snapshot();
    // Keys, buttons and touches count only on the frame they go down, so one already held as the
    // shot opens does not end it.
    if (s.keysWentDown.any() || s.wheel != glm::vec2(0.0f) || glm::length(s.mouseDelta) > kMousePush) return true;
    for (const engine::ButtonEdges& b : s.mouseButtons)
        if (b.wentDown) return true;
    for (const engine::TouchPoint& t : s.touches)
        if (t.began) return true;
    for (const engine::GamepadState& pad : s.gamepads) {
        for (const engine::ButtonEdges& b : pad.buttons)
            if (b.wentDown) return true;
        // Axes have no such edge, so a threshold stands in: a drift of 0.3 is ignored, while -0.6
        // counts.
        for (float a : pad.axes)
            if (std::abs(a) > 0.5f) return true;
    }
    return false;
}

void EstablishingShot::update() {
    if (!showing_) return;
    if (world().time().unscaledTime - startedAt_ >= seconds || inputArrived()) handOver();
}

void EstablishingShot::handOver() {
    if (!showing_) return;
    // Cleared first, so an onDisable brought on by the removal below finds nothing left to do.
    showing_ = false;
    restoreMirrors();
    if (engine::Camera* own = gameObject().getComponent<engine::Camera>()) own->setEnabled(false);
    if (!gameObject().destroying()) world().destroy(gameObject());
}

void EstablishingShot::restoreMirrors() {
    engine::Camera* own = gameObject().getComponent<engine::Camera>();
    // Only a mirror still looking through this camera is given back; one pointed elsewhere
    // meanwhile keeps its newer viewer.
    for (auto& [mirror, previous] : mirrors_)
        if (engine::MirrorReflection* m = mirror.get(); m && m->cam.get() == own) m->cam = previous.get();
    mirrors_.clear();
}

// Removed with its level (or its scene) while still showing: the mirrors get their viewer back all the same.
void EstablishingShot::onDisable() {
    if (showing_) restoreMirrors();
    showing_ = false;
}

} // namespace kit::visual
