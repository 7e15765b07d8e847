#include "game/progression/store_manager.h"

#include <string>

#include "engine/log/log.h"
#include "game/shell/services.h"

namespace game {

void StoreManager::describe(engine::TypeBuilder<StoreManager>& t) {
    t.field("totalCoinsText", &StoreManager::totalCoinsText);
    describeGunStore(t);
}

void StoreManager::awake() {
    Instance.claimLast(*this);
    // Payments made elsewhere (the ad manager's reward) show on the live store's label.
    coinPurse(*this).watch(*this, [this](std::int32_t balance) {
        if (Instance.get() != this) return;
        // A rise that did not come from this store is a reward: say so.
        const std::int64_t paid = std::int64_t(balance) - coins;
        holdAndShow(balance);
        if (paid > 0 && !rewardPaidText.empty()) {
            std::string text = rewardPaidText;
            if (const size_t at = text.find("{coins}"); at != std::string::npos)
                text.replace(at, 7, std::to_string(paid));
            showMessage(text);
        }
    });
    LoadStoreData();
}

void StoreManager::holdAndShow(std::int32_t balance) {
    coins = balance;
    if (engine::Text* label = totalCoinsText.get()) label->setText(std::to_string(coins));
}

void StoreManager::AddReward(int cash) {
    // Read afresh by the purse: a reward counts in full even if another
    // component wrote "COINS" since this store started.
    CoinPurse& purse = coinPurse(*this);
    if (const auto balance = purse.pay(cash)) {
        holdAndShow(*balance);
        return;
    }
    engine::logLine("store: a reward of " + std::to_string(cash) + " coins could not be saved");
    holdAndShow(purse.balance()); // what the store holds

}

} // namespace game
