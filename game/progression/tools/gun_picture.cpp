#include "gun_picture.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/material.h"
#include "engine/render/model.h"
#include "picture_frame.h"

namespace store_pictures {

using namespace engine::render;

namespace {

// Looking at the gun's right side (+X), its muzzle (forward, -Z) to the right
// of the picture, turned a little towards the muzzle and seen slightly from
// above.
const glm::vec3 kViewDirection = glm::normalize(glm::vec3(-1.0f, -0.2f, 0.16f));

RenderSettings studioLight() {
    RenderSettings s;
    s.light.direction = glm::normalize(glm::vec3(-0.7f, -0.65f, 0.3f)); // over the viewer's shoulder
    s.light.color = glm::vec3(1.0f, 0.96f, 0.88f);
    s.light.intensity = 0.9f;
    s.light.shadows = false; // a gun alone on a card: nothing to cast on
    s.ambientSky = glm::vec4(0.46f, 0.49f, 0.55f, 1.0f);
    s.ambientGround = glm::vec4(0.2f, 0.18f, 0.16f, 1.0f);
    return s;
}

// An orthographic camera along kViewDirection that fits the model's bounds
// into the picture with a small margin.
Camera framingCamera(const Bounds& bounds, float aspect) {
    Camera camera;
    camera.orthographic = true;
    const glm::vec3 centre = bounds.centre();
    const float reach = glm::length(bounds.size()) + 1.0f;
    lookAt(camera, centre - kViewDirection * reach, centre);
    camera.nearClip = 0.01f;
    camera.farClip = reach * 2.0f + 1.0f;

    // Where the corners of the bounds land on the camera's right and up axes.
    const glm::mat4 view = camera.viewMatrix();
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? bounds.max.x : bounds.min.x, (i & 2) ? bounds.max.y : bounds.min.y,
                               (i & 4) ? bounds.max.z : bounds.min.z);
        const glm::vec2 p = glm::vec2(view * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Re-centre on the projected box, then fit its larger side.
    const glm::vec2 mid = (lo + hi) * 0.5f;
    const glm::mat4 toWorld = glm::inverse(view);
    const glm::vec3 shift = glm::vec3(toWorld * glm::vec4(mid, 0.0f, 0.0f));
    lookAt(camera, centre + shift - kViewDirection * reach, centre + shift);
    const glm::vec2 half = (hi - lo) * 0.5f;
    const float margin = 1.1f;
    camera.orthographicSize = std::max(half.y, half.x / aspect) * margin;
    camera.clearFlags = ClearFlags::SolidColor;
    camera.backgroundColor = glm::vec4(0.0f);
    return camera;
}

} // namespace

Image renderGunPicture(Renderer& renderer, const std::string& modelPath, int width, int height) {
    ModelLoadResult loaded = loadModelFile(modelPath);
    if (!loaded) return {};
    auto lit = Material::create(renderer.shaders().find("lit"), "gun");
    if (!lit) return {};
    const MaterialTable materials{{"lit", lit}};
    std::shared_ptr<Model> model = Model::create(*loaded.model, materials);
    if (!model) return {};
    std::vector<DrawItem> items;
    model->addDrawItems(items, glm::mat4(1.0f), 0, false);
    const RenderSettings settings = studioLight();
    const Camera camera = framingCamera(loaded.model->bounds(), static_cast<float>(width) / static_cast<float>(height));
    return renderPicture(renderer, camera, items, settings, width, height);
}

} // namespace store_pictures
