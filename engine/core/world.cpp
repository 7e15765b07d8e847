/*
 * Drives the game's frame and the life of scenes, objects and components. A component is attached,
 * awakened once its object is active in a loaded scene, enabled, queued for start() and then
 * called through per-hook lists, where one cached flag decides whether it runs. Destruction has
 * two stages: destroy() silences and queues, and endOfFrame() makes the callbacks and then frees
 * the memory. FlushHold and inFrame_ decide when that second stage happens, so raw pointers in the
 * lists and queues stay valid until the sweep at its end.
 */
#include "engine/core/world.h"

#include <algorithm>
#include "engine/log/check.h"

#include "engine/log/log.h"

namespace engine {

namespace {
// Maps a hook bit to its slot in hookLists_. The order must match kHookBits, because step() fills
// the lists by position in that array and runHooks() reads them through this function. The GUI bit
// takes the default slot, 3.
int hookIndex(std::uint32_t bit) {
    switch (bit) {
    case kHookFixedUpdate: return 0;
    case kHookUpdate: return 1;
    case kHookLateUpdate: return 2;
    default: return 3;
    }
}
constexpr std::uint32_t kHookBits[4] = {kHookFixedUpdate, kHookUpdate, kHookLateUpdate, kHookGui};
constexpr int kMaxFixedStepsPerFrame = 8;
} // namespace

// The persistent scene is loaded from the start, so objects can be created and run before
// activateScene() is ever called. It stays for the life of the world: activation skips it,
// discardScene() refuses it and endOfFrame() keeps it even when empty.
World::World() {
    auto persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    persistent->persistent_ = true;
    persistent->loaded_ = true;
    persistent_ = persistent.get();
    scenes_.push_back(std::move(persistent));
}

World::~World() {
    // This hold is never released, so no FlushHold taken inside a callback can bring the count
    // back to zero and start endOfFrame().
    ++flushHolds_; // everything is freed below; nothing is flushed on the way
    // Let every component see its onDisable / onDestroy (a network shuts down its thread there).
    for (size_t i = 0; i < objects_.size(); ++i) {
        // Only roots are torn down here, since tearDown() goes down to the children itself. The
        // size is read again on each turn, so a root created by an onDestroy is reached too.
        GameObject& o = *objects_[i];
        if (o.alive() && !o.transform().parent()) tearDown(o);
    }
    // Tasks are stopped while the components that own them still exist. Clearing the objects here,
    // in the body, also means their destructors run before those of the world's members, such as
    // the services.
    tasks_.stopAll();
    objects_.clear();
}

// ---- the frame -------------------------------------------------------------------

void World::step(float unscaledDelta) {
    ENGINE_CHECK(!inFrame_, "call World::step() from the main loop only, never from a component or a task inside a frame");
    inFrame_ = true;

    // From here the two clocks part: unscaledTime takes the full delta, while game time takes the
    // capped and scaled one. With maximumDeltaTime 0.1 and timeScale 0.5, a hitch of 0.4 adds 0.4
    // to unscaledTime but only 0.05 to time.
    if (unscaledDelta < 0) unscaledDelta = 0;
    time_.frameCount += 1;
    time_.unscaledDeltaTime = unscaledDelta;
    time_.unscaledTime += unscaledDelta;
    const float capped = std::min(unscaledDelta, time_.maximumDeltaTime);
    time_.deltaTime = capped * time_.timeScale;
    time_.time += time_.deltaTime;
    // Moves a fifth of the way to the new delta each frame: from 0.010 with a delta of 0.020 it
    // becomes 0.012. The first frame takes its delta as it is, as there is no earlier value to
    // blend with.
    time_.smoothDeltaTime =
        time_.frameCount == 1 ? time_.deltaTime : time_.smoothDeltaTime + 0.2f * (time_.deltaTime - time_.smoothDeltaTime);

    mainQueue_->drain();
    runSystems(FramePhase::Input);

    // Joining comes before the pending starts, so a component started just below gets its update
    // in this same frame. One attached later in the frame waits in joining_ until the next step,
    // and the hook lists never grow while runHooks() walks them.
    for (Component* c : joining_)
        for (int i = 0; i < 4; ++i)
            if (c->hooks_ & kHookBits[i]) hookLists_[i].push_back(c);
    joining_.clear();

    runPendingStarts();

    // Time is saved up and spent in whole fixed steps. With a fixed delta of 0.02, a frame of 0.05
    // runs two steps and carries 0.01 over to the next frame. A fixed delta of zero or less turns
    // fixed steps off.
    if (time_.fixedDeltaTime > 0) {
        fixedAccumulator_ += time_.deltaTime;
        int steps = 0;
        const float frameDelta = time_.deltaTime;
        while (fixedAccumulator_ >= time_.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
            fixedAccumulator_ -= time_.fixedDeltaTime;
            ++steps;
            time_.fixedTime += time_.fixedDeltaTime;
            time_.deltaTime = time_.fixedDeltaTime; // what a fixed step sees as its delta
            runHooks(kHookFixedUpdate, &Component::fixedUpdate);
            runSystems(FramePhase::Physics);
            // The frame's own delta is put back before the starts run, so a start() reads the same
            // deltaTime here as it does outside the loop.
            time_.deltaTime = frameDelta;
            runPendingStarts();
        }
        // Without this, a slow frame would leave a backlog that makes the next frames slow as
        // well. With a fixed delta of 0.02 and 0.17 saved up, eight steps use 0.16 and the last
        // 0.01 is dropped.
        if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0; // drop what a long hitch left over
    }

    runHooks(kHookUpdate, &Component::update);
    calls_.runDue();
    tasks_.resumeDue();
    runHooks(kHookLateUpdate, &Component::lateUpdate);
    runSystems(FramePhase::SceneLoad);
    // A scene activated just now is drawn in this frame, and its components
    // set it up in start() (where the camera stands, what the counters
    // read): they start first, or the frame would show it as authored.
    if (activatedInFrame_) {
        activatedInFrame_ = false;
        runPendingStarts();
    }
    runSystems(FramePhase::Render);
    runSystems(FramePhase::Gui);
    runSystems(FramePhase::EndOfFrame);
    // inFrame_ is still true here, so the holds taken by teardown callbacks do not start a second
    // flush when they end.
    endOfFrame();

    inFrame_ = false;
}

SystemId World::addSystem(FramePhase phase, std::function<void()> run) {
    const std::uint64_t id = nextSystemId_++;
    (systemPasses_ > 0 ? addedSystems_ : systems_).push_back(System{id, phase, std::move(run)});
    return SystemId{id};
}

void World::removeSystem(SystemId id) {
    const auto match = [id](const System& s) { return s.id == id.value; };
    if (systemPasses_ == 0) {
        std::erase_if(systems_, match);
        std::erase_if(addedSystems_, match);
        return;
    }
    for (auto* list : {&systems_, &addedSystems_})
        for (System& s : *list)
            if (match(s)) s.removed = true; // erased after the pass; its function may be running now
}

void World::runSystems(FramePhase phase) {
    // Passes can nest, so this is a count and not a flag. Only the outermost pass erases removed
    // systems and takes in added ones. A system added during Input for a later phase therefore
    // still runs in this frame.
    ++systemPasses_;
    for (size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i].phase == phase && !systems_[i].removed) systems_[i].run();
    if (--systemPasses_ > 0) return;
    std::erase_if(systems_, [](const System& s) { return s.removed; });
    for (System& s : addedSystems_)
        if (!s.removed) systems_.push_back(std::move(s));
    addedSystems_.clear();
}

