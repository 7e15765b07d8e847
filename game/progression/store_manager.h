#pragma once
// The gun store's component. This file holds its side of the coin purse: the
// balance the store holds and shows, the class-wide `Instance`, and AddReward.
// The rest of the store (guns, purchases, its start-up) is added to this same
// class by the store screen, in store_manager_guns.cpp.
//
// Coins live in the coin purse (game/shell/coin_purse.h), the stored "COINS";
// `coins` is the store's copy for the screen. The store created last
// (`Instance`) watches the purse, so a reward the ad manager pays into the
// purse shows on its label at once; a store whose scene was left is not touched.
// Every addition saturates at INT32_MAX instead of wrapping.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/class_instance.h"
#include "engine/core/component_type.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progression/guns.h"
#include "game/shell/game_state.h"
#include "game/shell/scene_loading.h"

namespace game {

class StoreManager : public engine::Component, public state::StoreManager, public LoadingScreen {
public:
    // The store component created last: the claimLast rule of
    // engine/core/class_instance.h. Once its scene has been left it reads as empty.
    static inline engine::ClassInstance<StoreManager> Instance;

    engine::Ref<engine::Text> totalCoinsText; // shows `coins` as a decimal number

    // ---- the gun store (store_manager_guns.cpp) --------------------------
    // Editor fields, in the scene's order after totalCoinsText.
    engine::Ref<engine::Text> gunNameText;
    engine::Ref<engine::Image> gunImage;
    engine::Ref<engine::Image> gunStatsImage; // assigned in the scene; nothing uses it
    engine::Ref<engine::Button> nextGunBtn;
    engine::Ref<engine::Button> prevGunBtn;
    engine::Ref<engine::GameObject> gunPriceBox; // shown only for a gun not owned
    engine::Ref<engine::Text> gunPriceText;      // empty for an owned gun
    engine::Ref<engine::GameObject> gunBuyStatusPanel;
    engine::Ref<engine::Text> gunBuyContentText;
    std::string notEnoughCashImg; // message for a refused purchase
    std::string purchasedImg;     // message for a completed purchase
    // loadingPanel, loadingBar: from LoadingScreen
    engine::Ref<engine::GameObject> selectGunBtn; // shown only for an owned gun
    engine::Ref<engine::GameObject> buyGunBtn;    // shown only for a gun not owned
    std::vector<Guns> guns;                       // entry i is gun number i + 1
    // What a player looks for beyond the buttons: a badge on the gun in hand
    // (the one last selected, "CURRENT_GUN_NUM"), and a short note that
    // comes up for `toastSeconds` of real time without covering the buttons:
    // a reward paid ({coins} is the amount), WATCH AD with no ad ready.
    // Unassigned in the scene, they show nothing.
    engine::Ref<engine::GameObject> inHandBadge;
    engine::Ref<engine::GameObject> toast;
    engine::Ref<engine::Text> toastText;
    float toastSeconds = 3.0f;
    std::string rewardPaidText = "Thanks for watching: +{coins} coins!";
    std::string noAdText = "No ad is ready just now.\nTry again in a moment.";

    // Start-up: the balance, "CURRENT_GUN_NUM" and the "GUN_" keys created
    // when absent, then the first gun shown. A "CURRENT_GUN_NUM" that names
    // no gun of the list shows gun 1 (one log line) and stays stored as it is.
    void LoadStoreData();
    // Steps by gunIndex (+1 next, -1 previous); the buttons' states keep the
    // number in range, and a step that would leave it is refused with a log line.
    void NextPrevGun(int gunIndex);
    void BuyGun();
    void SelectGun();    // remembers the gun, maybe an interstitial, then "LevelSelection"
    void AddMoreCoins(); // a rewarded ad paying FixedCoins, when one is ready
    void BackButton();   // "MainMenu"
    engine::Task LoadScene(std::string sceneName);

    // The number (from 1) of the gun on show.
    int currentGun() const { return currentGunNumber; }

    void update() override; // the back key

    // Pays cash coins into the purse: reads "COINS" afresh (0 if absent), adds
    // cash (saturating) and writes the sum, then holds and shows it. No click
    // sound; no test on cash, so a negative amount lowers the balance. A sum
    // that cannot be saved changes nothing here (logged).
    void AddReward(int cash);

    // The balance as this store holds it.
    int balance() const { return coins; }

    void awake() override; // Instance and the purse's watch, then LoadStoreData()

    static void describe(engine::TypeBuilder<StoreManager>& t);

private:
    void holdAndShow(std::int32_t balance);
    static void describeGunStore(engine::TypeBuilder<StoreManager>& t);
    void click();
    void showGunLook();
    void showOwnership(bool owned);
    void showStepButtons();
    void showMessage(const std::string& text);

    int coins = 0;
    int currentGunNumber = 0;
    float toastLeft_ = 0; // real seconds the note stays up
};

} // namespace game
