#pragma once
// Loading scenes by name from content/scenes/<name>.json.
//
// loadScene(name)       checks the file at once; the scene replaces the current
//                       ones (except objects marked to survive) in this frame's
//                       SceneLoad phase, or at once when called between frames.
// loadSceneAsync(name)  parses off the main thread, builds a slice per frame
//                       (objects, their fields, their components' prepare()),
//                       reports progress 0..1, and activates the scene as soon
//                       as it is built, or when allowed (allowSceneActivation);
//                       isDone() is true once it is active.
//
// A missing or bad file logs one line naming the problem and the current scene
// keeps running: loadScene returns false, the async operation ends as failed.
// While an asynchronous load is in progress a further request is refused with a
// log line and gets the operation already in flight. Main thread only.
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/template_cache.h"

namespace engine {

// What a loading screen polls. Virtual so that tests can stand in a scripted load.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    // Cleared, the load parses, builds and prepares its scene but leaves it
    // waiting at progress 0.9 instead of activating it; set again, the scene
    // becomes active in that frame's SceneLoad phase, what was left of the
    // load being done there at once (a splash loads its next scene while it
    // shows, then switches on the dot).
    bool allowSceneActivation = true;
    virtual float progress() const { return progress_; }
    virtual bool isDone() const { return done_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    std::string error_;
};

class SceneManager {
public:
    // Makes a scene manager the world's service and runs it in the SceneLoad
    // phase; provides the world's FrameBudget too when there is none.
    static SceneManager& install(World& world, std::string contentDir);

    SceneManager(World& world, std::string contentDir);
    ~SceneManager();

    bool sceneExists(const std::string& name) const;
    bool loadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
    bool loading() const { return async_ != nullptr || immediate_ != nullptr; }

    // Runs `hook` just before each loaded scene becomes active, for immediate
    // and asynchronous loads alike (the program retries an unsaved preference
    // file there, so the new scene reads what the file holds).
    void beforeActivate(std::function<void()> hook) { beforeActivate_.push_back(std::move(hook)); }

    // Units (objects made, fields set, components prepared) built per frame
    // by an asynchronous load at most; a window's load also stops a frame's
    // slice once the frame's budget (FrameBudget, 2 ms, shared with the
    // shaders made behind a splash) is spent (not on a fixed time step: see below).
    void setObjectsPerFrame(size_t n) { objectsPerFrame_ = n ? n : 1; }
    // For runs on a fixed time step (headless): the first frame after a load
    // starts waits for its parse instead of polling it, so a load takes the
    // same frames however busy the machine is, and a run plays the same
    // every time. Off by default: a window keeps drawing while it parses.
    void setWaitForParse(bool wait) { waitForParse_ = wait; }

    void update(); // the SceneLoad phase
    TemplateCache& templates() { return templates_; }
    const std::string& contentDir() const { return contentDir_; }

private:
    struct Pending;
    std::string scenePath(const std::string& name) const;
    bool readScene(const std::string& name, std::string& text, std::string& error) const;
    void fail(Pending& p, const std::string& error);
    void activate(Pending& p);
    // A built scene's parsed file (its fields' JSON) is freed on a thread of
    // its own: freeing the hunt's took a millisecond of the frame that showed it.
    void releaseLater(std::unique_ptr<SceneDesc> desc);

    World& world_;
    std::string contentDir_;
    TemplateCache templates_;
    std::unique_ptr<Pending> immediate_;
    std::unique_ptr<Pending> async_;
    size_t objectsPerFrame_ = 64;
    bool waitForParse_ = false;
    std::vector<std::function<void()>> beforeActivate_;
    std::future<void> releasing_;
};

} // namespace engine