void World::requestQuit(int exitCode) {
    // The first request sets the exit code; later ones leave it as it is.
    if (!quitRequested_) exitCode_ = exitCode;
    quitRequested_ = true;
}

void World::runHooks(std::uint32_t bit, void (Component::*hook)()) {
    const std::vector<Component*>& list = hookLists_[hookIndex(bit)];
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // The flag is read just before the call, so a component that an earlier one in the list
        // disabled or destroyed is skipped at once, though its pointer stays listed until
        // endOfFrame().
        if (c->runs_) (c->*hook)();
    }
}

// step() runs the systems of the Gui phase but does not call this itself; onGUI happens only when
// something calls it from outside.
void World::runGuiHooks() { runHooks(kHookGui, &Component::onGUI); }

void World::runPendingStarts() {
    while (!startQueue_.empty()) {
        std::vector<Component*> batch;
        // Swapping the queue out lets a start() add components without changing the vector being
        // walked. They land in the emptied queue and are started by the next turn of the outer
        // loop.
        batch.swap(startQueue_);
        for (Component* c : batch) {
            c->inStartQueue_ = false;
            // A component disabled since it was queued is queued again when enabled.
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            // Set before the call, so that a component toggling itself off and on inside start()
            // is not queued for a second one.
            c->started_ = true;
            updateRuns(*c);
            c->start();
        }
    }
}

