#include "game/shell/menu_manager.h"

#include "engine/app/open_address.h"
#include "engine/app/quality_settings.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/ads/ads_manager.h"
#include "game/shell/prefs_keys.h"
#include "game/shell/scene_names.h"
#include "game/shell/services.h"
#include "game/shell/sound_manager.h"

namespace game {

namespace {
void show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (auto* g = o.get()) g->setActive(on);
}
bool shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
void setPicture(const engine::Ref<engine::Image>& image, const std::string& picture) {
    if (auto* i = image.get()) i->sprite = picture;
}
} // namespace

void MenuManager::describe(engine::TypeBuilder<MenuManager>& t) {
    t.field("menuPanel", &MenuManager::menuPanel)
        .field("firstLaunchPrizePanel", &MenuManager::firstLaunchPrizePanel)
        .field("firstLaunchPrizeMoney", &MenuManager::firstLaunchPrizeMoney)
        .field("settingsPanel", &MenuManager::settingsPanel)
        .field("quitPanel", &MenuManager::quitPanel);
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
        .method("FirstLaunchPrize", &MenuManager::FirstLaunchPrize)
        .method("OnPlayBtnClick", &MenuManager::OnPlayBtnClick)
        .method("OnSettingsBtnClick", &MenuManager::OnSettingsBtnClick)
        .method("OnExternalLinkBtnClick", &MenuManager::OnExternalLinkBtnClick)
        .method("OnQuitBtnClick", &MenuManager::OnQuitBtnClick)
        .method("QuitAction", &MenuManager::QuitAction)
        .method("SoundAction", &MenuManager::SoundAction)
        .method("MusicAction", &MenuManager::MusicAction)
        .method("SetQuality", &MenuManager::SetQuality)
        .method("BackButton", &MenuManager::BackButton)
        .method("OnButtonClickSound", &MenuManager::OnButtonClickSound);
}

void MenuManager::click() {
    if (SoundManager* s = SoundManager::Instance(world())) s->ButtonClickSound();
}

void MenuManager::StartMainMenu() {
    engine::PrefsStore& store = prefs(*this);
    world().setTimeScale(1);
    if (!store.hasKey(keys::kFirstLaunch)) {
        store.setInt(keys::kFirstLaunch, 1);
        Invoke("FirstLaunchPrize", 1);
    }
    show(menuPanel, true);
    show(settingsPanel, false);
    show(quitPanel, false);
    hideLoading();

    if (!store.hasKey(keys::kSound)) store.setInt(keys::kSound, 1);
    setPicture(soundBtnImg, store.getInt(keys::kSound) == 1 ? soundOn : soundOff);

    SoundManager* sound = SoundManager::Instance(world());
    if (!store.hasKey(keys::kMusic)) store.setInt(keys::kMusic, 1);
    if (store.getInt(keys::kMusic) == 1) {
        setPicture(musicBtnImg, musicOn);
        if (sound) {
            sound->MenuMusic(true);
            sound->GameMusic(false);
        }
    } else {
        setPicture(musicBtnImg, musicOff);
        if (sound) sound->MenuMusic(false);
    }

    if (!store.hasKey(keys::kLow)) store.setInt(keys::kLow, 0);
    if (!store.hasKey(keys::kMed)) store.setInt(keys::kMed, 1);
    if (!store.hasKey(keys::kHigh)) store.setInt(keys::kHigh, 0);
    if (store.getInt(keys::kLow) == 1) markQuality(0);
    else if (store.getInt(keys::kMed) == 1) markQuality(1);
    else if (store.getInt(keys::kHigh) == 1) markQuality(3);

    if (sound) sound->StopDuckCalls();
}

void MenuManager::markQuality(int level) {
    setPicture(lowQualityBtnImg, level == 0 ? selectedQualityImg : notSelectedQualityImg);
    setPicture(medQualityBtnImg, level == 1 ? selectedQualityImg : notSelectedQualityImg);
    setPicture(highQualityBtnImg, level == 3 ? selectedQualityImg : notSelectedQualityImg);
    if (auto* q = world().service<engine::QualitySettings>()) q->setLevel(level, true);
}

void MenuManager::FirstLaunchPrize() {
    show(firstLaunchPrizePanel, true);
    engine::PrefsStore& store = prefs(*this);
    if (!store.hasKey(keys::kCoins)) store.setInt(keys::kCoins, firstLaunchPrizeMoney);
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

void MenuManager::OnQuitBtnClick() {
    click();
    show(menuPanel, false);
    show(settingsPanel, false);
    show(quitPanel, true);
    // Asked without testing first whether one is loaded: the ad manager decides.
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitialAd(InterstitialAdnetwork::AdmobInterstitial);
}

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
    if (store.getInt(keys::kSound) == 1) {
        setPicture(soundBtnImg, soundOff);
        store.setInt(keys::kSound, 0);
    } else {
        setPicture(soundBtnImg, soundOn);
        store.setInt(keys::kSound, 1);
    }
}

void MenuManager::MusicAction() {
    click();
    engine::PrefsStore& store = prefs(*this);
    const bool on = store.getInt(keys::kMusic) != 1;
    setPicture(musicBtnImg, on ? musicOn : musicOff);
    if (SoundManager* s = SoundManager::Instance(world())) s->MenuMusic(on);
    store.setInt(keys::kMusic, on ? 1 : 0);
}

void MenuManager::SetQuality(int index) {
    click();
    engine::PrefsStore& store = prefs(*this);
    if (index != 0 && index != 1 && index != 3) return;
    store.setInt(keys::kLow, index == 0 ? 1 : 0);
    store.setInt(keys::kMed, index == 1 ? 1 : 0);
    store.setInt(keys::kHigh, index == 3 ? 1 : 0);
    markQuality(index);
}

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

engine::Task MenuManager::LoadScene(std::string sceneName) { return loadSceneTask(sceneManager(*this), std::move(sceneName)); }

void MenuManager::update() {
    auto* input = world().service<engine::Input>();
    if (!input || !input->backKeyDown()) return;
    // The back key closes the topmost panel: the first-launch prize sits over
    // every other, so it goes first (as its own close control does).
    if (shown(firstLaunchPrizePanel)) {
        click();
        show(firstLaunchPrizePanel, false);
        return;
    }
    BackButton();
}

} // namespace game
