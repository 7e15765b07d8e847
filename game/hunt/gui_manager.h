#pragma once
// GUIManager: the referee and heads-up display of one level.
//
// Before its first frame (LoadGUIData) it shows the play panels, takes the
// selected gun from the scene's weapon list, starts the countdown from the
// level's time limit, clears the level's tallies and flags, starts the duck
// calls ("SOUND" 1) and the game music and bird ambience ("MUSIC" 1), and
// moves the banner to the top right.
//
// The level's clock waits for its opening: while the fly-over that shows the
// level as it appears is on screen (kit/visual/establishing_shot.h: four
// seconds, or until the player's first input), the countdown stands at the
// level's full time and no outcome is checked; it starts in the frame the
// fly-over hands the screen to the player. The ducks swim and fly all the
// while: the fly-over shows the lake alive, and their paths loop, so the
// player loses nothing by watching.
//
// Every frame: the three counters ("killed/target", "allowance/left", the
// level's coins), then, while the game runs, the countdown ("{mm}:{ss}" from
// floored minutes and seconds, so the last frame of a run-out can read
// "-01:59") and the outcome checks, first that holds wins:
//   time up                                -> LevelFailed now
//   out of bullets, a protected bird hit,
//   or the player in water                 -> "LevelFailed" in 1.1 s
//   ducks killed == target exactly         -> "LevelComplete" in 1 s
// (a pending outcome is asked again every frame its condition holds; the
// first to come due stops the game, which holds the others back for good);
// then the back key: pause during play, resume from the pause panel, nothing
// on the end panels. A player who looks away in play (the window loses the
// focus or is minimised: engine::Screen) comes back to the pause panel, with
// no interstitial in front of it.
//
// Both outcomes pay the level's coins into the purse; completion also opens
// the next level of the map, in the same save. The end panel says what was
// paid ("300 coins from this hunt are in your purse", "No coins from this
// hunt"), or that it could not be saved; the fail panel also says why the
// level was lost ("You shot a protected bird", "Time is up", ...). The end panels' buttons leave
// for the menu, restart, or the next level (hidden after level 15), each
// asking for an interstitial before the load.
#include <string>

#include "engine/core/component_type.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/shell/game_state.h"
#include "game/shell/scene_loading.h"

namespace kit::fps {
class WeaponBehavior;
}

namespace game {

class GUIManager : public engine::Component, public LoadingScreen, public state::GUIManager {
public:
    engine::Ref<engine::GameObject> controlsPanel;
    engine::Ref<engine::GameObject> gameplayPanel;
    engine::Ref<engine::GameObject> pausePanel;
    engine::Ref<engine::GameObject> levelCompletePanel;
    engine::Ref<engine::GameObject> nextBtn;
    engine::Ref<engine::GameObject> levelFailPanel;
    // loadingPanel, loadingBar: from LoadingScreen
    engine::Ref<engine::Text> ducksTargetText;
    engine::Ref<engine::Text> bulletsLeftText;
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::Text> coinsText;
    // On the end panels, what the level paid: written by each outcome (optional).
    engine::Ref<engine::Text> completeCoinsText;
    engine::Ref<engine::Text> failCoinsText;
    // On the fail panel, why the level was lost (optional).
    engine::Ref<engine::Text> failReasonText;

    engine::Ref<engine::GameObject> currentGun; // set at start

    static constexpr float kFailDelay = 1.1f;
    static constexpr float kCompleteDelay = 1.0f;
    static constexpr int kLastLevel = 15;

    void LoadGUIData();
    void LevelFailed();
    void LevelComplete();
    void OnPauseClick();
    void OnResumeClick();
    void OnMenuClick();
    void OnRestartClick();
    void OnNextLevelClick();
    engine::Task LoadScene(std::string sceneName);

    float timer() const { return timer_; }
    kit::fps::WeaponBehavior* gun() const { return gun_.get(); }
    // "{0:00}:{1:00}" of floored minutes and seconds, as the countdown shows.
    static std::string countdownText(float seconds);
    // Writes the ducks, bullets and coins counters from the state they show:
    // each frame, and by whoever changes that state between frames (a gun
    // taking the level's bullets at its start, which may come after this
    // manager's in the frame that first draws the level).
    void refreshCounters();

    static void describe(engine::TypeBuilder<GUIManager>& t);
    void start() override;
    void update() override;

private:
    // True while the level's opening fly-over is on screen (looked for only
    // until the first frame of play: it never comes back).
    bool openingShows();
    void duckCalls(bool on);
    void musicToGame();
    void musicToMenu();
    void moveBanner(int anchor);
    void click();
    void interstitial();
    void showPanels(bool play, bool pause, bool complete, bool fail);
    // The pause button's work; a pause for looking away asks for no interstitial.
    void pause(bool withInterstitial);
    void payOutcome(bool completed);
public:
    // The end panel's line for a level's coins, saved or not.
    static std::string paidText(int coins, bool saved);
    // Why a level is lost, as the fail panel says it: a protected bird hit
    // outweighs a fall into the water, which outweighs an empty gun; time
    // comes last (every other cause fails before it runs out).
    struct FailCause {
        bool timeUp = false, outOfBullets = false, protectedBirdHit = false, inWater = false;
    };
    static std::string failReasonTextOf(const FailCause& cause);

private:
    void leave(const char* scene);
    bool isSet(const char* key) const;

    engine::Ref<kit::fps::WeaponBehavior> gun_;
    float timer_ = 0;
    int focusChangesSeen_ = 0;
    bool inPlay_ = false; // the opening is over: the countdown runs
};

// GameManager: a component of the hunt scene with no behaviour.
class GameManager : public engine::Component {};

} // namespace game
