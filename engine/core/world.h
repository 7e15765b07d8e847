#pragma once
// The running game: scenes, objects, the frame loop and the services the
// engine's modules provide (preference store, screen, input, audio, ...).
//
// Owns: every Scene and GameObject, the frame clock, the frame-task scheduler,
// the delayed calls, the component registry, the random generator and the
// main-thread queue. Main thread only, except mainQueue().post().
//
// Callers must not delete objects themselves (use destroy()), and must not
// call step() from inside a frame. The order of a frame is written down in
// engine/core/frame_order.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/core/frame_order.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/tasks/delayed_calls.h"
#include "engine/tasks/task_scheduler.h"

namespace engine {

struct SystemId {
    std::uint64_t value = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- clock, tasks, registry ----
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void setTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
    TaskScheduler& tasks() { return tasks_; }
    DelayedCalls& delayedCalls() { return calls_; }
    ComponentRegistry& types() { return types_; }
    const ComponentRegistry& types() const { return types_; }
    Random& random() { return random_; }
    MainThreadQueue& mainQueue() { return *mainQueue_; }
    std::shared_ptr<MainThreadQueue> sharedMainQueue() { return mainQueue_; }

    // ---- the frame ----
    // Runs one frame of unscaledDelta real seconds (see frame_order.h).
    void step(float unscaledDelta);
    bool inFrame() const { return inFrame_; }
    // Systems are the engine modules' part of a frame (physics, scene loading, rendering).
    // Like components, systems added or removed while the systems of a phase
    // run change the list only after that pass: an added one first runs in the
    // next pass of its phase, and a removed one never runs again, while every
    // other system of the pass still runs once.
    SystemId addSystem(FramePhase phase, std::function<void()> run);
    void removeSystem(SystemId id);

    void requestQuit(int exitCode = 0);
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }

    // ---- scenes ----
    // A new scene that is not loaded yet: objects created in it wait for activateScene().
    Scene& createScene(std::string name);
    // Loads the scene: when replacing, every other loaded scene but the persistent one is
    // torn down first (onDisable / onDestroy at once, freed at the end of the frame).
    // Then the scene's objects are awakened and enabled, in creation order.
    void activateScene(Scene& scene, bool replaceOthers = true);
    // Removes a scene that was never activated (a failed load), with its objects.
    void discardScene(Scene& scene);
    // Moves every object of a scene that was never activated into `into` (an
    // instantiated template joining the running scene); they wake up if `into` runs.
    void mergeScene(Scene& from, Scene& into);
    Scene* activeScene() const { return activeScene_; }
    Scene& persistentScene() { return *persistent_; }
    std::vector<Scene*> loadedScenes() const;
    // Moves a root object (and its children) to the persistent scene.
    void dontDestroyOnLoad(GameObject& object);

    // ---- the origin ----
    // Moves every root object of the loaded scenes by `shift`, so everything
    // keeps its place relative to everything else while the numbers near the
    // player stay small, then tells the origin listeners (in the order added),
    // which move the world-space state they keep of their own (physics bodies,
    // navigation meshes, authored world-space paths). A scene still being
    // built, or loaded later beside the shifted ones, comes in at its authored
    // place: shift only with every loaded scene in the same frame of reference.
    void shiftOrigin(glm::vec3 shift);
    std::uint64_t addOriginListener(std::function<void(glm::vec3 shift)> listener);
    void removeOriginListener(std::uint64_t id);

    // ---- objects ----
    // In the given scene, or the active scene (the persistent one when none is loaded).
    GameObject& createObject(std::string name, Scene* scene = nullptr);
    // onDisable / onDestroy are deferred to the end of the frame (between frames, to
    // the return of the outermost world call); children go with their parent. From
    // the call on, what is destroyed is not found and runs no hooks, frame tasks or
    // delayed calls.
    void destroy(GameObject& object);
    void destroy(Component& component);
    std::vector<GameObject*> objectsOf(const Scene& scene) const;
    // The objects without a parent that are active in a loaded scene and not
    // being destroyed, in creation order: one pass over the objects, for what
    // walks the hierarchies every frame (the user interface's layout).
    std::vector<GameObject*> activeRoots() const;

