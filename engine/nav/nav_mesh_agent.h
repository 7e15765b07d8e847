#pragma once
// NavMeshAgent: moves its object over its scene's navigation mesh towards a
// destination, steering round other agents (one Detour crowd per scene).
//
//   {"type": "NavMeshAgent", "fields": {"speed": 3.5, "acceleration": 8, "angularSpeed": 120,
//                                       "radius": 0.5, "height": 2, "stoppingDistance": 1}}
//
// The agent joins the mesh when it is ready and the object stands on it
// (within its radius plus half a metre across); until then isOnNavMesh() is
// false and the object is left where it is. Once on the mesh the agent owns
// the object's position (and, with updateRotation, its yaw, turning at most
// angularSpeed degrees a second towards where it walks); moving the object by
// code puts the agent there. It arrives when the remaining distance is within
// stoppingDistance (at least 5 cm): the path ends and hasPath() turns false.
// stop() halts it keeping the destination; resume() walks on. Speed and the
// other fields may change at any time; the next crowd update uses them.
// Destinations set before the agent is on the mesh are kept for when it is.
// `target` (an object of the scene) is where it walks from its start, for
// scenes that send an agent somewhere without code of their own.
#include <glm/vec3.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/component.h"
#include "engine/core/component_type.h"

namespace engine {

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f; // degrees per second
    float radius = 0.5f;
    float height = 2.0f;
    float stoppingDistance = 0.0f;
    bool updateRotation = true;
    Ref<GameObject> target; // walked to from start when set


    static void describe(TypeBuilder<NavMeshAgent>& t);
    void onEnable() override;
    void onDisable() override;
    void start() override;

    // False when the point is not near the mesh (more than 2 m away across).
    bool setDestination(glm::vec3 target);
    glm::vec3 destination() const { return destination_; }
    void stop();
    void resume();
    void Stop() { stop(); }
    void Resume() { resume(); }
    bool isStopped() const { return stopped_; }

    bool isOnNavMesh() const;
    bool hasPath() const;
    bool pathPending() const;
    // Along the path to the destination; 0 with no path.
    float remainingDistance() const;
    glm::vec3 velocity() const;

    // ---- kept by the navigation system ----
    int crowdIndex = -1;
    void* navScene = nullptr;
    glm::mat4 lastMatrix{0.0f};
    bool hasDestination = false;
    bool arrived = false;
    glm::vec3 destination_{0.0f};
    bool stopped_ = false;
};

} // namespace engine
