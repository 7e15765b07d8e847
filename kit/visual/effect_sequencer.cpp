/*
 * Plays a list of timed effects through a sorted list of indices and a cursor into it. Enabling
 * sorts the indices by delay, rewinds the cursor and notes the time; start() and each update()
 * then spawn every record whose delay has passed, so a long frame can spawn several.
 */
#include "kit/visual/effect_sequencer.h"

#include <algorithm>
#include <numeric>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"
#include "engine/scene/instantiate.h"

namespace kit::visual {

void EffectData::describeRecord(engine::RecordBuilder<EffectData>& r) {
    r.field("m_bFoldoutOpen", &EffectData::m_bFoldoutOpen)
        .field("m_fTimeSec", &EffectData::m_fTimeSec)
        .field("m_goEffect", &EffectData::m_goEffect)
        .field("m_bTransformFoldout", &EffectData::m_bTransformFoldout)
        .field("m_goPos", &EffectData::m_goPos)
        .field("m_goRotation", &EffectData::m_goRotation)
        .field("m_goScale", &EffectData::m_goScale)
        .field("m_bSortingFoldout", &EffectData::m_bSortingFoldout)
        .field("m_SortingLayerID", &EffectData::m_SortingLayerID)
        .field("m_SortingOrder", &EffectData::m_SortingOrder);
}

void EffectSequencer::onEnable() {
    order_.resize(effects.size());
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    // Sorting indices leaves the effects list as written. Delays 0.3, 0, 0.3 give the order 1, 0,
    // 2.
    std::stable_sort(order_.begin(), order_.end(),
                     [&](std::size_t a, std::size_t b) { return effects[a].m_fTimeSec < effects[b].m_fTimeSec; });
    next_ = 0;
    startedAt_ = world().time().time;
}

void EffectSequencer::start() { spawnDue(); }

void EffectSequencer::update() { spawnDue(); }

void EffectSequencer::spawnDue() {
    const double elapsed = world().time().time - startedAt_;
    while (next_ < order_.size() && effects[order_[next_]].m_fTimeSec <= elapsed) {
        // The cursor moves on before the spawn, so a record is tried once, and spawned() also
        // counts records without a template.
        const EffectData& e = effects[order_[next_++]];
        if (!e.m_goEffect) continue; // an entry without a template is only a pause
        const glm::vec3 position = transform().transformPoint(e.m_goPos);
        // m_goRotation holds Euler angles in degrees, applied within the sequencer's own rotation.
        const glm::quat rotation = transform().rotation() * glm::quat(glm::radians(e.m_goRotation));
        if (engine::GameObject* o = engine::instantiate(world(), e.m_goEffect, position, rotation, &transform()))
            o->transform().setLocalScale(e.m_goScale);
    }
}

} // namespace kit::visual