// Caches the whole condition so that runHooks() tests a single flag. Code that changes one of
// these inputs must call this again or clear runs_ itself, or hooks go on by the old state.
void World::updateRuns(Component& c) {
    c.runs_ = c.started_ && c.enabled_ && !c.destroying_ && !c.owner_->destroying_ && c.owner_->activeInHierarchy_;
}

// ---- lifecycle -------------------------------------------------------------------

void World::componentAttached(Component& c) {
    // Anything awake() or onEnable() destroys is only queued while the hold lasts, so the
    // component and its object outlive this call's own work.
    FlushHold hold(*this);
    GameObject& o = *c.owner_;
    if (o.destroying_) { // added to an object that is going away: it never runs
        c.destroying_ = true;
        c.markDead();
        anyTornDown_ = true;
        logLine("component added to '" + o.name() + "' while it is being destroyed; it will not run");
        return;
    }
    joining_.push_back(&c);
    if (!o.activeInHierarchy_) return; // awakened when the object or its scene activates
    c.awakened_ = true;
    c.awake();
    // The conditions are tested after awake() because that callback may have disabled or destroyed
    // the component, or deactivated its object.
    if (c.enabled_ && !c.destroying_ && o.activeInHierarchy_) enableAndQueueStart(c);
    updateRuns(c);
}

void World::enableAndQueueStart(Component& c) {
    c.onEnable();
    // onEnable() runs on every enabling, but start() is due once. The second test keeps a
    // component that is switched off and on before its start from being queued twice.
    if (!c.started_ && !c.inStartQueue_) {
        c.inStartQueue_ = true;
        startQueue_.push_back(&c);
    }
}

void World::setComponentEnabled(Component& c, bool on) {
    // From destroy() on, only onDisable / onDestroy are left to run.
    if (c.enabled_ == on || c.destroying_ || c.owner_->destroying_) return;
    FlushHold hold(*this);
    c.enabled_ = on;
    // On an object that is inactive, or a component not yet awakened, only the flag changes.
    // refreshActivation() reads it later and makes the onEnable() call then.
    if (c.awakened_ && c.owner_->activeInHierarchy_) {
        if (on) {
            enableAndQueueStart(c);
        } else {
            c.onDisable();
        }
    }
    updateRuns(c);
}

// Brings an object's effective state in line with its own flag, its scene and its parent, then
// does the same for its children. A parent has to be settled before its children because they read
// its result.
void World::refreshActivation(GameObject& o) {
    if (o.destroying_) return;
    FlushHold hold(*this);
    const Transform* parent = o.transform_.parent();
    const bool shouldBe =
        o.activeSelf_ && sceneRunning(o) && (!parent || parent->gameObject().activeInHierarchy_);
    if (shouldBe != o.activeInHierarchy_) {
        // Stored before the callbacks, so that what they call, such as componentAttached(),
        // already sees the new state.
        o.activeInHierarchy_ = shouldBe;
        // The count is taken up front because a component added by a callback to an active object
        // has been awakened by componentAttached(); visiting it here would enable it twice.
        const size_t count = o.components_.size();
        for (size_t i = 0; i < count && i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.destroying_) continue;
            if (shouldBe) {
                if (!c.awakened_) {
                    c.awakened_ = true;
                    c.awake();
                }
                if (c.enabled_ && !c.destroying_ && o.activeInHierarchy_) enableAndQueueStart(c);
            } else {
                if (c.enabled_ && c.awakened_) c.onDisable();
                // Only frame tasks end here. Delayed calls stay scheduled until endComponentWork()
                // cancels them on destruction.
                tasks_.stopOwnedBy(&c); // an inactive object runs no frame tasks
            }
            updateRuns(c);
        }
        // A callback may have changed this object's state again; settle that first.
        if (o.activeInHierarchy_ != shouldBe) return;
    }
    // A copy, since callbacks in the subtree may move children to another parent during the walk.
    const std::vector<Transform*> children = o.transform_.children();
    for (Transform* child : children) refreshActivation(child->gameObject());
}

