#pragma once
// The player's coin purse: the stored "COINS" balance as a small world
// service. The gun store spends from it, the ad manager's reward and the
// level HUD pay into it, and the screens that show the balance watch it.
//
// Every change is one commit of the preference store together with the other
// keys of the same player action (a purchase's gun key, a level's unlock key),
// through `alongside`: all of it is saved, or none of it
// (engine/prefs/prefs_transaction.h). A change that could not be saved
// returns nothing (the store has logged why); it changed nothing, unless the
// store is a stand-in in memory, which holds it for this run. After every
// change the watchers hear the balance the store holds. Additions clamp at
// the 32-bit limits instead of wrapping.
//
// Installed by the world set-up (game/world_setup.h) over the world's
// preference store; components reach it through game::coinPurse(component).
//
// Callers must not: write "COINS" through the preference store directly
// (watchers would miss it), or keep a watcher's owner alive for the purse's sake.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/prefs/prefs_store.h"
#include "engine/prefs/prefs_transaction.h"

namespace game {

class CoinPurse {
public:
    // More writes of the same action, made in the purse's transaction (read
    // there to decide; a read sees the transaction's own writes).
    using Alongside = std::function<void(engine::PrefsTransaction&)>;
    using Watcher = std::function<void(std::int32_t balance)>;

    explicit CoinPurse(engine::PrefsStore& prefs);

    // "COINS", 0 when absent.
    std::int32_t balance() const;

    // Adds cash (negative lowers) to "COINS" read afresh in the transaction,
    // so a payment counts in full whoever wrote "COINS" last. The new balance,
    // or nothing when it was not saved.
    std::optional<std::int32_t> pay(int cash, const Alongside& alongside = {});
    // Sets "COINS" to `newBalance`: a purchase, the price taken off the
    // balance the screen holds. The new balance, or nothing when not saved.
    std::optional<std::int32_t> setBalance(std::int32_t newBalance, const Alongside& alongside = {});
    // The first-launch prize: creates "COINS" = initial only when absent. The
    // balance afterwards, or nothing when it was absent and could not be saved.
    std::optional<std::int32_t> createIfAbsent(std::int32_t initial);

    // `watcher` hears the balance held after every change while `owner` lives
    // (its scene left or the owner destroyed, it is dropped), in the order
    // watchers were added.
    void watch(const engine::Component& owner, Watcher watcher);

private:
    std::optional<std::int32_t> change(const std::function<std::int32_t(engine::PrefsTransaction&)>& write,
                                       const Alongside& alongside);

    struct Watch {
        engine::Ref<const engine::Component> owner;
        Watcher watcher;
    };
    engine::PrefsStore& prefs_;
    std::vector<Watch> watchers_;
};

} // namespace game
