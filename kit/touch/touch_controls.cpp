/*
 * Turns pointers over UI rectangles into named values for TouchInput. Controls join that service
 * when enabled and leave it when disabled; in between it calls sample() on each of them every
 * frame, with the layout that screenRect() searches. TouchButton checks the pointers afresh each
 * time, while TouchStick and TouchLookPad remember the id of the pointer that began on them until
 * it drops out of the list. Reports last one frame, so a control releases a name simply by no
 * longer reporting it.
 */
#include "kit/touch/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "kit/touch/touch_controls_panel.h"
#include "kit/touch/touch_input.h"

namespace kit::touch {

namespace {
// The pointer list is rebuilt every frame, so a grabbed pointer is found again by id rather than
// kept by address. Null tells the stick or look pad that it has lifted.
const Pointer* findPointer(const TouchInput& input, int id) {
    for (const Pointer& p : input.pointers())
        if (p.id == id) return &p;
    return nullptr;
}
} // namespace

// ---- OnScreenControl ----

void OnScreenControl::onEnable() {
    // Registration is tried only here, so TouchInput must be installed before the control is
    // enabled.
    if (TouchInput* input = world().service<TouchInput>()) input->addControl(*this);
}

void OnScreenControl::onDisable() {
    if (TouchInput* input = world().service<TouchInput>()) input->removeControl(*this);
}

engine::UiRect OnScreenControl::screenRect(const engine::UiLayout& layout) const {
    const engine::UiNode* node = layout.find(gameObject());
    return node ? node->rect : engine::UiRect{};
}

// ---- TouchButton ----

void TouchButton::describe(engine::TypeBuilder<TouchButton>& t) {
    t.field("buttonName", &TouchButton::buttonName).field("pressedColor", &TouchButton::pressedColor);
}

void TouchButton::tint(bool on) {
    engine::Image* image = getComponent<engine::Image>();
    if (!image) return;
    // The resting colour is read before the first write to the image, so the pressed colour is not
    // taken for it.
    if (!restKnown_) {
        restColor_ = image->color;
        restKnown_ = true;
    }
    // The tint multiplies: a resting channel of 0.8 under 0.75 shows as 0.6.
    image->color = on ? restColor_ * pressedColor : restColor_;
}

void TouchButton::sample(TouchInput& input, const engine::UiLayout& layout) {
    const engine::UiRect rect = screenRect(layout);
    bool on = false;
    if (!rect.empty())
        for (const Pointer& p : input.pointers()) on = on || rect.contains(p.position);
    // Compares with the last frame's held_, so it has to come before the assignment below.
    if (on != held_) tint(on);
    held_ = on;
    if (on && !buttonName.empty()) input.report(buttonName, 1.0f);
}

void TouchButton::onDisable() {
    // A disabled button is no longer sampled, so the tint has to be undone here.
    if (held_) tint(false);
    held_ = false;
    OnScreenControl::onDisable();
}

// ---- TouchStick ----

void TouchStick::describe(engine::TypeBuilder<TouchStick>& t) {
    t.field("axisX", &TouchStick::axisX)
        .field("axisY", &TouchStick::axisY)
        .field("upButton", &TouchStick::upButton)
        .field("downButton", &TouchStick::downButton)
        .field("leftButton", &TouchStick::leftButton)
        .field("rightButton", &TouchStick::rightButton)
        .field("radius", &TouchStick::radius)
        .field("knob", &TouchStick::knob);
}

void TouchStick::sample(TouchInput& input, const engine::UiLayout& layout) {
    const engine::UiRect rect = screenRect(layout);
    const Pointer* p = grabbing_ ? findPointer(input, grabbed_) : nullptr;
    // Losing one pointer and taking another can happen in the same frame. Only a pointer that has
    // just gone down qualifies, so a finger sliding in from elsewhere does not take the stick.
    if (!p) {
        grabbing_ = false;
        if (!rect.empty())
            for (const Pointer& candidate : input.pointers())
                if (candidate.began && rect.contains(candidate.position)) {
                    p = &candidate;
                    grabbed_ = candidate.id;
                    grabbing_ = true;
                    break;
                }
    }
    value_ = glm::vec2(0.0f);
    if (p && !rect.empty()) {
        // Pixels for full deflection: a 200 by 160 stick with radius 0.5 gives 0.5 * 160 * 0.5 =
        // 40. The lower bounds keep the division below away from zero.
        const float reach = std::max(1.0f, 0.5f * std::min(rect.size().x, rect.size().y) * std::max(radius, 0.05f));
        glm::vec2 offset = (p->position - rect.center()) / reach;
        offset.y = -offset.y; // screen y grows downwards; pushing up is forward
        const float len = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        // Capped by length rather than per axis, so the direction survives: (3, 4) becomes (0.6,
        // 0.8).
        value_ = len > 1.0f ? offset / len : offset;
    }
    if (!axisX.empty()) input.report(axisX, value_.x);
    if (!axisY.empty()) input.report(axisY, value_.y);
    const auto direction = [&](const std::string& name, float v) {
        if (!name.empty() && v >= 0.5f) input.report(name, 1.0f);
    };
    // Diagonals can hold two buttons: (0.6, 0.8) reports both rightButton and upButton.
    direction(upButton, value_.y), direction(downButton, -value_.y);
    direction(rightButton, value_.x), direction(leftButton, -value_.x);
    placeKnob(layout);
}

void TouchStick::placeKnob(const engine::UiLayout& layout) {
    if (!knob) return;
    engine::Transform& t = knob->transform();
    // Later offsets are added to this first position; adding them to the current one would make
    // them pile up.
    if (!knobRestKnown_) {
        knobRest_ = t.localPosition();
        knobRestKnown_ = true;
    }
    // The knob moves in layout units: the stick's half size in pixels over the pixels per unit.
    const engine::UiNode* node = layout.find(gameObject());
    if (!node) return;
    // A stick 200 pixels wide at 2 pixels per unit has a half width of 50 units, so value_.x = 0.5
    // with radius 1 shifts the knob by 25.
    const glm::vec2 half = node->rect.size() * 0.5f / std::max(node->unitScale, 1e-3f);
    t.setLocalPosition(knobRest_ + glm::vec3(value_.x * half.x * radius, value_.y * half.y * radius, 0.0f));
}

void TouchStick::onDisable() {
    grabbing_ = false;
    value_ = glm::vec2(0.0f);
    // Without knobRestKnown_, a knob that was never moved would jump to the default knobRest_.
    if (knob && knobRestKnown_) knob->transform().setLocalPosition(knobRest_);
    OnScreenControl::onDisable();
}

// ---- TouchLookPad ----

void TouchLookPad::describe(engine::TypeBuilder<TouchLookPad>& t) {
    t.field("axisX", &TouchLookPad::axisX).field("axisY", &TouchLookPad::axisY).field("sensitivity",
                                                                                       &TouchLookPad::sensitivity);
}

void TouchLookPad::sample(TouchInput& input, const engine::UiLayout& layout) {
    const Pointer* p = grabbing_ ? findPointer(input, grabbed_) : nullptr;
    if (!p) {
        grabbing_ = false;
        // The rectangle matters only for starting a drag; a grabbed pointer may leave the pad and
        // still be followed.
        const engine::UiRect rect = screenRect(layout);
        if (!rect.empty())
            for (const Pointer& candidate : input.pointers())
                if (candidate.began && rect.contains(candidate.position)) {
                    grabbed_ = candidate.id;
                    grabbing_ = true;
                    break;
                }
        return; // the first frame of a drag has no motion yet
    }
    // Uses motion, not position, so it does not matter where on the pad the drag began: 20 pixels
    // at 0.1 report 2.
    if (!axisX.empty()) input.report(axisX, p->delta.x * sensitivity);
    if (!axisY.empty()) input.report(axisY, -p->delta.y * sensitivity);
}

void registerTouchComponents(engine::ComponentRegistry& registry) {
    registry.add<TouchButton>("TouchButton");
    registry.add<TouchStick>("TouchStick");
    registry.add<TouchLookPad>("TouchLookPad");
    registry.add<TouchControlsPanel>("TouchControlsPanel");
}

} // namespace kit::touch