void World::endComponentWork(Component& c) {
    tasks_.stopOwnedBy(&c);
    calls_.cancelAll(&c);
}

void World::tearDown(Component& c) {
    if (!c.alive()) return;
    // Worked out before destroying_ is set, as the condition includes that flag. It is why
    // endOfFrame() clears the flag first: otherwise onDisable() would be left out.
    const bool wasRunning = c.awakened_ && c.enabled_ && !c.destroying_ && c.owner_->activeInHierarchy_;
    c.destroying_ = true;
    c.runs_ = false;
    if (wasRunning) c.onDisable();
    if (c.awakened_) c.onDestroy();
    // Comes after the callbacks, so work that onDisable() or onDestroy() starts for this component
    // is ended too.
    endComponentWork(c);
    c.markDead();
    anyTornDown_ = true;
}

void World::tearDown(GameObject& o) {
    if (!o.alive()) return;
    o.destroying_ = true;
    for (size_t i = 0; i < o.components_.size(); ++i) tearDown(*o.components_[i]);
    // Cleared only after the components are done, since their teardown reads it to decide whether
    // onDisable() is due.
    o.activeInHierarchy_ = false;
    // Each child removes itself from this object's child list as it is torn down, so the loop
    // needs its own copy.
    const std::vector<Transform*> children = o.transform_.children();
    for (Transform* child : children) tearDown(child->gameObject());
    if (Transform* parent = o.transform_.parent_) {
        std::erase(parent->children_, &o.transform_);
        o.transform_.parent_ = nullptr;
    }
    o.markDead();
    anyTornDown_ = true;
}

void World::destroy(GameObject& object) {
    if (object.destroying_ || !object.alive()) return;
    FlushHold hold(*this);
    // The object and its children as they are now: from here on none of them is
    // found and none of their hooks, frame tasks or delayed calls runs; their
    // onDisable / onDestroy run at the end of the frame.
    std::vector<GameObject*> subtree{&object};
    // The vector grows as it is walked, which collects the hierarchy level by level: A with
    // children B and C, and D under B, gives A, B, C, D. A child already being destroyed is left
    // out because its own call queued it.
    for (size_t i = 0; i < subtree.size(); ++i) {
        GameObject& o = *subtree[i];
        o.destroying_ = true;
        for (auto& c : o.components_) {
            c->runs_ = false;
            endComponentWork(*c);
        }
        for (Transform* child : o.transform_.children())
            if (!child->gameObject().destroying_) subtree.push_back(&child->gameObject());
    }
    // Children are queued too, so that one moved away from its parent before the
    // end of the frame still goes (a child still attached goes with its parent).
    destroyQueue_.insert(destroyQueue_.end(), subtree.begin(), subtree.end());
}

void World::destroy(Component& component) {
    if (component.destroying_ || !component.alive()) return;
    FlushHold hold(*this);
    component.destroying_ = true; // no hook, task or delayed call of it runs from here on
    component.runs_ = false;
    endComponentWork(component);
    componentDestroyQueue_.push_back(&component);
}

void World::endOfFrame() {
    ++flushHolds_; // what the callbacks below destroy joins the queues this loop drains
    // Repeats until both queues are empty, so objects destroyed by an onDestroy() go in this same
    // flush. Nothing is freed inside the loop, which keeps the queued pointers valid even when a
    // child went with its parent earlier in the batch.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<GameObject*> objects;
        objects.swap(destroyQueue_);
        for (GameObject* o : objects) {
            o->destroying_ = false; // let tearDown run its callbacks
            tearDown(*o);
        }
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            if (!c->alive()) continue; // went with its object
            c->destroying_ = false;    // let tearDown run its callbacks
            tearDown(*c);
        }
    }
    --flushHolds_;

    if (anyTornDown_) {
        anyTornDown_ = false;
        auto dead = [](const Component* c) { return !c->alive(); };
        // Raw pointers leave the lists before their components are freed below, because the test
        // has to read the component. The sweep is skipped altogether when nothing was marked.
        for (auto& list : hookLists_) std::erase_if(list, dead);
        std::erase_if(joining_, dead);
        std::erase_if(startQueue_, dead);
        for (auto& o : objects_)
            std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return !c->alive(); });
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->alive(); });
        // Scenes that were unloaded and are now empty go too.
        std::erase_if(scenes_, [this](const std::unique_ptr<Scene>& s) {
            // Runs after the dead objects are gone, so a scene whose last object was just freed
            // counts as empty. keep_ protects a created scene that is still waiting to be
            // activated.
            if (s->loaded_ || s.get() == persistent_ || s->keep_) return false;
            return std::none_of(objects_.begin(), objects_.end(),
                                [&](const std::unique_ptr<GameObject>& o) { return o->scene_ == s.get(); });
        });
    }
}

