#pragma once
// Rotate: turns its object about the vertical axis at 100 degrees a second (a
// coin or a prop on show), keeping the tilt it had at start.
//
// Owns: the Euler angles it applies (degrees), taken from the object at start.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/component_type.h"

namespace kit::visual {

class Rotate : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = 100.0f;
    static void describe(engine::TypeBuilder<Rotate>&) {}
    void start() override;
    void update() override;
    glm::vec3 angles() const { return angle; }

private:
    glm::vec3 angle{0.0f};
};

} // namespace kit::visual
