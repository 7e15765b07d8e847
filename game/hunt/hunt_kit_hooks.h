#pragma once
// HuntKitHooks: the game's additions to the first-person kit, attached to the
// kit's extension points when the player is created (before any of the kit's
// components start). It sits on the player object; the kit knows nothing of
// it or of ducks.
//
//   weapon list start  the selected gun is taken in hand ("First Gun=N" in the
//                      log) when the list's own first weapon is owned
//   weapon start       `enemyHit` cleared; magazine, clip and reload all set
//                      to the level's bullets before the kit clamps them
//                      (outside a level, with no bullets set, the weapon's own)
//   weapon frame       the crosshair turns red while the camera's ray along
//                      the weapon's aim meets a "BodyShot" collider, white
//                      otherwise (paused or not)
//   ray hit            "BodyShot": "BODY SHOT", `isDead`, 100 coins, the
//                      blood effect, the coins shown (`coinPop`, a little
//                      above the hit), the duck's loop stopped and its death
//                      started (a task of the weapon); "DontShoot": "Enemy
//                      Hit...", `enemyHit`, the blood and the death, no coins
//   player trigger     a trigger tagged "Water" sets `isCollidedWithWater`
//   input reads        the kit reads every name from the input kit already
//                      (InputControl's default reader), so nothing is swapped
//
// A selected gun number that names no weapon of the list (a fresh process
// that came here without the store) becomes gun 1, with one log line, before
// anything reads it.
#include "engine/core/component_type.h"
#include "engine/core/field_codec.h"

namespace game {

class HuntKitHooks : public engine::Component {
public:
    static constexpr int kCoinsPerHit = 100;
    static constexpr float kCoinPopHeight = 0.6f; // metres above the hit point
    engine::Prefab coinPop;                       // unset: no coins shown

    static void describe(engine::TypeBuilder<HuntKitHooks>& t) { t.field("coinPop", &HuntKitHooks::coinPop); }
    void awake() override;
};

} // namespace game
