#include "game/progression/store_manager.h"

#include <string>

#include "game/shell/prefs_keys.h"
#include "game/shell/services.h"

namespace game {

void StoreManager::describe(engine::TypeBuilder<StoreManager>& t) {
    t.field("totalCoinsText", &StoreManager::totalCoinsText);
    describeGunStore(t);
}

void StoreManager::awake() {
    Instance = this;
    LoadStoreData();
}

std::int32_t StoreManager::payIntoPurse(engine::PrefsStore& prefs, int cash) {
    // Read afresh inside the store's own transaction: a reward counts in full
    // even if another component wrote "COINS" since this store started.
    return prefs.addSaturating(keys::kCoins, cash);
}

void StoreManager::holdAndShow(std::int32_t balance) {
    coins = balance;
    if (engine::Text* label = totalCoinsText.get()) label->setText(std::to_string(coins));
}

void StoreManager::AddReward(int cash) { holdAndShow(payIntoPurse(prefs(*this), cash)); }

std::int32_t StoreManager::PayReward(engine::PrefsStore& prefs, int cash) {
    const std::int32_t balance = payIntoPurse(prefs, cash);
    if (StoreManager* live = Instance.get()) live->holdAndShow(balance);
    return balance;
}

} // namespace game
