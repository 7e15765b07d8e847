#include "game/hunt/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/check.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/ui/ui_system.h"
#include "game/shell/game_state.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDeg = 180.0f / kPi;
// How the bot behaves, in a person's terms.
constexpr double kPanelReadSeconds = 0.8; // looks at an end panel this long before clicking
constexpr double kWatchSeconds = 1.5;     // watches a duck it fired at before trying it again
constexpr double kTriggerPause = 0.5;     // the shortest time between two presses of the trigger
constexpr float kMaxRange = 90.0f;        // ducks further away are left for later
constexpr float kTurnGain = 0.8f;         // share of the aiming error corrected each frame
constexpr float kMaxPixelsPerFrame = 400; // how fast the hand moves the mouse
constexpr float kBirdMargin = 1.0f;       // metres kept between the line of fire and a protected bird
constexpr float kSkyPitch = 60.0f;        // degrees up a deliberate miss goes
constexpr float kSkyClearDegrees = 20.0f; // nothing alive this close to a deliberate miss's line

float wrapDegrees(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

// Yaw (to the right of -Z) and pitch (up) of a direction, in degrees.
glm::vec2 anglesOf(glm::vec3 d) {
    d = glm::normalize(d);
    return {std::atan2(d.x, -d.z) * kDeg, std::asin(std::clamp(d.y, -1.0f, 1.0f)) * kDeg};
}

float angleBetween(glm::vec3 a, glm::vec3 b) {
    const float c = glm::dot(glm::normalize(a), glm::normalize(b));
    return std::acos(std::clamp(c, -1.0f, 1.0f)) * kDeg;
}

// Where a duck's body is and how big it looks: its sphere if it has one.
void bodyOf(const engine::GameObject& o, glm::vec3& point, float& radius) {
    point = o.transform().position();
    radius = 0.3f;
    if (const auto* s = o.getComponent<engine::SphereCollider>()) {
        const glm::vec3 scale = o.transform().lossyScale();
        point += o.transform().rotation() * (s->center * scale);
        radius = s->radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    }
}

// A shot duck shows its marker over it: a player sees it is down.
bool markedDown(const engine::GameObject& o) {
    for (const engine::Transform* child : o.transform().children())
        if (child->gameObject().name() == "Marker" && child->gameObject().activeInHierarchy()) return true;
    return false;
}

} // namespace

