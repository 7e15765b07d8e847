/*
 * Turns a scene object's transform and camera fields into the description the renderer draws from,
 * and converts points between world, viewport and screen. The matrix and point queries go through
 * renderCamera(), which refills the one cached built_ and hands out a reference to it. The screen
 * conversions are the viewport ones scaled by pixelSize(), which also feeds aspect() unless an
 * aspect override is set. Enabling enlists the camera with the render system and disabling delists
 * it, if the world has one.
 */
#include "engine/render/scene/camera_component.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/app/screen.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/render_texture.h"
#include "engine/render/scene/render_system.h"

namespace engine {

ENGINE_NAMED_ENUM_CODEC(CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing")

namespace {

render::ClearFlags toRenderClear(CameraClearFlags f) {
    switch (f) {
    case CameraClearFlags::Skybox: return render::ClearFlags::Sky;
    case CameraClearFlags::SolidColor: return render::ClearFlags::SolidColor;
    case CameraClearFlags::Depth: return render::ClearFlags::DepthOnly;
    case CameraClearFlags::Nothing: return render::ClearFlags::Nothing;
    }
    // Reached only by a value outside the four enumerators, which a cast from int can produce.
    return render::ClearFlags::Sky;
}

bool validClear(CameraClearFlags f) {
    const int v = static_cast<int>(f);
    return v >= 0 && v <= 3;
}

} // namespace

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("cullingMask", &Camera::cullingMask)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize);
}

void Camera::awake() {
    // The field may hold any int: 7, for example, is logged and replaced by Skybox here, so the
    // later draws need no message.
    if (!validClear(clearFlags)) {
        logLine("Camera on '" + gameObject().name() + "': field clearFlags " +
                std::to_string(static_cast<int>(clearFlags)) + " is not 0..3; clearing to the sky");
        clearFlags = CameraClearFlags::Skybox;
    }
}

void Camera::onEnable() {
    if (auto* rs = world().service<RenderSystem>()) rs->enlist(*this);
}

void Camera::onDisable() {
    if (auto* rs = world().service<RenderSystem>()) rs->delist(*this);
}

Camera* Camera::main(const World& world) {
    for (GameObject* o : world.findAllWithTag("MainCamera"))
        for (Camera* c : o->getComponents<Camera>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

const render::Camera& Camera::renderCamera() const {
    // Writes into the mutable member although the method is const: a reference from an earlier
    // call sees the new values, and two threads must not call this on one camera at once.
    render::Camera& c = built_;
    const Transform& t = transform();
    c.position = t.position();
    c.rotation = t.rotation();
    c.viewOverride = viewOverride_;
    c.fieldOfView = fieldOfView;
    c.nearClip = nearClipPlane;
    c.farClip = farClipPlane;
    c.orthographic = orthographic;
    c.orthographicSize = orthographicSize;
    c.aspectOverride = aspectOverride_;
    c.projectionOverride = projectionOverride_;
    c.depth = depth;
    // Checked again because clearFlags is public and can change after awake().
    c.clearFlags = validClear(clearFlags) ? toRenderClear(clearFlags) : render::ClearFlags::Sky;
    c.backgroundColor = backgroundColor;
    // The cast keeps the bit pattern, so -1 becomes 0xFFFFFFFF with all 32 layer bits set.
    c.cullingMask = static_cast<std::uint32_t>(cullingMask);
    c.target = targetTexture;
    c.invertCulling = invertCulling;
    c.receivesShadows = receivesShadows;
    c.lodScale = lodScale;
    c.farMeshesOnly = farMeshesOnly;
    c.drawDistance = drawDistance;
    c.cullRect = cullRect;
    return c;
}

void Camera::releaseTarget() {
    targetTexture.reset();
    // built_ keeps its own copy of the target from the last renderCamera() call, so clearing the
    // field alone would not let go of the texture.
    built_.target.reset();
    built_.skyMaterial.reset();
}

glm::ivec2 Camera::pixelSize() const {
    if (targetTexture) return {targetTexture->width(), targetTexture->height()};
    if (const auto* rs = world().service<RenderSystem>()) return rs->drawableSize();
    if (const auto* screen = world().service<Screen>()) return {screen->width(), screen->height()};
    return {1280, 720};
}

float Camera::aspect() const {
    if (aspectOverride_) return *aspectOverride_;
    const glm::ivec2 size = pixelSize();
    // A 1280x720 target gives about 1.78; a size with a zero side gives 1 instead of dividing by
    // zero.
    return size.x > 0 && size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const { return renderCamera().viewMatrix(); }

glm::mat4 Camera::projectionMatrix() const { return renderCamera().projectionMatrix(aspect()); }

Ray Camera::viewportPointToRay(glm::vec2 v) const {
    const render::Camera& c = renderCamera();
    const glm::mat4 inverse = glm::inverse(c.projectionMatrix(aspect()) * c.viewMatrix());
    // Viewport y points down and device y points up, hence the flip: (0.5, 0.25) becomes (0, 0.5).
    const glm::vec2 ndc(v.x * 2.0f - 1.0f, 1.0f - v.y * 2.0f);
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    // Undoes the perspective divide; without it the two points would not be in world units.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    const glm::vec3 along = glm::vec3(farPoint - nearPoint);
    const float length = glm::length(along);
    Ray ray;
    ray.origin = glm::vec3(nearPoint);
    // If both points coincide there is no direction to normalize, so the camera's forward stands
    // in.
    ray.direction = length > 0.0f ? along / length : c.forward();
    return ray;
}

Ray Camera::screenPointToRay(glm::vec2 p) const {
    // At least one pixel a side, so a target without a size does not divide by zero.
    const glm::vec2 size = glm::max(glm::vec2(pixelSize()), glm::vec2(1.0f));
    return viewportPointToRay(p / size);
}

glm::vec3 Camera::worldToViewportPoint(glm::vec3 p) const {
    const render::Camera& c = renderCamera();
    const glm::vec4 clip = c.projectionMatrix(aspect()) * c.viewMatrix() * glm::vec4(p, 1.0f);
    const float distance = glm::dot(p - c.eyePosition(), c.forward());
    // In a perspective view w is zero for points level with the eye, where no projection exists;
    // the centre is returned with the distance still valid.
    if (clip.w == 0.0f) return {0.5f, 0.5f, distance};
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, 0.5f - ndc.y * 0.5f, distance};
}

glm::vec3 Camera::worldToScreenPoint(glm::vec3 p) const {
    const glm::vec3 v = worldToViewportPoint(p);
    const glm::vec2 size(pixelSize());
    return {v.x * size.x, v.y * size.y, v.z};
}

glm::vec3 Camera::screenToWorldPoint(glm::vec3 p) const {
    const Ray ray = screenPointToRay(glm::vec2(p));
    const render::Camera& c = renderCamera();
    const glm::vec3 forward = c.forward();
    const float along = glm::dot(ray.direction, forward);
    const float start = glm::dot(ray.origin - c.eyePosition(), forward);
    // A ray that does not advance along forward never reaches the requested depth.
    if (along <= 0.0f) return ray.origin;
    // The ray starts on the near plane, so that depth is already covered, and a slanted ray must
    // run further. With start 0.3, along 0.5 and z 10 it runs 9.7 / 0.5 = 19.4 units.
    return ray.getPoint((p.z - start) / along);
}

} // namespace engine
