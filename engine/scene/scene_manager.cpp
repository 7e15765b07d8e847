#include "engine/scene/scene_manager.h"

#include "engine/core/frame_budget.h"
#include "engine/log/log.h"

namespace engine {

struct SceneManager::Pending {
    std::string name;
    std::shared_ptr<AsyncOperation> op = std::make_shared<AsyncOperation>();
    std::future<SceneParseResult> parsing;
    std::unique_ptr<SceneDesc> desc;
    Scene* scene = nullptr;
    std::unique_ptr<SceneBuilder> builder;
    bool parsed = false; // desc came (and may be gone again once built)
    bool built = false;
    bool held = false; // its activation was held back at some frame
};

SceneManager& SceneManager::install(World& world, std::string contentDir) {
    SceneManager& sm = world.provide(std::make_shared<SceneManager>(world, std::move(contentDir)));
    if (!world.service<FrameBudget>()) world.provide(std::make_shared<FrameBudget>());
    world.addSystem(FramePhase::SceneLoad, [&sm] { sm.update(); });
    return sm;
}

// templates_ reads the member contentDir_, as the parameter has been moved from by then; this
// needs contentDir_ declared before templates_.
SceneManager::SceneManager(World& world, std::string contentDir)
    : world_(world), contentDir_(std::move(contentDir)), templates_(world.types(), contentDir_ + "/templates") {}

SceneManager::~SceneManager() {
    if (async_ && async_->parsing.valid()) async_->parsing.wait(); // the parser thread reads our cache
    if (releasing_.valid()) releasing_.wait();
}

void SceneManager::releaseLater(std::unique_ptr<SceneDesc> desc) {
    if (!desc) return;
    if (releasing_.valid()) releasing_.wait(); // one at a time: the one before is long done
    releasing_ = std::async(std::launch::async, [d = std::move(desc)]() mutable { d.reset(); });
}

std::string SceneManager::scenePath(const std::string& name) const { return contentDir_ + "/scenes/" + name + ".json"; }

bool SceneManager::readScene(const std::string& name, std::string& text, std::string& error) const {
    if (!isSafeContentName(name)) {
        error = "there is no scene named \"" + name + "\"";
        return false;
    }
    std::string why;
    if (!readTextFile(scenePath(name), text, why)) {
        error = "there is no scene named \"" + name + "\" (" + why + ")";
        return false;
    }
    return true;
}

bool SceneManager::sceneExists(const std::string& name) const {
    std::string text, error;
    return isSafeContentName(name) && readTextFile(scenePath(name), text, error);
}

// Marks the operation done as well as failed, so that a caller polling isDone() stops waiting. The
// slot is left to the caller, who must drop the Pending without stepping its builder again, since
// its scene is gone.
void SceneManager::fail(Pending& p, const std::string& error) {
    logLine("scene \"" + p.name + "\" could not be loaded: " + error);
    if (p.scene) world_.discardScene(*p.scene);
    p.scene = nullptr;
    p.op->error_ = error;
    p.op->done_ = true;
}

void SceneManager::activate(Pending& p) {
    for (const auto& hook : beforeActivate_) hook();
    logLine("scene \"" + p.name + "\" loaded");
    world_.activateScene(*p.scene);
    p.op->progress_ = 1.0f;
    p.op->done_ = true;
}

bool SceneManager::loadScene(const std::string& name) {
    auto p = std::make_unique<Pending>();
    p->name = name;
    std::string text, error;
    if (!readScene(name, text, error)) {
        fail(*p, error);
        return false;
    }
    SceneParseResult parsed = parseScene(text, scenePath(name), world_.types(), templates_.source());
    if (!parsed.scene) {
        fail(*p, parsed.error);
        return false;
    }
    p->desc = std::move(parsed.scene);
    // Reached only once the new file has parsed, so a bad name or file leaves the load in flight
    // untouched.
    if (async_) { // an immediate load overrides one in flight
        logLine("scene \"" + async_->name + "\" load abandoned for \"" + name + "\"");
        if (async_->parsing.valid()) async_->parsing.wait();
        fail(*async_, "replaced by a load of \"" + name + "\"");
        async_.reset();
    }
    // Between frames the build happens now, and a problem it finds is this call's answer.
    const std::shared_ptr<AsyncOperation> op = p->op;
    // update() destroys the Pending, so the result is read from the separate op. Inside a frame
    // the build is still to come: the call returns true, and a problem found later is only logged.
    immediate_ = std::move(p);
    if (!world_.inFrame()) update();
    return !op->failed();
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name) {
    if (async_ || immediate_) {
        const std::string busy = async_ ? async_->name : immediate_->name;
        logLine("scene \"" + name + "\" not loaded: \"" + busy + "\" is already loading");
        return async_ ? async_->op : immediate_->op;
    }
    auto p = std::make_unique<Pending>();
    p->name = name;
    std::string text, error;
    if (!readScene(name, text, error)) {
        fail(*p, error);
        return p->op;
    }
    const ComponentRegistry& types = world_.types();
    TemplateSource templates = templates_.source();
    std::string path = scenePath(name);
    // The text moves into the task, but types is captured by reference, so the registry must
    // outlive the parse.
    p->parsing = std::async(std::launch::async, [text = std::move(text), path, &types, templates] {
        return parseScene(text, path, types, templates);
    });
    async_ = std::move(p);
    return async_->op;
}

void SceneManager::update() {
    if (immediate_) {
        std::unique_ptr<Pending> p = std::move(immediate_);
        p->scene = &world_.createScene(p->name);
        {
            SceneBuilder builder(world_, *p->desc, *p->scene, templates_.source());
            builder.buildAll();
            if (builder.failed()) fail(*p, builder.error());
            else activate(*p);
        }
        releaseLater(std::move(p->desc));
        return;
    }
    if (!async_) return;
    Pending& p = *async_;
    if (!p.op->allowSceneActivation) p.held = true;
    // A load that was held back and is wanted now: what is left of it is done in this frame.
    const bool now = p.held && p.op->allowSceneActivation;
    if (!p.parsed) {
        if (waitForParse_ || now) p.parsing.wait();
        if (p.parsing.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        SceneParseResult parsed = p.parsing.get();
        if (!parsed.scene) {
            fail(p, parsed.error);
            async_.reset();
            return;
        }
        p.desc = std::move(parsed.scene);
        p.parsed = true;
        p.scene = &world_.createScene(p.name);
        p.builder = std::make_unique<SceneBuilder>(world_, *p.desc, *p.scene, templates_.source());
        p.op->progress_ = 0.1f;
        if (!now) return;
    }
    if (!p.built) {
        // Build a slice; once all is built the progress stands at 0.9 for one
        // frame (or for as long as activation is held back), so a loading bar
        // shows full before the new scene replaces it.
        if (now) p.builder->buildAll();
        // A fixed time step takes the same slices every run; a window keeps
        // each slice within the frame's budget as well (pictures decoded for
        // a menu took 1 ms each), and what its prepare()s ask of the budget
        // (a shader program) sees the slice's time so far.
        FrameBudget* budget = waitForParse_ ? nullptr : world_.service<FrameBudget>();
        const std::uint64_t frame = world_.time().frameCount;
        const auto sliceStart = std::chrono::steady_clock::now();
        const auto until = waitForParse_ ? std::chrono::steady_clock::time_point::max()
                           : budget      ? sliceStart + budget->left(frame)
                                         : sliceStart + FrameBudget::kPerFrame;
        if (budget) budget->open(frame);
        const bool finished = p.builder->finished() || p.builder->step(objectsPerFrame_, until);
        if (budget) budget->close();
        p.op->progress_ = 0.1f + 0.8f * p.builder->progress();
        if (!finished) return;
        if (p.builder->failed()) {
            fail(p, p.builder->error());
            async_.reset();
            return;
        }
        p.built = true;
        p.op->progress_ = 0.9f;
        // Built: what was read from the file is not needed any more.
        p.builder.reset();
        releaseLater(std::move(p.desc));
        if (!now) return;
    }
    if (!p.op->allowSceneActivation) return;
    std::unique_ptr<Pending> done = std::move(async_);
    activate(*done);
}

} // namespace engine
