/*
 * Runs one level from its opening to the scene load that leaves it, holding the countdown, the
 * outcome checks and the switch between panels. start() resets the level through LoadGUIData, and
 * update() then reads tallies kept in shared static state (coins, bird and water flags, level
 * numbers) to decide when LevelFailed or LevelComplete is due. Pausing, resuming and both outcomes
 * move sound, panels, banner and timeScale together. A timeScale of 0 is what stops the clock and
 * the checks in update(), and in this class only OnResumeClick sets it back to 1.
 */
#include "game/hunt/gui_manager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/app/screen.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/ads/ads_manager.h"
#include "game/progression/level_outcome.h"
#include "game/shell/prefs_keys.h"
#include "game/shell/scene_names.h"
#include "game/shell/services.h"
#include "game/shell/sound_manager.h"
#include "kit/fps/fps_state.h"
#include "kit/fps/player_weapons.h"
#include "kit/fps/weapon_behavior.h"
#include "kit/visual/establishing_shot.h"

namespace game {

namespace {
using Kit = kit::fps::state::WeaponBehavior;
using KitPlayer = kit::fps::state::FPSPlayer;
// Banner anchors passed to ChangeBannerPosition: the top right during play, the top while the
// pause panel or an end panel shows.
constexpr int kBannerTop = 0;
constexpr int kBannerTopRight = 3;
constexpr int kBirdsMap = 1;

// The sign is written apart from the digits because "%02d" counts it in the width: -1 would give
// "-1", where this gives "-01".
std::string twoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%02d", v < 0 ? "-" : "", std::abs(v));
    return buf;
}
} // namespace

void GUIManager::describe(engine::TypeBuilder<GUIManager>& t) {
    t.field("controlsPanel", &GUIManager::controlsPanel)
        .field("gameplayPanel", &GUIManager::gameplayPanel)
        .field("pausePanel", &GUIManager::pausePanel)
        .field("levelCompletePanel", &GUIManager::levelCompletePanel)
        .field("nextBtn", &GUIManager::nextBtn)
        .field("levelFailPanel", &GUIManager::levelFailPanel);
    describeLoadingFields(t);
    t.field("ducksTargetText", &GUIManager::ducksTargetText)
        .field("bulletsLeftText", &GUIManager::bulletsLeftText)
        .field("timerText", &GUIManager::timerText)
        .field("coinsText", &GUIManager::coinsText)
        .field("completeCoinsText", &GUIManager::completeCoinsText)
        .field("failCoinsText", &GUIManager::failCoinsText)
        .field("failReasonText", &GUIManager::failReasonText)
        .method("LevelFailed", &GUIManager::LevelFailed)
        .method("LevelComplete", &GUIManager::LevelComplete)
        .method("OnPauseClick", &GUIManager::OnPauseClick)
        .method("OnResumeClick", &GUIManager::OnResumeClick)
        .method("OnMenuClick", &GUIManager::OnMenuClick)
        .method("OnRestartClick", &GUIManager::OnRestartClick)
        .method("OnNextLevelClick", &GUIManager::OnNextLevelClick);
}

// Flooring the minutes first keeps the seconds from going negative when the time does. 75.4 gives
// 1 minute and 15 seconds, "01:15"; -0.5 gives minute -1, and -0.5 + 60 = 59.5 floors to 59, hence
// "-01:59".
std::string GUIManager::countdownText(float seconds) {
    const int minutes = static_cast<int>(std::floor(seconds / 60.0f));
    const int secs = static_cast<int>(std::floor(seconds - 60.0f * static_cast<float>(minutes)));
    return twoDigits(minutes) + ":" + twoDigits(secs);
}

// Only a stored 1 counts as on; any other value is off.
bool GUIManager::isSet(const char* key) const { return prefs(*this).getInt(key) == 1; }

void GUIManager::start() {
    // Takes the present count as the baseline, so focus changes from before this level are not
    // read by the first update() as the player looking away.
    if (const engine::Screen* screen = world().service<engine::Screen>()) focusChangesSeen_ = screen->focusChanges();
    LoadGUIData();
}

void GUIManager::showPanels(bool play, bool pause, bool complete, bool fail) {
    if (controlsPanel) controlsPanel->setActive(play);
    if (gameplayPanel) gameplayPanel->setActive(play);
    if (pausePanel) pausePanel->setActive(pause);
    if (levelCompletePanel) levelCompletePanel->setActive(complete);
    if (levelFailPanel) levelFailPanel->setActive(fail);
}

