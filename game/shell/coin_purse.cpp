#include "game/shell/coin_purse.h"

#include <algorithm>
#include <utility>

#include "game/shell/prefs_keys.h"

namespace game {

CoinPurse::CoinPurse(engine::PrefsStore& prefs) : prefs_(prefs) {}

std::int32_t CoinPurse::balance() const { return prefs_.getInt(keys::kCoins); }

std::optional<std::int32_t> CoinPurse::pay(int cash, const Alongside& alongside) {
    return change([cash](engine::PrefsTransaction& t) { return t.addSaturating(keys::kCoins, cash); }, alongside);
}

std::optional<std::int32_t> CoinPurse::setBalance(std::int32_t newBalance, const Alongside& alongside) {
    return change(
        [newBalance](engine::PrefsTransaction& t) {
            t.setInt(keys::kCoins, newBalance);
            return newBalance;
        },
        alongside);
}

std::optional<std::int32_t> CoinPurse::createIfAbsent(std::int32_t initial) {
    return change(
        [initial](engine::PrefsTransaction& t) {
            if (t.hasKey(keys::kCoins)) return t.getInt(keys::kCoins);
            t.setInt(keys::kCoins, initial);
            return initial;
        },
        {});
}

std::optional<std::int32_t> CoinPurse::change(const std::function<std::int32_t(engine::PrefsTransaction&)>& write,
                                              const Alongside& alongside) {
    std::int32_t balance = 0;
    bool saved = false;
    {
        engine::PrefsTransaction t(prefs_);
        balance = write(t);
        if (alongside) alongside(t);
        saved = t.commit();
    }
    // Not saved, the watchers hear what the store holds: the old balance, or
    // for a stand-in in memory the new one, kept for this run.
    const std::int32_t held = saved ? balance : this->balance();
    // A watcher may add another (a store created by a label's update): walk a copy.
    std::erase_if(watchers_, [](const Watch& w) { return !w.owner; });
    const std::vector<Watch> now = watchers_;
    for (const Watch& w : now)
        if (w.owner) w.watcher(held);
    if (!saved) return std::nullopt;
    return balance;
}

void CoinPurse::watch(const engine::Component& owner, Watcher watcher) {
    watchers_.push_back({engine::Ref<const engine::Component>(&owner), std::move(watcher)});
}

} // namespace game
