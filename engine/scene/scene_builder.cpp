/*
 * Builds live objects from a scene description in up to three passes, so the work can be spread
 * over many calls to step(). The first pass creates each object with its components, the second
 * sets their fields, and the third, skipped when nothing asks for it, runs the components' prepare
 * hooks. Creation finishes before any field is set, so a field may refer to an object later in the
 * description. Everything is matched by position: object i of the description is built_[i], and
 * references resolve to that same index.
 */
#include "engine/scene/scene_builder.h"

namespace engine {

namespace {
class BuildingReader final : public FieldReader {
public:
    BuildingReader(World& world, const ObjectIndex& index, const std::vector<GameObject*>& built,
                   const TemplateSource& templates, int scope)
        : world_(world), index_(index), built_(built), templates_(templates), scope_(scope) {}
    bool checking() const override { return false; }
    const ComponentRegistry& types() const override { return world_.types(); }
    World* world() const override { return &world_; }
    bool resolveObject(const Json& value, GameObject*& out) override {
        const int at = find(value);
        out = at >= 0 ? built_[static_cast<size_t>(at)] : nullptr;
        return at >= 0;
    }
    // The isA test, when given, decides alone and type then only names the component in the error.
    // The first match in the object's component order wins.
    bool resolveComponent(const Json& value, const ComponentType* type, bool (*isA)(const Component&),
                          Component*& out) override {
        out = nullptr;
        const int at = find(value);
        if (at < 0) return false;
        GameObject& o = *built_[static_cast<size_t>(at)];
        for (const auto& c : o.components())
            if (isA ? isA(*c) : (type && type->isInstance && type->isInstance(*c))) {
                out = c.get();
                return true;
            }
        return fail("object \"" + o.name() + "\" has no " + (type ? type->name : std::string("such")) +
                    " component");
    }
    bool resolvePrefab(const std::string& name, Prefab& out) override {
        return resolvePrefabWith(templates_, name, out, *this);
    }

private:
    // A value that is not a string leaves err empty and so gets the general message; a failed
    // lookup passes on the index's own.
    int find(const Json& value) {
        std::string err;
        const int at = value.is_string() ? index_.resolve(value.get<std::string>(), err, scope_) : -1;
        if (at < 0) fail(err.empty() ? "expected an object name" : err);
        return at;
    }
    World& world_;
    const ObjectIndex& index_;
    const std::vector<GameObject*>& built_;
    const TemplateSource& templates_;
    int scope_; // whose names the references of the object being built see

public:
    BuildingReader& in(int scope) {
        scope_ = scope;
        return *this;
    }
};
} // namespace

// An empty description starts out Done, since the Create pass would otherwise read object 0 before
// checking the count.
SceneBuilder::SceneBuilder(World& world, const SceneDesc& desc, Scene& target, TemplateSource templates)
    : world_(world), desc_(desc), target_(target), templates_(std::move(templates)), index_(desc) {
    built_.reserve(desc.objects.size());
    if (desc.objects.empty()) phase_ = Phase::Done;
    for (const ObjectDesc& o : desc.objects)
        for (const ComponentDesc& c : o.components)
            if (c.type->hooks & kHookPrepare) ++toPrepare_;
}

// With 4 objects and something to prepare, passes is 3; two objects into Fields gives (1 + 2/4) /
// 3 = 0.5. A build stopped by an error also reports 1.
float SceneBuilder::progress() const {
    if (phase_ == Phase::Done || desc_.objects.empty()) return 1.0f;
    // Objects made, fields set and components prepared each take an equal share.
    const float passes = toPrepare_ ? 3.0f : 2.0f;
    const float n = static_cast<float>(desc_.objects.size());
    switch (phase_) {
    case Phase::Create: return static_cast<float>(next_) / n / passes;
    case Phase::Fields: return (1.0f + static_cast<float>(next_) / n) / passes;
    // Only Prepare gets here, and that phase is entered only when toPrepare_ is above 0, so the
    // division is sound.
    default: return (2.0f + static_cast<float>(prepared_) / static_cast<float>(toPrepare_)) / passes;
    }
}

// Stops at the cursor itself if that component qualifies, so the caller must move nextComponent_
// on first or it gets the same one again.
bool SceneBuilder::nextToPrepare() {
    for (; next_ < desc_.objects.size(); ++next_, nextComponent_ = 0) {
        const auto& components = desc_.objects[next_].components;
        for (; nextComponent_ < components.size(); ++nextComponent_)
            if (components[nextComponent_].type->hooks & kHookPrepare) return true;
    }
    return false;
}

// A unit is one object created, one object's fields or one prepare() call. True means finished,
// whether built or stopped by a field error, which leaves its message in error_.
bool SceneBuilder::step(size_t maxUnits, std::chrono::steady_clock::time_point until) {
    const bool timed = until != std::chrono::steady_clock::time_point::max();
    for (size_t done = 0; done < maxUnits && phase_ != Phase::Done; ++done) {
        // The deadline is not checked before the first unit, so a call made too late still moves
        // the build forward.
        if (done > 0 && timed && std::chrono::steady_clock::now() >= until) break;
        if (phase_ == Phase::Create) {
            createObject(next_++);
            if (next_ == desc_.objects.size()) {
                phase_ = Phase::Fields;
                next_ = 0;
            }
        } else if (phase_ == Phase::Fields) {
            if (!applyFields(next_++)) {
                phase_ = Phase::Done;
                break;
            }
            if (next_ == desc_.objects.size()) {
                phase_ = toPrepare_ ? Phase::Prepare : Phase::Done;
                next_ = nextComponent_ = 0;
                if (phase_ == Phase::Prepare && !nextToPrepare()) phase_ = Phase::Done;
            }
        } else {
            // The cursor moves on only once a component needs no further call; until then the next
            // step() returns to the same one.
            Component& c = *built_[next_]->components()[nextComponent_];
            c.prepare();
            // A part of it done: the rest in the next slice.
            if (c.takePrepareAgain()) break;
            ++prepared_;
            ++nextComponent_;
            if (!nextToPrepare()) phase_ = Phase::Done;
        }
    }
    return phase_ == Phase::Done;
}

void SceneBuilder::createObject(size_t i) {
    const ObjectDesc& d = desc_.objects[i];
    GameObject& o = world_.createObject(d.name, &target_);
    o.setTag(d.tag);
    o.setLayer(d.layer);
    o.setActive(d.active);
    // The parent must come earlier in the description, as built_ holds only the objects made so
    // far.
    if (d.parent >= 0) o.transform().setParent(&built_[static_cast<size_t>(d.parent)]->transform(), false);
    o.transform().setLocalPosition(d.position);
    o.transform().setLocalEulerAngles(d.rotation);
    o.transform().setLocalScale(d.scale);
    for (const ComponentDesc& c : d.components) {
        Component& made = o.attach(c.type->create(), c.type->hooks);
        made.setEnabled(c.enabled);
    }
    built_.push_back(&o);
}

bool SceneBuilder::applyFields(size_t i) {
    const ObjectDesc& d = desc_.objects[i];
    GameObject& o = *built_[i];
    BuildingReader reader(world_, index_, built_, templates_, d.scope);
    BuildingReader fileReader(world_, index_, built_, templates_, 0); // for a placed template's overrides
    for (size_t k = 0; k < d.components.size(); ++k) {
        const ComponentDesc& c = d.components[k];
        Component& comp = *o.components()[k];
        for (const FieldDesc& f : c.fields) {
            // A field with a scope of its own looks names up there: in an object of scope 2, a
            // field of scope 0 sees the file's names, while one of scope -1 stays with scope 2.
            BuildingReader& r = f.scope >= 0 && f.scope != d.scope ? fileReader.in(f.scope) : reader;
            // Both readers serve many fields, so an earlier message must not turn up in this
            // field's error.
            r.clearError();
            if (!f.field->apply(comp, f.value, r)) {
                error_ = desc_.source + ": object \"" + d.name + "\", component \"" + c.type->name + "\", field \"" +
                         f.field->name + "\": " + r.error();
                return false;
            }
        }
    }
    return true;
}

} // namespace engine
