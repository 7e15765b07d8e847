/*
 * Turns each transform's local position, rotation and scale into world values and back, with one
 * cached matrix per node. Setters store a local value and mark the node and its descendants dirty;
 * localToWorld() rebuilds a matrix when it is next read, ancestors first. World setters convert
 * into the parent's space and end in the local setters, so they share the same dirty marking.
 * Rotation and lossy scale do not come from the matrix: they are multiplied up the parent chain on
 * each call.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/core/game_object.h"

namespace engine {

namespace {
float wrapDegrees(float d) {
    // fmod keeps the sign of its input: -450 gives -90, which the next line lifts to 270.
    float r = std::fmod(d, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0; // keep 359.99999 from reading as a full turn
    return r;
}
} // namespace

glm::quat lookRotation(glm::vec3 direction, glm::vec3 up, glm::vec3 fallbackUp) {
    if (glm::dot(direction, direction) < 1e-12f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = glm::normalize(direction);
    // 0.9999 is the cosine of about 0.8 degrees. Closer to parallel than that, `up` no longer
    // fixes the roll about f.
    if (glm::dot(up, up) < 1e-12f || std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f) up = fallbackUp;
    // quatLookAt builds exactly this: local -Z along f, local +Y towards up.
    return glm::quatLookAt(f, glm::normalize(up));
}

glm::vec3 Transform::toEulerDegrees(glm::quat q) {
    float yaw, pitch, roll;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), yaw, pitch, roll);
    // Extraction yields yaw first, but the vector is ordered by axis: x is pitch, y is yaw, z is
    // roll.
    return {wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(yaw)), wrapDegrees(glm::degrees(roll))};
}

glm::quat Transform::fromEulerDegrees(glm::vec3 d) {
    const glm::vec3 r = glm::radians(d);
    return glm::normalize(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}

void Transform::markDirty() {
    // This holds because localToWorld() cleans a node only after its parent is clean, so a clean
    // node never sits below a dirty one.
    if (dirty_) return; // descendants are dirty already
    dirty_ = true;
    for (Transform* c : children_) c->markDirty();
}

void Transform::setLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(glm::quat q) {
    // Callers may pass any non-zero quaternion; unit length keeps scale out of the matrix and out
    // of products along the chain.
    localRotation_ = glm::normalize(q);
    markDirty();
}
glm::vec3 Transform::localEulerAngles() const { return toEulerDegrees(localRotation_); }
void Transform::setLocalEulerAngles(glm::vec3 degrees) { setLocalRotation(fromEulerDegrees(degrees)); }
void Transform::setLocalScale(glm::vec3 s) {
    localScale_ = s;
    markDirty();
}

const glm::mat4& Transform::localToWorld() const {
    if (dirty_) {
        // Scale acts first, then rotation, then translation: with scale 2, no rotation and
        // position (1, 0, 0), the local point (1, 0, 0) lands on (3, 0, 0).
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        // The recursive call refreshes dirty ancestors before their matrix is used.
        world_ = parent_ ? parent_->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorld()[3]); }

void Transform::setPosition(glm::vec3 p) {
    setLocalPosition(parent_ ? glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f)) : p);
}

glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::setRotation(glm::quat q) {
    // Solves parentRotation * local = q for the local part.
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Transform::eulerAngles() const { return toEulerDegrees(rotation()); }
void Transform::setEulerAngles(glm::vec3 degrees) { setRotation(fromEulerDegrees(degrees)); }

glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::setPositionAndRotation(glm::vec3 p, glm::quat q) {
    setPosition(p);
    setRotation(q);
}

glm::vec3 Transform::forward() const { return rotation() * kForward; }
glm::vec3 Transform::right() const { return rotation() * kRight; }
glm::vec3 Transform::up() const { return rotation() * kUp; }

glm::vec3 Transform::transformPoint(glm::vec3 p) const { return glm::vec3(localToWorld() * glm::vec4(p, 1.0f)); }
glm::vec3 Transform::inverseTransformPoint(glm::vec3 p) const {
    return glm::vec3(worldToLocal() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::transformDirection(glm::vec3 d) const { return rotation() * d; }
glm::vec3 Transform::inverseTransformDirection(glm::vec3 d) const { return glm::inverse(rotation()) * d; }

void Transform::translate(glm::vec3 delta, Space space) {
    if (space == Space::Self) delta = rotation() * delta;
    setPosition(position() + delta);
}

void Transform::rotate(glm::vec3 eulerDegrees, Space space) {
    const glm::quat q = fromEulerDegrees(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) setLocalRotation(localRotation_ * q);
    else setRotation(q * rotation());
}

void Transform::lookAt(glm::vec3 target, glm::vec3 worldUp) {
    const glm::vec3 dir = target - position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    setRotation(lookRotation(dir, worldUp));
}

bool Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return true;
    if (parent && parent->isChildOf(*this)) return false;
    // Read before relinking, because each of these getters goes through the current parent.
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    dirty_ = false; // force markDirty to reach the children
    markDirty();
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        // A world scale of 6 under a parent of scale 2 becomes a local 3. An axis the parent
        // scales to 0 cannot be divided out, so it takes the old world value.
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        setLocalScale(glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    // Called last, when links and pose are final; an unchanged or refused parent never gets here.
    owner_.hierarchyChanged();
    return true;
}

Transform* Transform::find(std::string_view path) const {
    // Each level takes the first child with the right name and never backtracks: with two children
    // called "Panel", only the first is searched for "Panel/Button". An empty path returns this
    // transform.
    const Transform* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

} // namespace engine