    // ---- find, across loaded scenes, active objects only ----
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T> T* findObjectOfType() const;
    template <class T> std::vector<T*> findObjectsOfType() const;

    // ---- callbacks made by engine systems ----
    void dispatchCollisionEnter(GameObject& object, const Collision& collision);
    void dispatchTriggerEnter(GameObject& object, Collider& other);
    void dispatchTriggerExit(GameObject& object, Collider& other);
    void runGuiHooks();

    // ---- services: one instance per type, owned by the world ----
    template <class T> T& provide(std::shared_ptr<T> service) {
        T& ref = *service;
        services_[typeid(T)] = std::move(service);
        return ref;
    }
    template <class T> T* service() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

private:
    friend class GameObject;
    friend class Component;

    // lifecycle plumbing
    void componentAttached(Component& c);
    void refreshActivation(GameObject& root);
    void setComponentEnabled(Component& c, bool on);
    void awakenObject(GameObject& o);
    void enableAndQueueStart(Component& c); // onEnable, then start() queued once for a component not yet started
    void runPendingStarts();
    void runHooks(std::uint32_t bit, void (Component::*hook)());
    void runSystems(FramePhase phase);
    void tearDown(GameObject& o);     // callbacks now, freed at the end of the frame
    void tearDown(Component& c);
    void endComponentWork(Component& c);
    void endOfFrame();
    void updateRuns(Component& c);
    bool sceneRunning(const GameObject& o) const { return o.scene_->loaded_; }

    // Between frames destruction is carried out at once, but only when the
    // outermost world call returns: while the world is inside a callback or
    // walking its lists, destroying only queues, so no list it walks shrinks
    // under it and no object it is working on is freed.
    class FlushHold {
    public:
        explicit FlushHold(World& w) : w_(w) { ++w_.flushHolds_; }
        ~FlushHold() {
            if (--w_.flushHolds_ == 0 && !w_.inFrame_) w_.endOfFrame();
        }
        FlushHold(const FlushHold&) = delete;
        FlushHold& operator=(const FlushHold&) = delete;

    private:
        World& w_;
    };
    int flushHolds_ = 0;

    Time time_;
    TaskScheduler tasks_{time_};
    DelayedCalls calls_{time_};
    ComponentRegistry types_;
    Random random_;
    std::shared_ptr<MainThreadQueue> mainQueue_ = std::make_shared<MainThreadQueue>();

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* persistent_ = nullptr;
    Scene* activeScene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> objects_; // creation order

    std::vector<Component*> hookLists_[4];
    std::vector<Component*> joining_;      // added this frame; join hook lists at the end of it
    std::vector<Component*> startQueue_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    bool anyTornDown_ = false;
    bool activatedInFrame_ = false; // a scene was activated in this frame's SceneLoad phase

    struct System {
        std::uint64_t id;
        FramePhase phase;
        std::function<void()> run;
        bool removed = false;
    };
    std::vector<System> systems_;
    std::vector<System> addedSystems_; // added during a pass; join after it
    int systemPasses_ = 0;             // passes running now (a system may run a frame step of its own)
    std::uint64_t nextSystemId_ = 1;

    std::vector<std::pair<std::uint64_t, std::function<void(glm::vec3)>>> originListeners_;
    std::uint64_t nextOriginListener_ = 1;

    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    double fixedAccumulator_ = 0;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    int exitCode_ = 0;
};

template <class T>
T* World::findObjectOfType() const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroying_ && sceneRunning(*o))
            if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::findObjectsOfType() const {
    std::vector<T*> out;
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroying_ && sceneRunning(*o))
            for (T* t : o->getComponents<T>()) out.push_back(t);
    return out;
}

} // namespace engine
