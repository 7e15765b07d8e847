#pragma once
// Builds a checked SceneDesc into a scene that is not loaded yet, a slice at a
// time: first the objects and their components, then the field values (which
// may reference any object of the file), then each component's prepare() (its
// heavy lifting: meshes, pictures) for the types that have one. Nothing else
// runs while building: the components are awakened when the scene is activated.
//
// A problem found only now (a reference to an object that lacks the component
// a field wants) stops the build with one message; the caller discards the scene.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/object_index.h"
#include "engine/scene/scene_parser.h"

namespace engine {

class SceneBuilder {
public:
    // desc must outlive the builder.
    SceneBuilder(World& world, const SceneDesc& desc, Scene& target, TemplateSource templates);

    // Does at most `maxUnits` units of work (an object made, an object's
    // fields set, or one component prepared), and none after `until` has
    // passed (at least one unit); a prepare() that asks to be called again
    // (Component::prepareAgain) ends the step there.
    // Returns true when the build has finished, well or not.
    bool step(size_t maxUnits,
              std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max());
    void buildAll() {
        while (!step(1 << 20)) {
        }
    }

    bool finished() const { return phase_ == Phase::Done; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    float progress() const; // 0..1 over the passes
    const std::vector<GameObject*>& objects() const { return built_; }

private:
    enum class Phase { Create, Fields, Prepare, Done };
    void createObject(size_t i);
    bool applyFields(size_t i);
    bool nextToPrepare(); // moves next_/nextComponent_ to the next component with prepare(); false at the end

    World& world_;
    const SceneDesc& desc_;
    Scene& target_;
    TemplateSource templates_;
    ObjectIndex index_;
    std::vector<GameObject*> built_;
    Phase phase_ = Phase::Create;
    size_t next_ = 0;
    size_t nextComponent_ = 0;
    size_t toPrepare_ = 0, prepared_ = 0; // components with a prepare() hook
    std::string error_;
};

} // namespace engine
