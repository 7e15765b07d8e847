#pragma once
// The gun store's component. This file holds its coin purse: the balance the
// store holds and shows, the class-wide `Instance`, and the payment of ad
// rewards. The rest of the store (guns, purchases, its start-up) is added to
// this same class by the store screen.
//
// Coins live in the preference store under "COINS"; `coins` is the store's
// copy for the screen, kept equal to it once the store has started. Every
// addition saturates at INT32_MAX instead of wrapping.
//
// Callers must not: pay a reward through a raw pointer kept across frames;
// the store's scene may have been left. Go through PayReward, which pays into
// "COINS" always and touches the store's label only while that store lives.
#include <cstdint>

#include "engine/core/component_type.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/text.h"
#include "game/shell/game_state.h"

namespace game {

class StoreManager : public engine::Component, public state::StoreManager {
public:
    // The store component created last. Set at its creation, before anything
    // else it does, and never cleared: once its scene has been left it reads
    // as empty. (Tests reset it to nullptr between cases.)
    static inline engine::Ref<StoreManager> Instance;

    engine::Ref<engine::Text> totalCoinsText; // shows `coins` as a decimal number

    // Pays cash coins into the purse: reads "COINS" afresh (0 if absent), adds
    // cash (saturating) and writes the sum, then holds and shows it. No click
    // sound; no test on cash, so a negative amount lowers the balance.
    void AddReward(int cash);

    // The reward path of the ad manager: pays cash into "COINS" of `prefs` and,
    // if the store component `Instance` is alive, holds and shows the new
    // balance there. Returns the balance "COINS" holds afterwards.
    static std::int32_t PayReward(engine::PrefsStore& prefs, int cash);

    // The balance as this store holds it.
    int balance() const { return coins; }

    void awake() override;

    static void describe(engine::TypeBuilder<StoreManager>& t);

private:
    static std::int32_t payIntoPurse(engine::PrefsStore& prefs, int cash);
    void holdAndShow(std::int32_t balance);

    int coins = 0;
};

} // namespace game
