#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
//
// Conventions: right-handed, Y up. The one forward direction of the whole
// tree is local -Z (kForward): a transform looks along forward(), a camera
// sees along it (as GL does), and every model with a front (a duck's bill, a
// dog's nose, a gun's muzzle, the hunter's face) is built facing it, so an
// object turned by lookRotation(d) shows its front along d with no turn of its
// own. right() is local +X, up() local +Y, so a creature's left is -X.
// Euler angles are degrees, applied as roll about Z, then pitch about X, then
// yaw about Y (q = Ry * Rx * Rz), and read back in [0, 360).
//
// World values are cached and recomputed when a transform or one of its
// ancestors changes. The children list is owned by the hierarchy: change it
// only through setParent().
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

inline constexpr glm::vec3 kForward{0.0f, 0.0f, -1.0f};
inline constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// The rotation whose forward is `direction` (need not be unit length) and
// whose up lies towards `up`. When the two are (nearly) parallel, as when
// looking straight up or down, `fallbackUp` is used instead, so the result is
// always a valid rotation. A zero direction gives the identity.
glm::quat lookRotation(glm::vec3 direction, glm::vec3 up = kUp, glm::vec3 fallbackUp = glm::vec3(0.0f, 0.0f, 1.0f));

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    // ---- local ----
    glm::vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(glm::vec3 p);
    glm::quat localRotation() const { return localRotation_; }
    void setLocalRotation(glm::quat q);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(glm::vec3 degrees);
    glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(glm::vec3 s);

    // ---- world ----
    glm::vec3 position() const;
    void setPosition(glm::vec3 p);
    glm::quat rotation() const;
    void setRotation(glm::quat q);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(glm::vec3 degrees);
    glm::vec3 lossyScale() const;
    void setPositionAndRotation(glm::vec3 p, glm::quat q);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    const glm::mat4& localToWorld() const;
    glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    glm::vec3 transformPoint(glm::vec3 p) const;
    glm::vec3 inverseTransformPoint(glm::vec3 p) const;
    glm::vec3 transformDirection(glm::vec3 d) const; // rotation only
    glm::vec3 inverseTransformDirection(glm::vec3 d) const;

    void translate(glm::vec3 delta, Space space = Space::Self);
    void rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
    void lookAt(glm::vec3 target, glm::vec3 worldUp = glm::vec3(0, 1, 0));

    // ---- hierarchy ----
    Transform* parent() const { return parent_; }
    // Keeps the world pose when worldPositionStays, else keeps the local values.
    // Refuses (returns false) to make a transform its own ancestor.
    bool setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    Transform* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    // A descendant by a '/'-separated path of names, e.g. "Panel/Button".
    Transform* find(std::string_view path) const;
    Transform* root();
    bool isChildOf(const Transform& ancestor) const; // true for itself too

    // Degrees in [0, 360) for Ry * Rx * Rz.
    static glm::vec3 toEulerDegrees(glm::quat q);
    static glm::quat fromEulerDegrees(glm::vec3 degrees);

private:
    friend class World;
    void markDirty();

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable bool dirty_ = true;
};

} // namespace engine
