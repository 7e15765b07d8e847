#pragma once
// Internal to engine/render: the directional light's shadow map (a depth
// texture compared in the shaders) and the fitting of the light's box around
// the part of the view that receives shadows.
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine::render::detail {

struct ShadowFit {
    glm::mat4 lightViewProjection{1.0f}; // world -> light clip space
    glm::mat4 shadowMatrix{1.0f};        // world -> (u, v, depth) in 0..1
    glm::vec3 centre{0.0f};
    float radius = 0.0f;                 // half the light box's width, world units
    float depthRange = 1.0f;             // the light box's depth, world units
    glm::mat4 lightView{1.0f};
};

// Fits a light-space box around the bounding sphere of the camera's view
// between nearClip and `distance`, extended towards the light by
// `casterReach` so tall things outside the view still cast into it. The box
// moves in whole shadow-map texels so shadows do not crawl as the camera moves.
ShadowFit fitShadow(const glm::mat4& cameraView, float fieldOfViewDegrees, float aspect, float nearClip,
                    float distance, const glm::vec3& lightTravel, int mapSize, float casterReach);

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // (Re)allocates for `size` pixels per side; 0 frees it. `smooth` picks
    // linear comparison filtering (soft edges) over nearest (hard texels).
    bool resize(int size, bool smooth);
    int size() const { return size_; }
    std::uint32_t texture() const { return texture_; }
    std::uint32_t framebuffer() const { return framebuffer_; }

private:
    void release();
    int size_ = 0;
    bool smooth_ = false;
    std::uint32_t texture_ = 0;
    std::uint32_t framebuffer_ = 0;
};

} // namespace engine::render::detail
