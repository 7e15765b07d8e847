#pragma once
// AutoplayBot: plays the hunt like a person at the mouse, for the demo, soak
// runs and the benchmark's workload (`--autoplay`).
//
// It only ever acts through the Input service, as a feeder: it moves the
// mouse (captured look motion while a level runs), presses and releases its
// left button, and clicks the screens' buttons by their object names at the
// centres the user interface reports, the way the replay player does. What
// it reads of the world is only what a player sees: where the ducks
// ("BodyShot") and the protected birds ("DontShoot") are, where the camera
// ("MainCamera") looks, and which panels are on screen. It never calls the
// game's components.
//
// Each frame, the first that applies:
//   a full-screen advert     clicks "AdCloseButton" once it shows, else waits
//   "Level Complete Panel"   after a moment, clicks "Next Button", or
//                            "Complete Restart Button" after the last level
//   "Level Fail Panel"       after a moment, clicks "Fail Restart Button"
//   "Pause Panel"            clicks "Resume Button"
//   a level running          turns towards the duck nearest the crosshair
//                            and fires when the crosshair is on it and no
//                            protected bird is near the line of fire,
//                            until the HUD's "Ducks Text" reads the target
// With `leavesPanels` (a replay script drives the screens), the bot only
// plays: the end and pause panels are the script's to answer.
//
// A plan (`--autoplay-plan win,miss,idle`) says how it plays each level it
// starts, restarts included, in order; every level after the plan is played
// to win. "miss" fires into the empty sky, well clear of every bird, until
// the bullets are gone; "idle" leaves the mouse alone until the time runs
// out. So a demo or soak run passes through the failure panel and the
// restart as well as the wins.
//
// A duck it fired at is left alone for a while; if it still swims or flies
// on afterwards (a miss), it is a target again. Degrees per pixel of mouse
// motion are learnt from how far the view turned, as a person gets used to
// a mouse.
//
// Each outcome is logged as "autoplay: won|lost map M level L after S s,
// N shots" (S in game seconds since the level began).
//
// Install once, after the input and the UI; it lives with the world, across
// scene loads. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/input/input.h"

namespace engine {
class World;
class GameObject;
class UiSystem;
} // namespace engine

namespace game {

// How the bot plays one level.
enum class LevelPlay { Win, Miss, Idle };

// Reads "win,miss,idle" (words in any case, comma-separated, none empty).
// False, with the reason in `error`, for anything else.
bool parseAutoplayPlan(const std::string& text, std::vector<LevelPlay>& plan, std::string& error);

class AutoplayBot {
public:
    struct Options {
        bool leavesPanels = false;
        std::vector<LevelPlay> plan; // the levels it starts, in order; then Win
    };
    AutoplayBot(engine::World& world, engine::Input& input, engine::UiSystem& ui, Options options);

    struct Tally {
        int wins = 0, losses = 0, shots = 0;
    };
    const Tally& tally() const { return tally_; }

    // Degrees the view turns for one pixel of mouse motion, as learnt so far.
    float degreesPerPixel() const { return degreesPerPixel_; }

private:
    struct Tracked {
        engine::Ref<engine::GameObject> object;
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        double firedAt = -1;   // scaled time of our last shot at it
        double seenAt = 0;
        bool seen = false;     // seen in a frame before this one
        bool down = false;     // its marker shows: it was hit
    };
    struct Target {
        glm::vec3 point{0.0f};
        float radius = 0;
    };
    void feed(engine::Input& input);
    bool handleScreens(engine::Input& input, double now);
    void play(engine::Input& input);
    void missOnPurpose(engine::Input& input, glm::vec3 eye, glm::vec3 forward, glm::vec2 angles, double time);
    void look(engine::Input& input, glm::vec2 error);
    void track(double time);
    Tracked* chooseDuck(glm::vec3 eye, glm::vec3 forward, double time);
    bool enoughDown() const;
    bool lineOfFireClear(glm::vec3 eye, glm::vec3 aim, float distance) const;
    bool fire(engine::Input& input, double time); // false while the last shot is too recent
    bool click(engine::Input& input, const char* name);
    void outcome(bool won, double now);

    engine::World& world_;
    engine::UiSystem& ui_;
    Options options_;
    engine::InputSubscription feeder_;

    std::vector<Tracked> ducks_;
    std::vector<Tracked> birds_;
    bool releaseButton_ = false;
    bool centrePointer_ = false;
    float degreesPerPixel_ = 0.1f;
    glm::vec2 lastLook_{0.0f};        // pixels injected last frame
    glm::vec2 lastAngles_{0.0f};      // yaw, pitch of the view last frame (degrees)
    bool haveLastAngles_ = false;
    double panelSince_ = -1;          // unscaled time an end panel was first seen
    bool levelRunning_ = false;
    engine::Ref<engine::GameObject> levelCamera_; // the running level's camera
    double levelStart_ = 0;
    double lastShot_ = -1e9;          // scaled time of the last press of the trigger
    int levelShots_ = 0;
    int downSeen_ = 0;                // ducks seen marked down this level
    int levelsStarted_ = 0;           // counts restarts too: the plan's index
    LevelPlay levelPlay_ = LevelPlay::Win;
    Tally tally_;
};

// Provides the bot on the world (once; later calls return the same one).
AutoplayBot& installAutoplayBot(engine::World& world, AutoplayBot::Options options = {});

} // namespace game