bool parseAutoplayPlan(const std::string& text, std::vector<LevelPlay>& plan, std::string& error) {
    std::vector<LevelPlay> read;
    size_t from = 0;
    while (true) {
        const size_t comma = text.find(',', from);
        std::string word = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (word == "win") read.push_back(LevelPlay::Win);
        else if (word == "miss") read.push_back(LevelPlay::Miss);
        else if (word == "idle") read.push_back(LevelPlay::Idle);
        else {
            error = "expected win, miss or idle for each level, comma-separated, got \"" + word + "\"";
            return false;
        }
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    plan = std::move(read);
    return true;
}

AutoplayBot::AutoplayBot(engine::World& world, engine::Input& input, engine::UiSystem& ui, Options options)
    : world_(world), ui_(ui), options_(options) {
    feeder_ = input.addFeeder([this](engine::Input& in) { feed(in); });
}

bool AutoplayBot::click(engine::Input& input, const char* name) {
    const engine::WidgetLookup w = ui_.locate(name);
    if (w.status != engine::WidgetLookup::Status::Ready) return false;
    input.inject(engine::InputEvent::mouseMove(w.point));
    input.inject(engine::InputEvent::mouseButton(engine::MouseButton::Left, true));
    releaseButton_ = true;
    centrePointer_ = true;
    return true;
}

void AutoplayBot::outcome(bool won, double now) {
    (won ? tally_.wins : tally_.losses)++;
    const double seconds = world_.time().time - levelStart_;
    engine::logLine("autoplay: " + std::string(won ? "won" : "lost") + " map " +
                    std::to_string(state::LevelsManager::currentMap) + " level " +
                    std::to_string(state::LevelsManager::currentLevel) + " after " +
                    std::to_string(static_cast<int>(std::lround(seconds))) + " s, " + std::to_string(levelShots_) +
                    " shots");
    levelRunning_ = false;
    panelSince_ = now;
}

bool AutoplayBot::handleScreens(engine::Input& input, double now) {
    const auto shown = [this](const char* name) { return ui_.locate(name).shown(); };
    // A full-screen advert first: close it once its button shows.
    if (click(input, "AdCloseButton")) return true;
    if (shown("AdScreen")) return true;
    const bool won = shown("Level Complete Panel");
    const bool lost = !won && shown("Level Fail Panel");
    if (won || lost) {
        if (levelRunning_) outcome(won, now);
        if (options_.leavesPanels) return true;
        if (panelSince_ < 0) panelSince_ = now;
        if (now - panelSince_ < kPanelReadSeconds) return true;
        if (won && !click(input, "Next Button")) click(input, "Complete Restart Button");
        if (lost) click(input, "Fail Restart Button");
        return true;
    }
    panelSince_ = -1;
    if (shown("Pause Panel")) {
        if (!options_.leavesPanels) click(input, "Resume Button");
        return true;
    }
    return false;
}

void AutoplayBot::feed(engine::Input& input) {
    if (releaseButton_) {
        // The press of last frame comes up; the hand does nothing else this frame.
        input.inject(engine::InputEvent::mouseButton(engine::MouseButton::Left, false));
        releaseButton_ = false;
        return;
    }
    const double now = world_.time().unscaledTime;
    if (handleScreens(input, now)) {
        lastLook_ = {0, 0};
        return;
    }
    if (centrePointer_ && world_.time().timeScale <= 0) {
        // Back to the middle of the screen before the look is captured, so the
        // trigger never lands on a button left under the pointer.
        input.inject(engine::InputEvent::mouseMove(ui_.screenSize() * 0.5f));
        centrePointer_ = false;
        return;
    }
    play(input);
}

bool AutoplayBot::enoughDown() const {
    // The HUD's counter, "killed/target", as the player reads it ...
    const engine::WidgetLookup w = ui_.locate("Ducks Text");
    if (!w.shown() || !w.hasText) return false;
    const size_t slash = w.text.find('/');
    if (slash == std::string::npos) return false;
    const int killed = std::atoi(w.text.substr(0, slash).c_str());
    const int target = std::atoi(w.text.substr(slash + 1).c_str());
    // ... or the ducks seen marked down, some not counted yet: a swimming
    // duck is counted when its death ends, so firing on would overshoot.
    return target > 0 && std::max(killed, downSeen_) >= target;
}

void AutoplayBot::track(double time) {
    const auto refresh = [time](std::vector<Tracked>& list, const std::vector<engine::GameObject*>& found,
                                int* downSeen) {
        std::vector<Tracked> next;
        for (engine::GameObject* o : found) {
            Tracked t;
            for (const Tracked& old : list)
                if (old.object.get() == o) t = old;
            t.object = engine::Ref<engine::GameObject>(o);
            glm::vec3 point;
            float radius;
            bodyOf(*o, point, radius);
            const double dt = time - t.seenAt;
            t.velocity = t.seen && dt > 1e-4 ? (point - t.position) / static_cast<float>(dt) : glm::vec3(0.0f);
            t.position = point;
            if (!t.down && markedDown(*o)) {
                t.down = true;
                ++*downSeen;
            }
            t.seen = true;
            t.seenAt = time;
            next.push_back(t);
        }
        list = std::move(next);
    };
    int ignored = 0;
    refresh(ducks_, world_.findAllWithTag("BodyShot"), &downSeen_);
    refresh(birds_, world_.findAllWithTag("DontShoot"), &ignored);
}

AutoplayBot::Tracked* AutoplayBot::chooseDuck(glm::vec3 eye, glm::vec3 forward, double time) {
    Tracked* best = nullptr;
    float bestScore = 1e9f;
    for (Tracked& d : ducks_) {
        if (d.down) continue;
        if (d.firedAt >= 0) {
            if (time - d.firedAt < kWatchSeconds) continue;
            // Still going about its way after the watch: a miss. Down ducks lie still or fall.
            const float across = glm::length(glm::vec2(d.velocity.x, d.velocity.z));
            if (across < 0.3f || d.velocity.y < -1.0f) continue;
        }
        const glm::vec3 to = d.position - eye;
        const float distance = glm::length(to);
        if (distance < 0.5f || distance > kMaxRange) continue;
        const float score = angleBetween(forward, to) + 0.5f * distance;
        if (score < bestScore) {
            bestScore = score;
            best = &d;
        }
    }
    return best;
}

bool AutoplayBot::lineOfFireClear(glm::vec3 eye, glm::vec3 aim, float distance) const {
    for (const Tracked& b : birds_) {
        const glm::vec3 to = b.position - eye;
        const float along = glm::dot(to, glm::normalize(aim));
        if (along < 0 || along > distance + 5.0f) continue;
        const float off = glm::length(to - glm::normalize(aim) * along);
        if (off < kBirdMargin + 0.5f) return false;
    }
    return true;
}

void AutoplayBot::play(engine::Input& input) {
    engine::GameObject* camera = world_.findWithTag("MainCamera");
    const engine::Time& clock = world_.time();
    // A level runs where its HUD shows (the menu's scenes have cameras too).
    if (!camera || clock.timeScale <= 0 || !ui_.locate("Ducks Text").shown()) {
        haveLastAngles_ = false;
        return;
    }
    const double time = clock.time;
    // A new level, also one left without an outcome (by the pause panel): its camera is new.
    if (!levelRunning_ || levelCamera_.get() != camera) {
        levelRunning_ = true;
        levelCamera_ = engine::Ref<engine::GameObject>(camera);
        const size_t index = static_cast<size_t>(levelsStarted_++);
        levelPlay_ = index < options_.plan.size() ? options_.plan[index] : LevelPlay::Win;
        levelStart_ = time;
        levelShots_ = 0;
        downSeen_ = 0;
        ducks_.clear();
        birds_.clear();
    }
    track(time);
    const glm::vec3 eye = camera->transform().position();
    const glm::vec3 forward = camera->transform().forward();
    const glm::vec2 angles = anglesOf(forward);

    // Learn the mouse from how far the last motion turned the view (not after a shot: the kick).
    static constexpr float kLearnPixels = 20.0f;
    if (haveLastAngles_ && std::abs(lastLook_.x) > kLearnPixels) {
        const float ratio = wrapDegrees(angles.x - lastAngles_.x) / lastLook_.x;
        if (ratio > 0.002f && ratio < 2.0f) degreesPerPixel_ = 0.7f * degreesPerPixel_ + 0.3f * ratio;
    }
    lastAngles_ = angles;
    haveLastAngles_ = true;
    lastLook_ = {0, 0};

    switch (levelPlay_) {
    case LevelPlay::Idle: return; // hands off the mouse: the clock runs out
    case LevelPlay::Miss: missOnPurpose(input, eye, forward, angles, time); return;
    case LevelPlay::Win: break;
    }
    if (enoughDown()) return; // the counter reads "2/2", or the ducks seen hit will make it so
    Tracked* duck = chooseDuck(eye, forward, time);
    if (!duck) return;
    const float dt = clock.deltaTime > 0 ? clock.deltaTime : 1.0f / 60.0f;
    const glm::vec3 point = duck->position + duck->velocity * dt; // where it will be when this frame's shot goes
    const glm::vec3 to = point - eye;
    const glm::vec2 want = anglesOf(to);
    look(input, {wrapDegrees(want.x - angles.x), want.y - angles.y});

    // The trigger: when the crosshair is already on the body, and the line is clear.
    glm::vec3 body;
    float radius;
    bodyOf(*duck->object.get(), body, radius);
    const float distance = glm::length(to);
    const float onBody = std::atan(radius / std::max(distance, 0.5f)) * kDeg * 0.5f;
    if (angleBetween(forward, to) > onBody || !lineOfFireClear(eye, forward, distance)) return;
    if (fire(input, time)) duck->firedAt = time;
}

void AutoplayBot::look(engine::Input& input, glm::vec2 error) {
    glm::vec2 pixels{error.x / degreesPerPixel_ * kTurnGain, -error.y / degreesPerPixel_ * kTurnGain};
    pixels = glm::clamp(pixels, glm::vec2(-kMaxPixelsPerFrame), glm::vec2(kMaxPixelsPerFrame));
    if (std::abs(pixels.x) + std::abs(pixels.y) > 0.01f) {
        input.inject(engine::InputEvent::mouseLook(pixels));
        lastLook_ = pixels;
    }
}

bool AutoplayBot::fire(engine::Input& input, double time) {
    if (time - lastShot_ < kTriggerPause) return false;
    input.inject(engine::InputEvent::mouseButton(engine::MouseButton::Left, true));
    releaseButton_ = true;
    lastShot_ = time;
    ++levelShots_;
    ++tally_.shots;
    lastLook_ = {0, 0}; // the kick turns the view too: learn nothing from this frame
    return true;
}

void AutoplayBot::missOnPurpose(engine::Input& input, glm::vec3 eye, glm::vec3 forward, glm::vec2 angles,
                                double time) {
    // Up into the empty sky, and only while no duck or bird is anywhere near
    // the line: every shot misses, until the gun is empty and the level fails.
    look(input, {0.0f, kSkyPitch - angles.y});
    if (angles.y < kSkyPitch - 10.0f) return;
    const auto clear = [&](const std::vector<Tracked>& list) {
        for (const Tracked& t : list)
            if (angleBetween(forward, t.position - eye) < kSkyClearDegrees) return false;
        return true;
    };
    if (clear(ducks_) && clear(birds_)) fire(input, time);
}

AutoplayBot& installAutoplayBot(engine::World& world, AutoplayBot::Options options) {
    if (auto* bot = world.service<AutoplayBot>()) return *bot;
    engine::Input& input = engine::installInput(world);
    engine::UiSystem* ui = world.service<engine::UiSystem>();
    ENGINE_CHECK(ui, "the bot clicks the screens' buttons: install the UI before it");
    return world.provide(std::make_shared<AutoplayBot>(world, input, *ui, options));
}

} // namespace game
