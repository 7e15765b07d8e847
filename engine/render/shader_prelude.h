#pragma once
// Internal to engine/render: the GLSL text put in front of every shader, and
// the C++ mirror of its frame block. Keep the two in the same order.
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace engine::render::detail {

// std140 layout: only mat4 and vec4 members, so C++ packing matches.
struct FrameBlock {
    glm::mat4 view;
    glm::mat4 projection;
    glm::mat4 viewProjection;
    glm::mat4 skyInverse;          // inverse(plain projection * view rotation): pixel -> sky direction
    glm::mat4 shadowMatrix;        // world -> shadow map (u, v, depth) in 0..1
    glm::mat4 lightViewProjection; // world -> light clip space (shadow pass)
    glm::vec4 cameraPosition;      // xyz eye, w time in seconds
    glm::vec4 lightDirection;      // xyz unit vector towards the light, w 1 when a light shines
    glm::vec4 lightColor;          // rgb colour * intensity, w shadow strength
    glm::vec4 ambientSky;
    glm::vec4 ambientGround;
    glm::vec4 fogColor;
    glm::vec4 fogParams;           // x mode (0 off, 1 linear, 2 exp, 3 exp2), y density, z start, w end
    glm::vec4 shadowParams;        // x 1 when shadows on, y map texel size, z fade start, w fade end
    glm::vec4 shadowFilter;        // x taps (0 without shadows, 1 or 4), y depth bias, z normal offset (world units)
    glm::vec4 clipPlane;           // world plane for gl_ClipDistance[0]
};

constexpr unsigned kFrameBlockBinding = 0;
// Vertex attribute location of the per-draw (or per-copy) model matrix: its
// four columns from here.
constexpr unsigned kModelAttribute = 4;
constexpr int kShadowMapUnit = 0;

const char* vertexPrelude();
const char* fragmentPrelude();

} // namespace engine::render::detail
