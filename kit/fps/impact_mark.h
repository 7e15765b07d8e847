#pragma once
// ImpactMark: the mark a bullet leaves where it strikes a still surface (the
// weapon's `impactMark` prefab carries one). It lasts `seconds` of scaled
// time, shrinks away over the last `shrinkSeconds` so it does not pop, and
// then removes its object, so a long session of shooting never piles up
// marks. A paused game holds them as they are.
#include <glm/vec3.hpp>

#include "engine/core/component_type.h"

namespace kit::fps {

class ImpactMark : public engine::Component {
public:
    float seconds = 8.0f;
    float shrinkSeconds = 1.0f;

    static void describe(engine::TypeBuilder<ImpactMark>& t);
    void start() override;
    void update() override;
    float age() const { return age_; }

private:
    float age_ = 0;
    glm::vec3 size_{1.0f};
};

} // namespace kit::fps
