/*
 * Runs the visual components in small headless worlds and checks what they leave behind in fog
 * settings, transforms, mirrors, lights and spawned children. Each test builds its own world, sets
 * the state a component should take over or restore, then steps the world by fixed frame times so
 * that elapsed time is a simple product of frames and seconds. The underwater tests share a
 * fixture with one fog setting and one camera, and the establishing shot tests share a world where
 * two cameras compete for one water mirror. Starting values are mostly chosen to differ from what
 * the component writes, so a missed write or a missed restore shows.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/scene/render_settings_component.h"
#include "kit/visual/action_cam.h"
#include "engine/render/scene/light_component.h"
#include "engine/render/scene/mirror_reflection.h"
#include "engine/scene/scene_desc.h"
#include "kit/visual/effect_sequencer.h"
#include "kit/visual/establishing_shot.h"
#include "engine/input/input.h"
#include "engine/render/scene/camera_component.h"
#include "kit/visual/fps_counter.h"
#include "kit/visual/frame_count.h"
#include "kit/visual/register_visual.h"
#include "kit/visual/rotate.h"
#include "kit/visual/underwater.h"
#include "kit/fps/camera_view.h"

namespace kit::visual {
namespace {

// The player's camera controller, as the kit sees it.
struct StandInView : engine::Component, kit::fps::CameraView {
    // Nothing to register: the tests read viewUnderwater straight from the CameraView base.
    static void describe(engine::TypeBuilder<StandInView>&) {}
};

// A scene with linear haze and a camera that dips under the water at y = 0.
class UnderwaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings = world.createObject("Sky").addComponent<engine::RenderSettings>();
        // These values differ from the underwater ones (density 0.01 against 0.04, linear against
        // exponential), so both the change and the way back can be seen.
        settings->fogMode = Underwater::Linear;
        settings->fogColor = {0.8f, 0.7f, 0.6f, 1.0f};
        settings->fogDensity = 0.01f;
        settings->fogStart = 12.0f;
        engine::GameObject& camera = world.createObject("Eye");
        view = camera.addComponent<StandInView>();
        eye = camera.addComponent<Underwater>();
    }
    engine::World world;
    engine::RenderSettings* settings = nullptr;
    Underwater* eye = nullptr;
    StandInView* view = nullptr;
};

TEST_F(UnderwaterTest, FogChangesOnlyWhileStrictlyBelowTheLevelAndComesBackAsItWas) {
    struct Step {
        float height;
        bool wantUnder;
    };
    // The heights alternate between above and below, so the fog is taken and given back twice in
    // one world; a restore that worked only the first time would fail at 3.0. Exactly 0.0 counts
    // as above, while -0.001 is already under.
    const Step steps[] = {{1.0f, false}, {-0.5f, true}, {0.0f, false}, {-0.001f, true}, {3.0f, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "at " << s.height);
        eye->transform().setPosition({0.0f, s.height, 0.0f});
        world.step(1.0f / 60.0f);
        EXPECT_EQ(eye->below(), s.wantUnder);
        EXPECT_EQ(view->viewUnderwater, s.wantUnder) << "the camera's view is told";
        if (s.wantUnder) {
            EXPECT_EQ(settings->fogMode, Underwater::Exponential);
            EXPECT_EQ(settings->fogColor, glm::vec4(0.0f, 0.4f, 0.7f, 1.0f));
            EXPECT_FLOAT_EQ(settings->fogDensity, 0.04f);
            EXPECT_TRUE(settings->fogSky) << "the sky is seen through the water too";
        } else {
            EXPECT_EQ(settings->fogMode, Underwater::Linear);
            EXPECT_EQ(settings->fogColor, glm::vec4(0.8f, 0.7f, 0.6f, 1.0f));
            EXPECT_FLOAT_EQ(settings->fogDensity, 0.01f);
            // The start distance is checked only on the way back: it has to survive the time spent
            // in exponential fog.
            EXPECT_FLOAT_EQ(settings->fogStart, 12.0f);
            EXPECT_FALSE(settings->fogSky) << "above the water the sky is clear of the scene's haze";
        }
    }
}

TEST_F(UnderwaterTest, SettingsSwitchedOffAreLeftAloneAndTheNextEnabledOnesTakeTheFog) {
    eye->transform().setPosition({0.0f, -1.0f, 0.0f});
    // This first step lets the component take hold of the original settings; without it the switch
    // below would test only a first search.
    world.step(1.0f / 60.0f);
    ASSERT_EQ(settings->fogMode, Underwater::Exponential);
    engine::RenderSettings* next = world.createObject("Night Sky").addComponent<engine::RenderSettings>();
    // Starts with no fog, so an exponential mode here can only have come from the component.
    next->fogMode = 0;
    settings->setEnabled(false); // the scene's settings change under a camera already in the water
    world.step(1.0f / 60.0f);
    EXPECT_EQ(next->fogMode, Underwater::Exponential) << "the enabled settings are found again, not the kept ones";
    // Set by hand as a marker: the eye is still at -1, so a write to these settings would turn the
    // mode back to exponential on the next step.
    settings->fogMode = Underwater::Linear;
    world.step(1.0f / 60.0f);
    EXPECT_EQ(settings->fogMode, Underwater::Linear) << "switched-off settings are no longer written";
}

TEST_F(UnderwaterTest, ASceneWithoutFogGetsNoneBackAboveTheWater) {
    // Set before the first step, so "no fog" is the state the component finds and has to bring
    // back, not the fixture's linear haze.
    settings->fogMode = 0;
    engine::World& w = world;
    Underwater* other = w.createObject("Eye 2").addComponent<Underwater>();
    // Two enabled components would both write the one RenderSettings; with the first off, the
    // result belongs to the second alone.
    eye->setEnabled(false);
    // With the level at 5, a height of 4 is under and 6 is above. Measured against a level of 0,
    // both would be above and the fog would never come on.
    other->UnderwaterLevel = 5.0f;
    other->transform().setPosition({0.0f, 4.0f, 0.0f});
    w.step(1.0f / 60.0f);
    EXPECT_NE(settings->fogMode, 0);
    other->transform().setPosition({0.0f, 6.0f, 0.0f});
    w.step(1.0f / 60.0f);
    EXPECT_EQ(settings->fogMode, 0);
}

TEST(RotateTest, TurnsAHundredDegreesASecondAboutYAndKeepsTheTilt) {
    engine::World world;
    engine::GameObject& coin = world.createObject("Coin");
    coin.transform().setEulerAngles({20.0f, 10.0f, 30.0f});
    auto* r = coin.addComponent<Rotate>();
    // 30 frames of 1/60 s are 0.5 s, and at 100 degrees a second that is 50 degrees, taking y from
    // 10 to 60.
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60.0f); // half a second
    const glm::vec3 a = r->angles();
    EXPECT_NEAR(a.x, 20.0f, 1e-3f);
    EXPECT_NEAR(a.z, 30.0f, 1e-3f);
    EXPECT_NEAR(a.y, 10.0f + 50.0f, 1e-2f);
    // The object's rotation is the one made from those angles (not drifting away from them).
    const glm::vec3 up = coin.transform().up();
    // A second object set directly from the reported angles serves as the yardstick. Because the
    // object is tilted, its up vector swings round as it turns, so a rotation that lagged behind
    // the angles would show in the difference.
    engine::GameObject& ref = world.createObject("Reference");
    ref.transform().setEulerAngles(a);
    EXPECT_NEAR(glm::length(up - ref.transform().up()), 0.0f, 1e-4f);
}

TEST(ActionCamTest, MovesAlongItsOwnForwardAtItsSpeed) {
    engine::World world;
    engine::GameObject& rig = world.createObject("Fly-over");
    rig.transform().setEulerAngles({0.0f, 90.0f, 0.0f}); // forward is -X
    auto* cam = rig.addComponent<ActionCam>();
    cam->speed = 4.0f;
    // 60 frames make one second, so 4 m at speed 4. The quarter turn puts the whole movement on X;
    // moving along the unturned forward would show up in z instead.
    for (int i = 0; i < 60; ++i) world.step(1.0f / 60.0f);
    EXPECT_NEAR(rig.transform().position().x, -4.0f, 1e-3f);
    EXPECT_NEAR(rig.transform().position().z, 0.0f, 1e-3f);
}

TEST(FpsTest, ShowsTheFramesOfTheLastSecond) {
    struct Case {
        float frameTime;
        int frames;
        float want;
    };
    const Case cases[] = {
        {1.0f / 60.0f, 1, 1.0f},    // the very first frame reports 1
        {1.0f / 60.0f, 130, 60.0f}, // a steady 60 shows about 60
        {1.0f / 30.0f, 100, 30.0f},
        {0.25f, 9, 4.0f},           // slow frames: an interval of a little over a second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frames << " frames of " << c.frameTime);
        // A new world for each case, so that no frames or time carry over from the case before.
        engine::World world;
        auto* fps = world.createObject("FPS").addComponent<FPS>();
        EXPECT_FLOAT_EQ(fps->style().fontSize, 14.0f);
        EXPECT_EQ(fps->style().textColor, glm::vec4(1, 0, 0, 1));
        // The counts run past two seconds except in the first case: 130 frames at 1/60 s are about
        // 2.17 s, and 9 frames at 0.25 s are 2.25 s. In the slow case an interval of 1.25 s holds
        // 5 frames, which gives 4 a second.
        for (int i = 0; i < c.frames; ++i) world.step(c.frameTime);
        EXPECT_NEAR(fps->rate(), c.want, 1.0f);
    }
}

} // namespace
} // namespace kit::visual

namespace kit::visual {
namespace {

// The panel headless: the GUI calls outside the GUI pass hand back the values
// they are given, so what the panel does with them is what is left to see.
TEST(FrameCountTest, PassesItsTransparencyToTheMirrorWithTheReflectionOnOrOff) {
    for (bool reflection : {true, false}) {
        SCOPED_TRACE(reflection ? "reflection on" : "reflection off");
        engine::World world;
        auto* mirror = world.createObject("Water").addComponent<engine::MirrorReflection>();
        mirror->enableMirrorReflection = reflection;
        // Fully opaque to begin with, so the 0.7 expected below must have been written by the
        // panel; the test never sets that value itself.
        mirror->alpha = 1.0f;
        auto* panel = world.createObject("Panel").addComponent<FrameCount>();
        // The panel has found the mirror by the time it is added, before any step. The mirror is
        // created first for this reason, and the rest of the test reads through that link.
        ASSERT_EQ(panel->mirrorReflection.get(), mirror);
        panel->onGUI();
        EXPECT_FLOAT_EQ(mirror->alpha, 0.7f);
        EXPECT_EQ(mirror->enableMirrorReflection, reflection);
        // Hidden, it leaves the water alone.
        panel->shown = false;
        // A new value makes a stray write visible: neither the setter nor the hidden panel's onGUI
        // may carry 0.2 to the mirror.
        panel->setTransparency(0.2f);
        panel->onGUI();
        EXPECT_FLOAT_EQ(mirror->alpha, 0.7f);
    }
}

TEST(FrameCountTest, CountsTheFramesOfEachSecondAndKeepsTheLightsColour) {
    engine::World world;
    registerVisualComponents(world.types()); // the repeating call finds its method by name
    auto* sun = world.createObject("Sun").addComponent<engine::Light>();
    sun->color = {0.9f, 0.5f, 0.2f, 1.0f};
    auto* panel = world.createObject("Panel").addComponent<FrameCount>();
    panel->directLight = sun;
    // 150 frames are 2.5 s, enough for two full seconds of counting, and they also give the panel
    // time to take up the light's first colour.
    for (int i = 0; i < 150; ++i) world.step(1.0f / 60.0f);
    EXPECT_NEAR(panel->frameRate(), 60.0f, 1.0f);
    sun->color = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f); // someone else's change is undone next frame
    world.step(1.0f / 60.0f);
    EXPECT_EQ(sun->color, glm::vec4(0.9f, 0.5f, 0.2f, 1.0f));
}

} // namespace
} // namespace kit::visual

namespace kit::visual {
namespace {

TEST(EffectSequencerTest, SpawnsEachEffectAfterItsDelayEarliestFirstInItsOwnSpace) {
    engine::World world;
    auto spark = std::make_shared<engine::ObjectTemplate>();
    spark->name = "Spark";
    engine::ObjectDesc root;
    root.id = root.name = "Spark";
    spark->desc.objects.push_back(root);
    const engine::Prefab prefab{"Spark", spark};

    engine::GameObject& host = world.createObject("Hit");
    host.transform().setPosition({10.0f, 0.0f, 0.0f});
    // Kept inactive while the component is added and its list filled, so the sequence starts with
    // all its effects when the host is switched on.
    host.setActive(false);
    auto* seq = host.addComponent<EffectSequencer>();
    EffectData late, first, pause;
    late.m_fTimeSec = 0.5f;
    late.m_goEffect = prefab;
    late.m_goPos = {1.0f, 0.0f, 0.0f};
    first.m_fTimeSec = 0.0f;
    first.m_goEffect = prefab;
    first.m_goScale = glm::vec3(2.0f);
    pause.m_fTimeSec = 0.2f; // no template: nothing is spawned
    // Listed out of order on purpose, with the longest delay first: playing in list order would
    // hold the immediate effect back.
    seq->effects = {late, first, pause};

    // Spawned effects are found as children of the host. The list is gathered anew at each call,
    // so it follows every spawn.
    auto sparks = [&] {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* c : host.transform().children()) out.push_back(&c->gameObject());
        return out;
    };
    host.setActive(true);
    world.step(0.1f);
    ASSERT_EQ(sparks().size(), 1u);
    EXPECT_EQ(sparks()[0]->transform().localScale(), glm::vec3(2.0f));
    for (int i = 0; i < 3; ++i) world.step(0.1f);
    // About 0.4 s have passed, so the entries at 0 s and 0.2 s are both done. The one without a
    // template counts as spawned but adds no child, hence 2 here and 1 below.
    EXPECT_EQ(seq->spawned(), 2u);
    EXPECT_EQ(sparks().size(), 1u);
    for (int i = 0; i < 2; ++i) world.step(0.1f);
    ASSERT_EQ(sparks().size(), 2u);
    // The effect's position is local to the host: 10 from the host plus 1 of its own gives 11 in
    // the world.
    EXPECT_NEAR(glm::length(sparks()[1]->transform().position() - glm::vec3(11.0f, 0.0f, 0.0f)), 0.0f, 1e-4f);
    // Enabled again, the sequence plays from the start.
    seq->setEnabled(false);
    seq->setEnabled(true);
    world.step(0.1f);
    // The two earlier sparks stay, and the restarted sequence adds its zero-delay effect again in
    // the first step, making three.
    EXPECT_EQ(sparks().size(), 3u);
}

} // namespace
} // namespace kit::visual

namespace kit::visual {
namespace {

// The player's camera (the main one, depth 0), a water mirror that follows
// it, and a fly-over shown over it on a camera of its own at depth 1.
struct ShotWorld {
    ShotWorld() {
        // Input is installed before the shot exists and kept, so that tests can inject events into
        // it.
        input = &engine::installInput(world);
        engine::GameObject& p = world.createObject("Player Camera");
        p.setTag("MainCamera");
        p.transform().setEulerAngles({0.0f, 30.0f, 0.0f});
        player = p.addComponent<engine::Camera>();
        mirror = world.createObject("Water").addComponent<engine::MirrorReflection>();
        // The mirror follows the player before the shot is added, which gives the shot a camera to
        // hand back when it ends.
        mirror->cam = player;
        engine::GameObject& o = world.createObject("Fly-over");
        own = o.addComponent<engine::Camera>();
        own->depth = 1.0f;
        o.addComponent<ActionCam>();
        // Added last, once the mirror and the fly-over's own camera exist: the shot takes the
        // mirror over as it is added, without waiting for a frame.
        shot = o.addComponent<EstablishingShot>();
    }
    void step() { world.step(1.0f / 60.0f); }
    // Asks the world by name, because after the hand-over the fly-over is destroyed and the
    // pointers shot and own must not be followed.
    bool flyOverGone() { return world.find("Fly-over") == nullptr; }

    engine::World world;
    engine::Input* input = nullptr;
    engine::Camera* player = nullptr;
    engine::Camera* own = nullptr;
    engine::MirrorReflection* mirror = nullptr;
    EstablishingShot* shot = nullptr;
};

TEST(EstablishingShotTest, ShowsForItsSecondsWithTheWaterMirroringItThenGivesTheMirrorBack) {
    ShotWorld w;
    EXPECT_EQ(w.mirror->cam.get(), w.own);
    for (int i = 0; i < 234; ++i) w.step(); // 3.9 s
    EXPECT_TRUE(w.shot->showing());
    EXPECT_EQ(w.mirror->cam.get(), w.own);
    // Eight more frames bring the total to 242, about 4.03 s, so the shot has to end between 3.9 s
    // and there.
    for (int i = 0; i < 8; ++i) w.step();
    EXPECT_TRUE(w.flyOverGone());
    EXPECT_EQ(w.mirror->cam.get(), w.player);
    EXPECT_FLOAT_EQ(w.player->transform().eulerAngles().y, 30.0f) << "the player's view is never moved";
    EXPECT_TRUE(w.player->isActiveAndEnabled());
}

TEST(EstablishingShotTest, TheFirstInputOfAnyKindHandsOverAtOnceButARestingHandDoesNot) {
    using engine::InputEvent;
    // A pad has to be connected before its buttons and axes are reported, so this event leads each
    // of the pad cases.
    const InputEvent pad = InputEvent::gamepadConnected(0, "pad");
    struct Case {
        const char* what;
        std::vector<InputEvent> events;
        bool handsOver;
    };
    // Small movements are paired with large ones of the same kind: 12 against about 1 for the
    // mouse, 0.8 against 0.1 for the stick. The released key shows that only a press counts.
    const Case cases[] = {
        {"a key", {InputEvent::keyEvent(engine::Key::W, true)}, true},
        {"a mouse button", {InputEvent::mouseButton(engine::MouseButton::Left, true)}, true},
        {"the wheel", {InputEvent::mouseWheel({0, 1})}, true},
        {"a push of the mouse", {InputEvent::mouseLook({12, 0})}, true},
        {"a hand resting on the mouse", {InputEvent::mouseLook({1, 0.5f})}, false},
        {"a touch", {InputEvent::touch(engine::InputEventType::TouchDown, 1, {50, 50})}, true},
        {"a pad's button", {pad, InputEvent::gamepadButton(0, engine::GamepadButton::A, true)}, true},
        {"a pad's stick pushed", {pad, InputEvent::gamepadAxis(0, engine::GamepadAxis::RightX, 0.8f)}, true},
        {"a pad's stick at rest", {pad, InputEvent::gamepadAxis(0, engine::GamepadAxis::RightX, 0.1f)}, false},
        {"a key let go (held from the screen before)", {InputEvent::keyEvent(engine::Key::Return, false)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShotWorld w;
        w.step();
        w.step();
        // Injected between steps, so the next step is the first to see the events. Only four
        // frames run in all, far too few for the shot to end by its own time.
        for (const InputEvent& e : c.events) w.input->inject(e);
        w.step();
        w.step(); // the removal ends the frame
        EXPECT_EQ(w.flyOverGone(), c.handsOver);
        EXPECT_EQ(w.mirror->cam.get(), c.handsOver ? w.player : w.own);
    }
}

TEST(EstablishingShotTest, RemovedWhileShowingItStillGivesTheMirrorBack) {
    ShotWorld w;
    w.step();
    // Destroyed from outside after a single frame, so neither the clock nor an input has ended the
    // shot; the mirror can only come back through the removal itself.
    w.world.destroy(w.shot->gameObject());
    w.step();
    EXPECT_EQ(w.mirror->cam.get(), w.player);
}

} // namespace
} // namespace kit::visual
