/*
 * Keeps the menu's panels, pictures and texts in step with the preference store and the coin
 * purse. StartMainMenu runs as the component awakes: it reads the settings, creating some that are
 * absent, and draws the screen from them. After that the setting handlers play the click sound,
 * write the store and then redraw, so the pictures follow the value that was kept. update polls
 * the back key and hands it to the same BackButton that is registered for the screen's controls.
 * Lookups of images, texts and the sound manager may yield null, and that step is then skipped.
 */
#include "game/shell/menu_manager.h"

#include "engine/app/open_address.h"
#include "engine/app/quality_settings.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs_transaction.h"
#include "game/ads/ads_manager.h"
#include "game/shell/prefs_keys.h"
#include "game/shell/saved_quality.h"
#include "game/shell/scene_names.h"
#include "game/shell/services.h"
#include "game/shell/sound_manager.h"
#include "game/shell/widget_refs.h"

namespace game {

namespace {
void setPicture(const engine::Ref<engine::Image>& image, const std::string& picture) {
    if (auto* i = image.get()) i->sprite = picture;
}
} // namespace

// The strings are the names that fields and handlers are registered under. StartMainMenu passes
// "FirstLaunchPrize" to Invoke, so that name must stay the same in both places.
void MenuManager::describe(engine::TypeBuilder<MenuManager>& t) {
    t.field("menuPanel", &MenuManager::menuPanel)
        .field("firstLaunchPrizePanel", &MenuManager::firstLaunchPrizePanel)
        .field("firstLaunchPrizeMoney", &MenuManager::firstLaunchPrizeMoney)
        .field("settingsPanel", &MenuManager::settingsPanel)
        .field("quitPanel", &MenuManager::quitPanel);
    // The two loading fields are inherited from LoadingScreen, so the shared helper registers them
    // instead of this chain.
    describeLoadingFields(t);
    t.field("soundBtnImg", &MenuManager::soundBtnImg)
        .field("soundOn", &MenuManager::soundOn)
        .field("soundOff", &MenuManager::soundOff)
        .field("musicBtnImg", &MenuManager::musicBtnImg)
        .field("musicOn", &MenuManager::musicOn)
        .field("musicOff", &MenuManager::musicOff)
        .field("lowQualityBtnImg", &MenuManager::lowQualityBtnImg)
        .field("medQualityBtnImg", &MenuManager::medQualityBtnImg)
        .field("highQualityBtnImg", &MenuManager::highQualityBtnImg)
        .field("selectedQualityImg", &MenuManager::selectedQualityImg)
        .field("notSelectedQualityImg", &MenuManager::notSelectedQualityImg)
        .field("fpsBtnImg", &MenuManager::fpsBtnImg)
        .field("waterPanelBtnImg", &MenuManager::waterPanelBtnImg)
        .field("coinsText", &MenuManager::coinsText)
        .field("gunInHandText", &MenuManager::gunInHandText)
        .field("gunNames", &MenuManager::gunNames)
        .method("FirstLaunchPrize", &MenuManager::FirstLaunchPrize)
        .method("OnPlayBtnClick", &MenuManager::OnPlayBtnClick)
        .method("OnSettingsBtnClick", &MenuManager::OnSettingsBtnClick)
        .method("OnExternalLinkBtnClick", &MenuManager::OnExternalLinkBtnClick)
        .method("OnQuitBtnClick", &MenuManager::OnQuitBtnClick)
        .method("QuitAction", &MenuManager::QuitAction)
        .method("SoundAction", &MenuManager::SoundAction)
        .method("MusicAction", &MenuManager::MusicAction)
        .method("SetQuality", &MenuManager::SetQuality)
        .method("FpsAction", &MenuManager::FpsAction)
        .method("WaterPanelAction", &MenuManager::WaterPanelAction)
        .method("BackButton", &MenuManager::BackButton)
        .method("OnButtonClickSound", &MenuManager::OnButtonClickSound);
}

void MenuManager::click() {
    if (SoundManager* s = SoundManager::Instance(world())) s->ButtonClickSound();
}

void MenuManager::StartMainMenu() {
    engine::PrefsStore& store = prefs(*this);
    // The time scale belongs to the world, not to this scene, so a value set by an earlier scene
    // would otherwise still apply here.
    world().setTimeScale(1);
    if (!store.hasKey(keys::kFirstLaunch)) {
        // Unsaved, the next start is a first launch again: its prize panel
        // shows once more, but "COINS" is only created when absent.
        if (!store.setInt(keys::kFirstLaunch, 1))
            engine::logLine("menu: the first launch was not saved; the next start counts as one again");
        // The prize comes after a delay, so on a fresh store the purse drawn below still reads 0;
        // FirstLaunchPrize draws it again once the coins exist.
        Invoke("FirstLaunchPrize", 1);
    }
    show(menuPanel, true);
    show(settingsPanel, false);
    show(quitPanel, false);
    hideLoading();
    showPurseAndGun();

    // An absent key is created as 1, so sound starts switched on; a stored value other than 1
    // shows the off picture.
    setPicture(soundBtnImg, keys::readOrCreate(store, keys::kSound, 1) == 1 ? soundOn : soundOff);

    SoundManager* sound = SoundManager::Instance(world());
    if (keys::readOrCreate(store, keys::kMusic, 1) == 1) {
        setPicture(musicBtnImg, musicOn);
        if (sound) {
            sound->MenuMusic(true);
            sound->GameMusic(false);
        }
    } else {
        setPicture(musicBtnImg, musicOff);
        if (sound) sound->MenuMusic(false);
    }

    // Called only to create the keys, so the results are dropped. On a fresh store the flags
    // become 0, 1, 0 and savedQuality answers 1, which marks the medium button.
    keys::readOrCreate(store, keys::kLow, 0);
    keys::readOrCreate(store, keys::kMed, 1);
    keys::readOrCreate(store, keys::kHigh, 0);
    // With no flag set to 1 nothing is marked, and the quality level stays as it is.
    if (const std::optional<int> level = savedQuality(store)) markQuality(*level);
    markSwitch(keys::kShowFps, fpsBtnImg);
    markSwitch(keys::kShowWaterPanel, waterPanelBtnImg);

    if (sound) sound->StopDuckCalls();
}

// Repaints all three buttons, which also clears the previous mark. Level 3 selects the high button
// and unselects the other two; level 2 has no button and would leave all three unselected.
void MenuManager::markQuality(int level) {
    setPicture(lowQualityBtnImg, level == 0 ? selectedQualityImg : notSelectedQualityImg);
    setPicture(medQualityBtnImg, level == 1 ? selectedQualityImg : notSelectedQualityImg);
    setPicture(highQualityBtnImg, level == 3 ? selectedQualityImg : notSelectedQualityImg);
    if (auto* q = world().service<engine::QualitySettings>()) q->setLevel(level, true);
}

// Reached through Invoke on a first launch. If "COINS" already holds 250, say, because an earlier
// first launch was not recorded, the 250 stays and the panel still shows.
void MenuManager::FirstLaunchPrize() {
    // The panel announces coins in the purse: not shown when there are none
    // (a stand-in holds them for this run, and shows it).
    if (!coinPurse(*this).createIfAbsent(firstLaunchPrizeMoney) && !prefs(*this).hasKey(keys::kCoins)) {
        engine::logLine("menu: the first-launch prize could not be saved; its panel is not shown");
        return;
    }
    show(firstLaunchPrizePanel, true);
    // The menu does not register as a watcher of the purse, so it has to redraw the balance
    // itself.
    showPurseAndGun();
}

void MenuManager::showPurseAndGun() {
    if (engine::Text* t = coinsText.get()) t->setText(std::to_string(coinPurse(*this).balance()));
    if (engine::Text* t = gunInHandText.get()) {
        // Gun 1 stands in while the key is absent, matching firstGunState, which has gun 1 owned
        // from the start.
        const int gun = keys::readOr(prefs(*this), keys::kCurrentGunNum, 1);
        // Guards the index below: with three names, gun 3 reads entry 2, while gun 0 or gun 4
        // leaves the text empty.
        const bool named = gun >= 1 && gun <= static_cast<int>(gunNames.size());
        t->setText(named ? "In hand: " + gunNames[static_cast<size_t>(gun - 1)] : std::string());
    }
}

void MenuManager::OnPlayBtnClick() {
    click();
    startTask(LoadScene(scenes::kStore), "LoadScene");
}

void MenuManager::OnSettingsBtnClick() {
    click();
    show(menuPanel, false);
    show(settingsPanel, true);
    show(quitPanel, false);
}

void MenuManager::OnExternalLinkBtnClick(const std::string& url) {
    click();
    engine::openAddress(url);
}

// The confirmation is put up before the interstitial is requested, so the panel does not depend on
// the ad manager being there.
void MenuManager::OnQuitBtnClick() {
    click();
    show(menuPanel, false);
    show(settingsPanel, false);
    show(quitPanel, true);
    // Asked without testing first whether one is loaded: the ad manager decides.
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitialAd(InterstitialAdnetwork::AdmobInterstitial);
}

// On true the panels are left alone, as the game is ending; on false the player returns to the
// main panel.
void MenuManager::QuitAction(bool isQuit) {
    click();
    if (isQuit) {
        world().requestQuit(0);
        return;
    }
    show(menuPanel, true);
    show(settingsPanel, false);
    show(quitPanel, false);
}

void MenuManager::SoundAction() {
    click(); // still obeys the old setting
    engine::PrefsStore& store = prefs(*this);
    // Any value but 1 counts as off, an absent key included, so the press then stores 1.
    const bool on = store.getInt(keys::kSound) != 1;
    if (!store.setInt(keys::kSound, on ? 1 : 0)) engine::logLine("menu: the sound setting could not be saved");
    // What the store holds: unsaved, the old setting (a stand-in holds the new one for this run).
    setPicture(soundBtnImg, store.getInt(keys::kSound) == 1 ? soundOn : soundOff);
}

void MenuManager::MusicAction() {
    click();
    engine::PrefsStore& store = prefs(*this);
    if (!store.setInt(keys::kMusic, store.getInt(keys::kMusic) != 1 ? 1 : 0))
        engine::logLine("menu: the music setting could not be saved");
    // The button and the music follow what the store holds, saved or not.
    const bool on = store.getInt(keys::kMusic) == 1;
    setPicture(musicBtnImg, on ? musicOn : musicOff);
    if (SoundManager* s = SoundManager::Instance(world())) s->MenuMusic(on);
}

void MenuManager::SetQuality(int index) {
    click();
    // Another index, such as 2, would write 0 to all three flags, and savedQuality would then find
    // no choice.
    if (index != 0 && index != 1 && index != 3) return;
    // Exactly one of the three is 1: they are saved together or not at all.
    engine::PrefsStore& store = prefs(*this);
    engine::PrefsTransaction t(store);
    // Index 3 writes 0, 0, 1. These writes stay in the transaction until commit saves them.
    t.setInt(keys::kLow, index == 0 ? 1 : 0);
    t.setInt(keys::kMed, index == 1 ? 1 : 0);
    t.setInt(keys::kHigh, index == 3 ? 1 : 0);
    if (t.commit()) {
        markQuality(index);
        return;
    }
    engine::logLine("menu: the quality choice could not be saved");
    // What the store holds: unsaved, the old choice (a stand-in holds the new one for this run).
    if (const std::optional<int> level = savedQuality(store)) markQuality(*level);
}

void MenuManager::markSwitch(const char* key, const engine::Ref<engine::Image>& button) {
    setPicture(button, keys::readOr(prefs(*this), key, 0) == 1 ? selectedQualityImg : notSelectedQualityImg);
}

// Shared by both display switches; `what` serves only the log line. An absent key reads as 0, so
// the first press stores 1.
void MenuManager::flipSwitch(const char* key, const engine::Ref<engine::Image>& button, const char* what) {
    click();
    engine::PrefsStore& store = prefs(*this);
    if (!store.setInt(key, keys::readOr(store, key, 0) == 1 ? 0 : 1))
        engine::logLine(std::string("menu: the ") + what + " setting could not be saved");
    // What the store holds: unsaved, the old setting (a stand-in holds the new one for this run).
    markSwitch(key, button);
}

void MenuManager::FpsAction() { flipSwitch(keys::kShowFps, fpsBtnImg, "frame rate"); }

void MenuManager::WaterPanelAction() { flipSwitch(keys::kShowWaterPanel, waterPanelBtnImg, "water panel"); }

// From the main panel this leads to the quit confirmation; from the confirmation or the settings
// it leads back. With none of the three shown, only the click is heard.
void MenuManager::BackButton() {
    click();
    if (shown(menuPanel)) {
        show(menuPanel, false);
        show(settingsPanel, false);
        show(quitPanel, true); // no interstitial on this path
    } else if (shown(quitPanel) || shown(settingsPanel)) {
        show(menuPanel, true);
        show(settingsPanel, false);
        show(quitPanel, false);
    }
}

void MenuManager::OnButtonClickSound() { click(); }

// Not a coroutine itself: the name is moved into loadSceneTask, which takes it by value and so
// keeps its own copy while suspended between frames.
engine::Task MenuManager::LoadScene(std::string sceneName) { return loadSceneTask(sceneManager(*this), std::move(sceneName)); }

void MenuManager::update() {
    auto* input = world().service<engine::Input>();
    if (!input || !input->backKeyDown()) return;
    // The back key closes the topmost panel: the first-launch prize sits over
    // every other, so it goes first (as its own close control does).
    if (shown(firstLaunchPrizePanel)) {
        click();
        show(firstLaunchPrizePanel, false);
        // One press closes one panel. Without this return BackButton would run too and could swap
        // the menu for the quit confirmation.
        return;
    }
    BackButton();
}

} // namespace game
