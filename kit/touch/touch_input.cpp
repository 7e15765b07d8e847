/*
 * Merges the input map, the mouse look and the on-screen controls into one set of named buttons
 * and axes. beginFrame() clears the old reports, gathers the pointers, lets the controls report,
 * and then updates the held and smoothed state of each followed name. That order matters: controls
 * read the pointers, and rawNow() reads what they reported. Button getters and eased axes return
 * this stored state, while raw axes are worked out on demand.
 */
#include "kit/touch/touch_input.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_system.h"
#include "kit/touch/named_inputs.h"
#include "kit/touch/touch_controls.h"

namespace kit::touch {

TouchInput& TouchInput::install(engine::World& world) {
    // Repeated calls return the same instance, so the bindings and the frame system are added once
    // per world.
    if (TouchInput* existing = world.service<TouchInput>()) return *existing;
    engine::Input& input = engine::installInput(world);
    bindDesktopDefaults(input.map());
    TouchInput& touch = world.provide(std::make_shared<TouchInput>(world, input));
    // The lambda holds a reference, so the world must keep the provided object alive for as long
    // as the system runs.
    world.addSystem(engine::FramePhase::Input, [&touch] { touch.beginFrame(); });
    return touch;
}

TouchInput::TouchInput(engine::World& world, engine::Input& input) : world_(world), input_(input) {
    // Every name of the kit's table is followed from the first frame, so its
    // first press is seen as a press.
    for (auto n : buttonNames()) entry(n);
    for (auto n : smoothedAxisNames()) entry(n);
}

// Asking for an unknown name starts following it; its state is first worked out at the next
// beginFrame().
TouchInput::Named& TouchInput::entry(std::string_view name) const {
    auto it = names_.find(name);
    if (it == names_.end()) it = names_.emplace(std::string(name), Named{}).first;
    it->second.touched = true;
    return it->second;
}

float TouchInput::reported(std::string_view name) const {
    const auto it = reports_.find(name);
    return it == reports_.end() ? 0.0f : it->second;
}

void TouchInput::addControl(OnScreenControl& control) {
    // No duplicates, so a control is sampled once a frame. The list holds plain pointers: a
    // control must be removed before it is destroyed.
    if (std::find(controls_.begin(), controls_.end(), &control) == controls_.end()) controls_.push_back(&control);
}

void TouchInput::removeControl(OnScreenControl& control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), &control), controls_.end());
}

void TouchInput::gatherPointers() {
    pointers_.clear();
    const engine::InputSnapshot& s = input_.snapshot();
    if (!s.touches.empty()) fingerSeen_ = true;
    // Ended touches are left out, and that absence is what makes a stick or look pad let go.
    for (const engine::TouchPoint& t : s.touches)
        if (!t.ended) pointers_.push_back({t.id, t.position, t.delta, t.began});
    const engine::ButtonEdges& left = s.mouseButton(engine::MouseButton::Left);
    // While the look is not captured, the held left button acts as a finger with the fixed id
    // kMousePointer; wentDown serves as began, so a click can grab a stick.
    if (!look_ && s.mouseKnown && left.held) pointers_.push_back({kMousePointer, s.mousePosition, s.mouseDelta, left.wentDown});
}

float TouchInput::rawNow(std::string_view name) const {
    float v = 0;
    if (name == kMouseX || name == kMouseY) {
        if (look_) {
            const glm::vec2 d = input_.mouseDelta();
            // Screen y grows downwards; looking up is positive.
            v = (name == kMouseX ? d.x : -d.y) * mouseSensitivity;
        }
    } else if (name == kMouseScrollWheel) {
        v = input_.mouseWheel().y * wheelScale;
    } else {
        v = input_.value(name);
    }
    // The larger magnitude wins, not the sum: 1 from a key and 0.4 from a stick give 1.
    const float fromControls = reported(name);
    if (std::fabs(fromControls) > std::fabs(v)) v = fromControls;
    if (name == kMouseX || name == kMouseY || name == kMouseScrollWheel) return v; // motion is not capped
    return std::clamp(v, -1.0f, 1.0f);
}

// Controls may share a name: reports of 0.3 and -0.8 leave -0.8, in either order.
void TouchInput::report(std::string_view name, float value) {
    auto it = reports_.find(name);
    if (it == reports_.end()) reports_.emplace(std::string(name), value);
    else if (std::fabs(value) > std::fabs(it->second)) it->second = value;
}

void TouchInput::beginFrame() {
    reports_.clear();
    gatherPointers();
    if (!controls_.empty()) {
        const engine::UiSystem* ui = world_.service<engine::UiSystem>();
        const engine::UiLayout layout = ui ? ui->layout() : engine::UiLayout{};
        // A copy: a control's report may not add or remove controls, but be safe against it.
        const std::vector<OnScreenControl*> controls = controls_;
        for (OnScreenControl* c : controls) c->sample(*this, layout);
    }
    // Enters names known only to controls before the loop, so they get their state in this same
    // frame.
    for (const auto& [name, value] : reports_) entry(name);
    const float dt = world_.time().deltaTime;
    for (auto& [name, n] : names_) {
        // Must be saved before held is overwritten, since the press and release edges compare the
        // two.
        n.wasHeld = n.held;
        const float raw = rawNow(name);
        n.held = std::fabs(raw) >= 0.5f;
        // A press and release within one frame leaves nothing held; tapped makes both
        // getButtonDown() and getButtonUp() true for it.
        n.tapped = !n.held && input_.wentDown(name);
        // Easing, the way keyboard axes feel: towards the raw value, straight to 0 on a reversal.
        // Analog values (part-way sticks) are already smooth and are followed as they are.
        if (raw * n.smoothed < 0) n.smoothed = 0;
        const bool analog = std::fabs(raw) > 0 && std::fabs(raw) < 1;
        // With a sensitivity of 3 and a dt of 0.1, a held key eases through 0.3, 0.6 and 0.9 to 1;
        // the min and max prevent overshoot.
        const float step = axisSensitivity * dt;
        if (analog) n.smoothed = raw;
        else if (n.smoothed < raw) n.smoothed = std::min(raw, n.smoothed + step);
        else n.smoothed = std::max(raw, n.smoothed - step);
    }
}

bool TouchInput::getButton(std::string_view name) const { return entry(name).held; }
bool TouchInput::getButtonDown(std::string_view name) const {
    const Named& n = entry(name);
    return (n.held && !n.wasHeld) || n.tapped;
}
bool TouchInput::getButtonUp(std::string_view name) const {
    const Named& n = entry(name);
    return (!n.held && n.wasHeld) || n.tapped;
}
float TouchInput::getAxisRaw(std::string_view name) const {
    // Called only so that the name is followed from now on.
    entry(name);
    return rawNow(name);
}
float TouchInput::getAxis(std::string_view name) const {
    if (name == kMouseScrollWheel) return rawNow(name); // an impulse per notch: easing would smear it over frames
    return entry(name).smoothed;
}

// look_ gives the mouse one role at a time: captured, its motion feeds the mouse axes; free, it is
// a pointer.
void TouchInput::setLookCaptured(bool on) {
    look_ = on;
    input_.setCursorCaptured(on);
}

} // namespace kit::touch