void GUIManager::LoadGUIData() {
    showPanels(true, false, false, false);
    hideLoading();
    if (loadingBar) loadingBar->setFillAmount(0);
    if (auto* list = world().findObjectOfType<kit::fps::PlayerWeapons>()) {
        const int n = state::StoreManager::selectedGunNumber;
        // A selected number outside the weapon list leaves gun_ unset: the HUD then shows 0
        // bullets left, and update() skips the out-of-bullets check instead of failing the level.
        if (n >= 0 && n < static_cast<int>(list->weaponOrder.size())) {
            currentGun = list->weaponOrder[static_cast<size_t>(n)];
            gun_ = engine::Ref<kit::fps::WeaponBehavior>(list->weapon(n));
        }
    }
    timer_ = state::LevelsData::gameTimer;
    if (timerText) timerText->setText(countdownText(timer_));
    ducksKilled = 0;
    // These values are static and outlive the scene. A water flag left over from the last level
    // would fail this one as soon as its clock runs, and old coins would be paid twice.
    Kit::coinsOnHit = 0;
    refreshCounters();
    KitPlayer::isCollidedWithWater = false;
    duckCalls(true);
    musicToGame();
    moveBanner(kBannerTopRight);
}

void GUIManager::duckCalls(bool on) {
    // "SOUND" 0: the loop is neither started nor stopped.
    SoundManager* sound = SoundManager::Instance(world());
    if (!sound || !isSet(keys::kSound)) return;
    if (on) sound->StartDuckCalls();
    else sound->StopDuckCalls();
}

void GUIManager::musicToGame() {
    SoundManager* sound = SoundManager::Instance(world());
    if (!sound || !isSet(keys::kMusic)) return;
    sound->GameMusic(true);
    sound->MenuMusic(false);
    if (state::LevelsManager::currentMap == kBirdsMap && sound->birdsSound) sound->birdsSound->play();
}

void GUIManager::moveBanner(int anchor) {
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ChangeBannerPosition(anchor);
}

void GUIManager::refreshCounters() {
    if (ducksTargetText)
        ducksTargetText->setText(std::to_string(ducksKilled) + "/" + std::to_string(state::LevelsData::ducksTarget));
    if (bulletsLeftText)
        bulletsLeftText->setText(std::to_string(state::LevelsData::totalBullets) + "/" +
                                 std::to_string(gun_ ? gun_->bulletsLeft : 0));
    if (coinsText) coinsText->setText(std::to_string(Kit::coinsOnHit));
}

void GUIManager::update() {
    refreshCounters();
    engine::Time& time = world().time();
    // Asked only while the game runs, so a pause during the fly-over leaves inPlay_ false and the
    // clock still waits after the resume if the fly-over is showing.
    if (time.timeScale > 0 && openingShows()) {
        // The clock shows the level's whole time until the player has the screen.
        if (timerText) timerText->setText(countdownText(timer_));
    } else if (time.timeScale > 0) {
        timer_ -= time.deltaTime;
        if (timerText) timerText->setText(countdownText(timer_));
        if (timer_ <= 0) {
            // Runs at once and sets timeScale to 0, so the next update() skips this whole block
            // and the level is not paid again.
            LevelFailed();
        } else if ((gun_ && gun_->bulletsLeft == 0) || Kit::enemyHit || KitPlayer::isCollidedWithWater) {
            Invoke("LevelFailed", kFailDelay);
        } else if (ducksKilled == state::LevelsData::ducksTarget) {
            Invoke("LevelComplete", kCompleteDelay);
        }
    }
    const auto shown = [](const engine::Ref<engine::GameObject>& p) { return p && p->activeInHierarchy(); };
    // Worked out after the outcome checks, so an end panel opened in this very frame already
    // blocks the pause below.
    const bool inPlay = !shown(pausePanel) && !shown(levelCompletePanel) && !shown(levelFailPanel);
    if (const engine::Screen* screen = world().service<engine::Screen>()) {
        // Needs both a change since the last frame and the focus being away now. If the count goes
        // from 4 to 5 with the focus lost, the game pauses; if it goes from 4 to 6 because the
        // focus came back within the frame, play goes on.
        const bool lookedAway = screen->focusChanges() != focusChangesSeen_ && !screen->hasFocus();
        // Stored even when a panel is up, so a focus loss during a pause is used up and does not
        // pause the game again after the resume.
        focusChangesSeen_ = screen->focusChanges();
        if (lookedAway && inPlay && time.timeScale > 0) {
            // No advert for looking away: the player comes back to the pause panel itself.
            pause(false);
            // inPlay still holds its value from before the pause, so going on to the back key
            // could pause a second time, with an interstitial.
            return;
        }
    }
    engine::Input* input = world().service<engine::Input>();
    if (!input || !input->backKeyDown()) return;
    if (inPlay) OnPauseClick();
    else if (shown(pausePanel)) OnResumeClick();
}

bool GUIManager::openingShows() {
    if (inPlay_) return false;
    for (const kit::visual::EstablishingShot* shot : world().findObjectsOfType<kit::visual::EstablishingShot>())
        if (shot->showing()) return true;
    // Latched in the first running frame with no shot showing, which is the very first one in a
    // scene without a fly-over; the object search is not repeated after that.
    inPlay_ = true;
    return false;
}

void GUIManager::musicToMenu() {
    SoundManager* sound = SoundManager::Instance(world());
    if (!sound || !isSet(keys::kMusic)) return;
    sound->GameMusic(false);
    sound->MenuMusic(true);
    if (state::LevelsManager::currentMap == kBirdsMap && sound->birdsSound) sound->birdsSound->pause();
}

