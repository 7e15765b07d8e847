#pragma once
// The short-lived effects of a hunt, each removing its own object:
//   DestroyBlood          the burst where a bullet strikes a duck or a bird: gone 0.2 s after it starts;
//   WaterSplashController the splash of a duck falling into water: plays `splashSource` when "SOUND"
//                         is 1, gone 2 s after it starts;
//   CoinPop               the coins a hit pays, shown where the duck was struck: the object
//                         rises `riseSpeed` metres a second and is gone 1.2 s after it starts
//                         (its coin turns on its own, with the kit's Rotate);
//   DetectBullet          a test aid: logs the name, then the tag, of whatever touches its object.
// The lifetimes are scaled time, so a paused game holds them.
#include "engine/audio/audio_source.h"
#include "engine/core/component_type.h"
#include "engine/tasks/task.h"

namespace game {

class DestroyBlood : public engine::Component {
public:
    static constexpr float kLifetime = 0.2f;
    void start() override;
};

class WaterSplashController : public engine::Component {
public:
    static constexpr float kLifetime = 2.0f;
    engine::Ref<engine::AudioSource> splashSource;
    static void describe(engine::TypeBuilder<WaterSplashController>& t);
    void start() override;
};

class CoinPop : public engine::Component {
public:
    static constexpr float kLifetime = 1.2f;
    float riseSpeed = 0.8f;
    static void describe(engine::TypeBuilder<CoinPop>& t) { t.field("riseSpeed", &CoinPop::riseSpeed); }
    void start() override;
    void update() override;
};

class DetectBullet : public engine::Component {
public:
    void onCollisionEnter(const engine::Collision& collision) override;
};

// Removes `owner`'s object after `seconds` of scaled time.
engine::Task removeAfter(engine::Component& owner, float seconds);

} // namespace game
