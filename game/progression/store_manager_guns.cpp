// The gun store screen: start-up, stepping through the guns, buying,
// selecting and the more-coins rewarded ad. The purse (coins, AddReward,
// Instance) is in store_manager.cpp.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "game/ads/ads_manager.h"
#include "game/progression/store_manager.h"
#include "game/shell/prefs_keys.h"
#include "game/shell/scene_names.h"
#include "game/shell/services.h"
#include "game/shell/sound_manager.h"
#include "game/shell/widget_refs.h"

namespace game {

void StoreManager::describeGunStore(engine::TypeBuilder<StoreManager>& t) {
    t.field("gunNameText", &StoreManager::gunNameText)
        .field("gunImage", &StoreManager::gunImage)
        .field("gunStatsImage", &StoreManager::gunStatsImage)
        .field("nextGunBtn", &StoreManager::nextGunBtn)
        .field("prevGunBtn", &StoreManager::prevGunBtn)
        .field("gunPriceBox", &StoreManager::gunPriceBox)
        .field("gunPriceText", &StoreManager::gunPriceText)
        .field("gunBuyStatusPanel", &StoreManager::gunBuyStatusPanel)
        .field("gunBuyContentText", &StoreManager::gunBuyContentText)
        .field("notEnoughCashImg", &StoreManager::notEnoughCashImg)
        .field("purchasedImg", &StoreManager::purchasedImg);
    describeLoadingFields(t);
    t.field("selectGunBtn", &StoreManager::selectGunBtn)
        .field("buyGunBtn", &StoreManager::buyGunBtn)
        .field("guns", &StoreManager::guns)
        .field("inHandBadge", &StoreManager::inHandBadge)
        .field("toast", &StoreManager::toast)
        .field("toastText", &StoreManager::toastText)
        .field("toastSeconds", &StoreManager::toastSeconds)
        .field("rewardPaidText", &StoreManager::rewardPaidText)
        .field("noAdText", &StoreManager::noAdText)
        .method("NextPrevGun", &StoreManager::NextPrevGun)
        .method("BuyGun", &StoreManager::BuyGun)
        .method("SelectGun", &StoreManager::SelectGun)
        .method("AddMoreCoins", &StoreManager::AddMoreCoins)
        .method("BackButton", &StoreManager::BackButton);
}

void StoreManager::click() {
    if (SoundManager* s = SoundManager::Instance(world())) s->ButtonClickSound();
}

// The current gun's name, picture and statistics panel (only its own shown).
void StoreManager::showGunLook() {
    const Guns& gun = guns[static_cast<size_t>(currentGunNumber - 1)];
    setText(gunNameText, gun.gunName);
    if (engine::Image* picture = gunImage.get()) picture->sprite = gun.gunImage;
    for (size_t i = 0; i < guns.size(); ++i) show(guns[i].gunStats, i == static_cast<size_t>(currentGunNumber - 1));
}

// What the player can do with the current gun: select it when owned, else
// see its price and buy it.
void StoreManager::showMessage(const std::string& text) {
    if (!toast || !toastText) return;
    setText(toastText, text);
    show(toast, true);
    toastLeft_ = toastSeconds;
}

void StoreManager::showOwnership(bool owned) {
    const int inHand = keys::readOr(prefs(*this), keys::kCurrentGunNum, 1);
    show(inHandBadge, owned && currentGunNumber == inHand);
    show(gunPriceBox, !owned);
    setText(gunPriceText, owned ? std::string() : std::to_string(guns[static_cast<size_t>(currentGunNumber - 1)].gunPrice));
    show(selectGunBtn, owned);
    show(buyGunBtn, !owned);
}

// After a step: previous unless on gun 1, next unless on the last.
void StoreManager::showStepButtons() {
    setUsable(prevGunBtn, currentGunNumber != 1);
    setUsable(nextGunBtn, currentGunNumber != static_cast<int>(guns.size()));
}

void StoreManager::LoadStoreData() {
    engine::PrefsStore& store = prefs(*this);
    holdAndShow(coinPurse(*this).balance());
    const int storedGunNumber = keys::readOrCreate(store, keys::kCurrentGunNum, 1);
    const int gunCount = static_cast<int>(guns.size());
    for (int n = 1; n <= gunCount; ++n)
        guns[static_cast<size_t>(n - 1)].isUnlocked = keys::readOrCreate(store, keys::gunKey(n), keys::firstGunState(n)) != 0;

    if (gunCount == 0) {
        engine::logLine("store: the scene lists no guns; there is nothing to show");
    } else {
        currentGunNumber = storedGunNumber;
        if (currentGunNumber < 1 || currentGunNumber > gunCount) {
            // Left as stored: selecting a gun writes a good value.
            engine::logLine("store: \"CURRENT_GUN_NUM\" is " + std::to_string(currentGunNumber) + ", not a gun from 1 to " +
                            std::to_string(gunCount) + "; showing gun 1");
            currentGunNumber = 1;
        }
        showGunLook();
        // On gun 1 the next button is usable without looking at the count:
        // the store expects at least two guns.
        if (currentGunNumber == 1) {
            setUsable(prevGunBtn, false);
            setUsable(nextGunBtn, true);
        } else {
            showStepButtons();
        }
        showOwnership(guns[static_cast<size_t>(currentGunNumber - 1)].isUnlocked);
    }

    show(gunBuyStatusPanel, false);
    hideLoading();
}

void StoreManager::NextPrevGun(int gunIndex) {
    click();
    const long long next = static_cast<long long>(currentGunNumber) + gunIndex; // any step a scene binds
    if (next < 1 || next > static_cast<long long>(guns.size())) {
        // Only a button bound with a wrong step can get here: its state would
        // normally stop it. Stay on the gun shown.
        engine::logLine("store: no gun " + std::to_string(next) + " to step to from gun " +
                        std::to_string(currentGunNumber));
        return;
    }
    currentGunNumber = static_cast<int>(next);
    showStepButtons();
    showGunLook();
    // A key whose creation could not be saved still reads as it was created.
    showOwnership(keys::readOr(prefs(*this), keys::gunKey(currentGunNumber), keys::firstGunState(currentGunNumber)) == 1);
}

void StoreManager::BuyGun() {
    click();
    if (currentGunNumber < 1 || currentGunNumber > static_cast<int>(guns.size())) return; // no gun on show
    const int price = guns[static_cast<size_t>(currentGunNumber - 1)].gunPrice;
    if (coins < price) {
        show(gunBuyStatusPanel, true);
        setText(gunBuyContentText, notEnoughCashImg);
        return;
    }
    // 64 bits: a negative price set in the scene must not wrap the balance.
    const long long left = static_cast<long long>(coins) - price;
    const auto balance = static_cast<std::int32_t>(std::min<long long>(left, INT32_MAX));
    // The coins and the gun in one commit: a crash or a full disk cannot take
    // the one without giving the other.
    const std::string gun = keys::gunKey(currentGunNumber);
    CoinPurse& purse = coinPurse(*this);
    if (!purse.setBalance(balance, [&gun](engine::PrefsTransaction& t) { t.setInt(gun, 1); })) {
        // No "Purchased!": the screen shows what the store holds, the old
        // balance and the gun not owned (or, on a stand-in that holds the
        // purchase for this run only, both changed).
        engine::logLine("store: the purchase of gun " + std::to_string(currentGunNumber) + " could not be saved");
        holdAndShow(purse.balance());
        showOwnership(keys::readOr(prefs(*this), gun, keys::firstGunState(currentGunNumber)) == 1);
        return;
    }
    holdAndShow(balance);
    show(gunBuyStatusPanel, true);
    setText(gunBuyContentText, purchasedImg);
    show(gunPriceBox, false);
    setText(gunPriceText, "");
    show(buyGunBtn, false);
    show(selectGunBtn, true);
}

void StoreManager::SelectGun() {
    click();
    selectedGunNumber = currentGunNumber;
    // Only which gun the store shows first hangs on this write; play goes on with the selection.
    if (!prefs(*this).setInt(keys::kCurrentGunNum, selectedGunNumber))
        engine::logLine("store: the selected gun was not saved; the next visit opens on the gun saved before");
    if (AdsManager* ads = AdsManager::Instance.get(); ads && ads->IsAdmobInterstitialLoaded())
        ads->ShowInterstitialAd(InterstitialAdnetwork::AdmobInterstitial);
    startTask(LoadScene(scenes::kLevelSelection), "LoadScene");
}

void StoreManager::AddMoreCoins() {
    click();
    AdsManager* ads = AdsManager::Instance.get();
    if (!ads) {
        showMessage(noAdText);
        return;
    }
    ads->currentRewardAdType = RewardAdType::FixedCoins;
    if (ads->IsAdmobRewardedVideoLoaded()) ads->ShowRewardedVideoAd(RewardedAdnetwork::AdmobRewardedVideo);
    else if (ads->IsOrvoRewardedVideoLoaded()) ads->ShowRewardedVideoAd(RewardedAdnetwork::OrvoRewardedVideo);
    else showMessage(noAdText); // a press that seems to do nothing reads as broken
}

void StoreManager::BackButton() {
    click();
    startTask(LoadScene(scenes::kMainMenu), "LoadScene");
}

engine::Task StoreManager::LoadScene(std::string sceneName) {
    return loadSceneTask(sceneManager(*this), std::move(sceneName));
}

void StoreManager::update() {
    if (toastLeft_ > 0) {
        // Real time: the note goes even while a paused game's clock stands still.
        toastLeft_ -= world().time().unscaledDeltaTime;
        if (toastLeft_ <= 0) show(toast, false);
    }
    auto* input = world().service<engine::Input>();
    if (!input || !input->backKeyDown()) return;
    // The back key closes the topmost panel: the purchase message first (as
    // its own close control does), only then the store itself.
    if (gunBuyStatusPanel && gunBuyStatusPanel->activeSelf()) {
        click();
        gunBuyStatusPanel->setActive(false);
        return;
    }
    BackButton();
}

} // namespace game