void GUIManager::interstitial() {
    AdsManager* ads = AdsManager::Instance.get();
    if (!ads) return;
    // The second network is always asked first.
    if (ads->IsOrvoInterstitialLoaded()) ads->ShowInterstitialAd(static_cast<int>(InterstitialAdnetwork::OrvoInterstitial));
    else if (ads->IsAdmobInterstitialLoaded())
        ads->ShowInterstitialAd(static_cast<int>(InterstitialAdnetwork::AdmobInterstitial));
}

// Reads the map, level and coins as they stand, so it has to run before OnNextLevelClick raises
// currentLevel and before the next LoadGUIData clears the coins.
void GUIManager::payOutcome(bool completed) {
    LevelOutcome outcome;
    outcome.map = state::LevelsManager::currentMap;
    outcome.level = state::LevelsManager::currentLevel;
    outcome.completed = completed;
    outcome.coinsEarned = Kit::coinsOnHit;
    // A failed save is logged there; the panel still shows, and says so.
    const bool saved = saveLevelOutcome(coinPurse(*this), outcome).has_value();
    if (engine::Text* line = (completed ? completeCoinsText : failCoinsText).get())
        line->setText(paidText(outcome.coinsEarned, saved));
}

std::string GUIManager::paidText(int coins, bool saved) {
    // A failed save outranks the amount, so even a hunt without coins reports it.
    if (!saved) return "The coins from this hunt could not be saved";
    if (coins <= 0) return "No coins from this hunt";
    return std::to_string(coins) + " coins from this hunt are in your purse";
}

// Several causes can hold at once, so the order decides: a last bullet that hits a protected bird
// reads "You shot a protected bird", not "Out of bullets". With no cause set the text is empty.
std::string GUIManager::failReasonTextOf(const FailCause& cause) {
    if (cause.protectedBirdHit) return "You shot a protected bird";
    if (cause.inWater) return "You fell into the water";
    if (cause.outOfBullets) return "Out of bullets";
    if (cause.timeUp) return "Time is up";
    return "";
}

// The causes are read when this runs, not when it was requested. If the gun empties with 0.5 s on
// the clock, the time runs out before the 1.1 s delay does; both causes are then set, and the
// panel says "Out of bullets".
void GUIManager::LevelFailed() {
    if (engine::Text* reason = failReasonText.get()) {
        FailCause cause;
        cause.timeUp = timer_ <= 0;
        cause.outOfBullets = gun_ && gun_->bulletsLeft == 0;
        cause.protectedBirdHit = Kit::enemyHit;
        cause.inWater = KitPlayer::isCollidedWithWater;
        reason->setText(failReasonTextOf(cause));
    }
    duckCalls(false);
    musicToMenu();
    showPanels(false, false, false, true);
    payOutcome(false);
    moveBanner(kBannerTop);
    world().time().timeScale = 0;
}

void GUIManager::LevelComplete() {
    duckCalls(false);
    musicToMenu();
    showPanels(false, false, true, false);
    payOutcome(true);
    // currentLevel is still the level just finished, so the button is hidden after level 15 and
    // shown again for the others.
    if (nextBtn) nextBtn->setActive(state::LevelsManager::currentLevel != kLastLevel);
    moveBanner(kBannerTop);
    world().time().timeScale = 0;
}

void GUIManager::OnPauseClick() { pause(true); }

void GUIManager::pause(bool withInterstitial) {
    duckCalls(false);
    musicToMenu();
    showPanels(false, true, false, false);
    moveBanner(kBannerTop);
    if (withInterstitial) interstitial();
    world().time().timeScale = 0;
}

// Also reached from the back key, so that path plays the click sound too. It undoes pause() step
// by step, with the clock released last.
void GUIManager::OnResumeClick() {
    click();
    duckCalls(true);
    musicToGame();
    showPanels(true, false, false, false);
    moveBanner(kBannerTopRight);
    world().time().timeScale = 1;
}

void GUIManager::leave(const char* scene) {
    duckCalls(false);
    interstitial();
    startTask(LoadScene(scene), "LoadScene");
}

void GUIManager::click() {
    if (SoundManager* sound = SoundManager::Instance(world())) sound->ButtonClickSound();
}

void GUIManager::OnMenuClick() {
    click();
    leave(scenes::kMainMenu);
}

void GUIManager::OnRestartClick() {
    click();
    leave(scenes::kGameplay);
}

void GUIManager::OnNextLevelClick() {
    // A second press while the next level loads would skip a level.
    if (sceneManager(*this).loading()) return;
    click();
    // The same gameplay scene is loaded for each level, so the number has to be raised before
    // leave() starts the load.
    ++state::LevelsManager::currentLevel;
    leave(scenes::kGameplay);
}

// Not a coroutine itself: it hands the name to the shared loader and returns that task, which
// startTask in leave() runs on this component.
engine::Task GUIManager::LoadScene(std::string sceneName) {
    return loadSceneTask(sceneManager(*this), std::move(sceneName));
}

} // namespace game
