/*
 * Ages a mark by scaled frame time, shrinks it near the end and then destroys its object.
 */
#include "kit/fps/impact_mark.h"

#include <algorithm>

#include "engine/core/world.h"

namespace kit::fps {

void ImpactMark::describe(engine::TypeBuilder<ImpactMark>& t) {
    t.field("seconds", &ImpactMark::seconds).field("shrinkSeconds", &ImpactMark::shrinkSeconds);
}

void ImpactMark::start() { size_ = transform().localScale(); }

void ImpactMark::update() {
    age_ += world().time().deltaTime;
    if (age_ >= seconds) {
        world().destroy(gameObject());
        return;
    }
    const float left = seconds - age_;
    // Scales from the size kept at start, so frames do not compound: 0.25 s left of 1 s gives
    // quarter size.
    if (shrinkSeconds > 0 && left < shrinkSeconds) transform().setLocalScale(size_ * std::max(left / shrinkSeconds, 0.0f));
}

} // namespace kit::fps
