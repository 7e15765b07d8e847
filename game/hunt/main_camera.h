#pragma once
// The player's view, the object tagged "MainCamera", as the hunt's per-frame
// code needs it: looked up once and kept while it stays active, tagged and in
// the world, so that a frame does not search every object of a busy level for
// it. Another camera taking the tag (or this one going) is found at the next
// get(). Main thread only.
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace game {

class MainCameraLookup {
public:
    static constexpr std::string_view kTag = "MainCamera";

    engine::GameObject* get(engine::World& world) {
        engine::GameObject* c = cached_.get();
        if (!c || c->destroying() || !c->activeInHierarchy() || !c->compareTag(kTag)) {
            c = world.findWithTag(kTag);
            cached_ = engine::Ref<engine::GameObject>(c);
        }
        return c;
    }

private:
    engine::Ref<engine::GameObject> cached_;
};

} // namespace game
