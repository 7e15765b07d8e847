#pragma once
// EffectData and EffectSequencer: a timed sequence of effects. Each record
// names a template and its delay; the sequencer spawns each one once its delay
// has passed since the sequencer was enabled, earliest first (records of equal
// delay in the order written), placed at the record's position, rotation and
// scale in the sequencer's own space, as children of its object.
//
//   {"type": "EffectSequencer", "fields": {"effects": [
//       {"m_fTimeSec": 0, "m_goEffect": "Splash"},
//       {"m_fTimeSec": 0.3, "m_goEffect": "Blood", "m_goPos": [0, 0.5, 0]}]}}
//
// The foldout flags are the editor's and the sorting layer and order are kept
// for the record's sake: this renderer orders by material queue and distance.
// Records due at once (a delay of 0) are spawned in the sequencer's start(),
// before any component's first update, so every component sees them from
// its first frame on (the level's referee holds its countdown while an
// opening fly-over spawned this way shows).
// Owns: the records and which of them it has spawned this time. Disabling
// and enabling again plays the sequence from the start.
#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/core/field_codec.h"
#include "engine/core/record_codec.h"

namespace kit::visual {

struct EffectData {
    bool m_bFoldoutOpen = true;
    float m_fTimeSec = 0.0f;
    engine::Prefab m_goEffect;
    bool m_bTransformFoldout = true;
    glm::vec3 m_goPos{0.0f};
    glm::vec3 m_goRotation{0.0f};
    glm::vec3 m_goScale{1.0f};
    bool m_bSortingFoldout = true;
    int m_SortingLayerID = 0;
    int m_SortingOrder = 0;

    static void describeRecord(engine::RecordBuilder<EffectData>& r);
};

class EffectSequencer : public engine::Component {
public:
    std::vector<EffectData> effects;

    static void describe(engine::TypeBuilder<EffectSequencer>& t) { t.field("effects", &EffectSequencer::effects); }
    void onEnable() override;
    void start() override;
    void update() override;

    // How many records have been spawned since the sequence started.
    std::size_t spawned() const { return next_; }

private:
    void spawnDue();
    std::vector<std::size_t> order_; // record indices by delay
    std::size_t next_ = 0;
    double startedAt_ = 0.0;
};

} // namespace kit::visual