// ---- scenes ----------------------------------------------------------------------

Scene& World::createScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name)));
    scenes_.back()->keep_ = true; // until activated or discarded
    return *scenes_.back();
}

void World::activateScene(Scene& scene, bool replaceOthers) {
    FlushHold hold(*this); // the end of the frame drops the replaced scenes; between frames, on return
    scene.keep_ = false;
    if (replaceOthers) {
        for (auto& s : scenes_) {
            if (s.get() == &scene || s.get() == persistent_ || !s->loaded_) continue;
            for (size_t i = 0; i < objects_.size(); ++i) {
                GameObject& o = *objects_[i];
                if (o.scene_ == s.get() && o.alive() && !o.transform_.parent()) tearDown(o);
            }
            // Cleared after the teardown, so callbacks still see their scene as running. An object
            // they create without naming a scene can land in it, and the loop above reaches that
            // one as well.
            s->loaded_ = false;
        }
    }
    scene.loaded_ = true;
    activeScene_ = &scene;
    // Objects created by the awake() calls below are left out: the scene is already loaded, so
    // they woke up when their components were attached.
    const size_t count = objects_.size();
    for (size_t i = 0; i < count; ++i) {
        GameObject& o = *objects_[i];
        if (o.scene_ == &scene && o.alive() && !o.transform_.parent()) refreshActivation(o);
    }
    // Set even if no object was torn down, so that a replaced scene that was empty is dropped as
    // well.
    anyTornDown_ = true;
    if (inFrame_) activatedInFrame_ = true;
}

void World::discardScene(Scene& scene) {
    if (scene.loaded_ || &scene == persistent_) return;
    FlushHold hold(*this);
    // Components that were never awakened get no onDestroy() from this; they are only marked dead
    // and freed by the next sweep.
    for (auto& o : objects_)
        if (o->scene_ == &scene && o->alive() && !o->transform_.parent()) tearDown(*o);
    scene.keep_ = false;
    anyTornDown_ = true;
}

void World::mergeScene(Scene& from, Scene& into) {
    if (&from == &into || from.loaded_) return;
    FlushHold hold(*this);
    // The tops of the moved hierarchies: objects with no parent, or with one
    // outside `from` (a template's copy placed under an object of `into`).
    std::vector<GameObject*> moved, roots;
    for (auto& o : objects_)
        if (o->scene_ == &from && o->alive()) {
            moved.push_back(o.get());
            const Transform* parent = o->transform_.parent();
            if (!parent || parent->gameObject().scene_ != &from) roots.push_back(o.get());
        }
    // All objects change scene before any is refreshed, because refreshing a root goes on into its
    // children and each one's own scene is tested.
    for (GameObject* o : moved) o->scene_ = &into;
    from.keep_ = false;
    anyTornDown_ = true; // drops the empty scene at the end of the frame
    for (GameObject* r : roots) refreshActivation(*r);
}

std::vector<Scene*> World::loadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_)
        if (s->loaded_) out.push_back(s.get());
    return out;
}

void World::shiftOrigin(glm::vec3 shift) {
    // A zero shift returns early, so the listeners are not told about it either.
    if (shift == glm::vec3(0.0f)) return;
    for (const auto& o : objects_)
        if (o->alive() && o->scene_->loaded_ && !o->transform().parent())
            o->transform().setPosition(o->transform().position() + shift);
    // A copy: a listener may add or remove one.
    const auto listeners = originListeners_;
    // Because of the copy, a listener removed by an earlier one is still called this time, and one
    // added during the pass first hears of the next shift.
    for (const auto& [id, listener] : listeners) listener(shift);
}

std::uint64_t World::addOriginListener(std::function<void(glm::vec3)> listener) {
    // Ids count up from 1 and are not reused, so removing with an old id cannot hit a newer
    // listener.
    originListeners_.emplace_back(nextOriginListener_, std::move(listener));
    return nextOriginListener_++;
}

void World::removeOriginListener(std::uint64_t id) {
    std::erase_if(originListeners_, [id](const auto& l) { return l.first == id; });
}

void World::dontDestroyOnLoad(GameObject& object) {
    // The whole hierarchy moves, even when a child is passed in. activateScene() tears down from
    // the roots, so a child left under a root of the old scene would go with it.
    Transform* root = object.transform().root();
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject().scene_ = persistent_;
        for (Transform* c : t->children()) stack.push_back(c);
    }
}

// ---- objects ---------------------------------------------------------------------

GameObject& World::createObject(std::string name, Scene* scene) {
    Scene* s = scene ? scene : (activeScene_ && activeScene_->loaded_ ? activeScene_ : persistent_);
    objects_.push_back(std::make_unique<GameObject>(*this, *s, std::move(name)));
    GameObject& o = *objects_.back();
    // Set directly, without callbacks. It lets componentAttached() awaken components at once in a
    // loaded scene, while in one not yet loaded they wait for activateScene().
    o.activeInHierarchy_ = o.activeSelf_ && s->loaded_;
    return o;
}

std::vector<GameObject*> World::objectsOf(const Scene& scene) const {
    std::vector<GameObject*> out;
    // Inactive objects are included, and so are those queued by destroy(), which stay alive until
    // their teardown.
    for (const auto& o : objects_)
        if (o->scene_ == &scene && o->alive()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> World::activeRoots() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroying_ && sceneRunning(*o) && !o->transform().parent() && o->alive())
            out.push_back(o.get());
    return out;
}

// ---- find ------------------------------------------------------------------------

GameObject* World::find(std::string_view name) const {
    // For "Canvas/Panel/Title" the first part is "Canvas", and "Panel/Title" is looked up below
    // it. A plain name is compared with every object, children included.
    const size_t slash = name.find('/');
    const std::string_view first = name.substr(0, slash);
    for (const auto& o : objects_) {
        if (!o->alive() || o->destroying_ || !sceneRunning(*o) || o->name_ != first) continue;
        if (slash == std::string_view::npos) {
            if (o->activeInHierarchy_) return o.get();
            continue;
        }
        if (o->transform_.parent()) continue; // a path starts at a root
        // If the rest of the path is not found or is inactive, the search goes on with the next
        // root of the same name.
        if (Transform* t = o->transform_.find(name.substr(slash + 1)))
            if (t->gameObject().activeInHierarchy_) return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    // With several matches the earliest created one wins, as objects_ is kept in creation order.
    for (const auto& o : objects_)
        if (o->alive() && !o->destroying_ && o->activeInHierarchy_ && sceneRunning(*o) && o->tag_ == tag)
            return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->alive() && !o->destroying_ && o->activeInHierarchy_ && sceneRunning(*o) && o->tag_ == tag)
            out.push_back(o.get());
    return out;
}

// ---- callbacks from systems ------------------------------------------------------

void World::dispatchCollisionEnter(GameObject& object, const Collision& collision) {
    if (!object.activeInHierarchy_ || object.destroying_) return;
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        // enabled_ is not tested, so a disabled component on an active object still gets the
        // callback; it must only have been awakened. The trigger callbacks follow the same rule.
        if (c.awakened_ && !c.destroying_) c.onCollisionEnter(collision);
    }
}

void World::dispatchTriggerEnter(GameObject& object, Collider& other) {
    if (!object.activeInHierarchy_ || object.destroying_) return;
    // Walked by index with the size read each turn, because a callback may add components to this
    // object and make the vector reallocate.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.awakened_ && !c.destroying_) c.onTriggerEnter(other);
    }
}

void World::dispatchTriggerExit(GameObject& object, Collider& other) {
    if (!object.activeInHierarchy_ || object.destroying_) return;
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.awakened_ && !c.destroying_) c.onTriggerExit(other);
    }
}

} // namespace engine
