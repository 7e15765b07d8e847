// The clip player's pose engine: sampling between keys, cross-fades, layers
// laid over lower ones, wrap modes, speed, and the Animation component's
// by-name refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_library.h"
#include "engine/anim/clip_mixer.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

using engine::anim::AnimClip;
using engine::anim::ClipMixer;
using engine::anim::Track;
using engine::anim::TrackProperty;
using engine::anim::WrapMode;

// A clip that moves `path` along x from `from` to `to` over `length` seconds.
std::shared_ptr<AnimClip> slide(std::string name, std::string path, float from, float to, float length = 1,
                                WrapMode wrap = WrapMode::Loop) {
    // Built fresh on each call, so a test may append tracks to its own clip before handing it to a
    // mixer.
    auto c = std::make_shared<AnimClip>();
    c->name = std::move(name);
    c->length = length;
    c->wrap = wrap;
    Track t;
    t.path = std::move(path);
    t.property = TrackProperty::Position;
    // Both keys hold y and z at 0, so playing the clip moves the target onto the x axis as well as
    // along it. Equal `from` and `to` give a constant pose, which lets a test read a blend weight
    // or a winning layer straight from x.
    t.vectors = {{0, {from, 0, 0}}, {length, {to, 0, 0}}};
    c->tracks.push_back(std::move(t));
    return c;
}

// `world` is declared before the two references because members are initialised in declaration
// order, and both initialisers call `world.createObject`.
class MixerTest : public testing::Test {
protected:
    MixerTest() : root(world.createObject("Duck")), wing(world.createObject("Wing")) {
        wing.transform().setParent(&root.transform(), false);
        // The y of 5 differs from the 0 in every `slide` key, so a test can tell a write of the
        // whole vector from a write of x alone.
        wing.transform().setLocalPosition({0, 5, 0});
    }
    // Reads the local position, so a root that a clip has moved does not show up in the wing's x.
    float x(engine::GameObject& o) const { return o.transform().localPosition().x; }
    engine::World world;
    engine::GameObject& root;
    engine::GameObject& wing;
};

TEST_F(MixerTest, SamplesBetweenKeysAndLeavesUnanimatedChannelsAlone) {
    ClipMixer m(root.transform());
    m.add(slide("flap", "Wing", 0, 10));
    ASSERT_TRUE(m.play("flap"));
    // A quarter of the way through a one-second slide from 0 to 10 is 2.5.
    m.advance(0.25f);
    EXPECT_NEAR(x(wing), 2.5f, 1e-4f);
    EXPECT_FLOAT_EQ(wing.transform().localPosition().y, 0.0f) << "a position track sets the whole vector";
    EXPECT_FLOAT_EQ(x(root), 0.0f) << "the root has no track and must not move";
}

struct WrapCase {
    WrapMode wrap;
    float after;      // seconds advanced in one go
    float wantX;      // wing x afterwards
    // Checked apart from the pose, since Once and Clamp both end at x = 10 and differ here alone.
    bool stillPlaying;
};

TEST_F(MixerTest, WrapModesAtAndPastTheEnd) {
    const WrapCase cases[] = {
        {WrapMode::Loop, 1.25f, 2.5f, true},  // wraps to 0.25 s
        {WrapMode::Once, 1.25f, 10.0f, false}, // last pose written, then it stops
        {WrapMode::Clamp, 3.0f, 10.0f, true},  // holds the last pose while playing
    };
    for (const WrapCase& c : cases) {
        // A new mixer for each case starts the clip's clock and play state afresh under the same
        // name.
        ClipMixer m(root.transform());
        m.add(slide("flap", "Wing", 0, 10, 1, c.wrap));
        m.play("flap");
        m.advance(c.after);
        EXPECT_NEAR(x(wing), c.wantX, 1e-4f) << "wrap " << static_cast<int>(c.wrap);
        EXPECT_EQ(m.isPlaying("flap"), c.stillPlaying) << "wrap " << static_cast<int>(c.wrap);
    }
}

TEST_F(MixerTest, CrossFadeBlendsByWeightAndEndsTheFadedOutClip) {
    ClipMixer m(root.transform());
    m.add(slide("a", "Wing", 4, 4));   // holds x = 4
    m.add(slide("b", "Wing", 8, 8));   // holds x = 8
    m.play("a");
    m.advance(0.1f);
    // The fade lasts one second, so after 0.25 s "b" weighs 0.25 and "a" 0.75: 0.75 * 4 + 0.25 * 8
    // = 5.
    ASSERT_TRUE(m.crossFade("b", 1.0f));
    m.advance(0.25f);
    EXPECT_NEAR(m.weight("b"), 0.25f, 1e-4f);
    EXPECT_NEAR(x(wing), 4 + 0.25f * 4, 1e-3f);
    // This brings the fade to 1.25 s, past its end in a single step: the weight must stop at full,
    // not overshoot x = 8.
    m.advance(1.0f);
    EXPECT_NEAR(x(wing), 8.0f, 1e-4f);
    EXPECT_FALSE(m.isPlaying("a")) << "a fully faded-out clip stops";
    EXPECT_TRUE(m.isPlaying("b"));
}

TEST_F(MixerTest, AHigherLayerOverridesOnlyTheChannelsItAnimates) {
    ClipMixer m(root.transform());
    auto base = slide("walk", "Wing", 1, 1);
    Track rootTrack;
    // An empty path names the mixer's own root, not a child.
    rootTrack.path = "";
    rootTrack.property = TrackProperty::Position;
    // A single key holds x = 3 whatever the clip's time.
    rootTrack.vectors = {{0, {3, 0, 0}}};
    // Appended before `add()`, which is where a mixer looks up its tracks' targets: the
    // missing-child test below expects its log line straight after that call.
    base->tracks.push_back(rootTrack);
    m.add(base);
    m.add(slide("wave", "Wing", 9, 9));
    m.setLayer("wave", 1);
    m.play("walk");
    m.play("wave"); // another layer: walk keeps playing
    m.advance(0.1f);
    EXPECT_TRUE(m.isPlaying("walk"));
    // A blend of the two layers would land between 1 and 9; exactly 9 means the upper one replaces
    // the lower.
    EXPECT_NEAR(x(wing), 9.0f, 1e-4f) << "layer 1 wins where it animates";
    EXPECT_NEAR(x(root), 3.0f, 1e-4f) << "layer 0 still moves what layer 1 leaves alone";
}

TEST_F(MixerTest, PlayingAgainKeepsTimeAndSpeedScalesTheClock) {
    ClipMixer m(root.transform());
    m.add(slide("flap", "Wing", 0, 10, 2));
    m.play("flap");
    m.advance(0.5f);
    m.play("flap");
    EXPECT_FLOAT_EQ(m.time("flap"), 0.5f) << "play does not rewind a clip that is playing";
    m.setSpeed("flap", 2);
    // At speed 2, 0.25 s of real time is 0.5 s of clip time, taking the clock from 0.5 to 1.0.
    // That is halfway through the two-second clip, hence x = 5 below.
    m.advance(0.25f);
    EXPECT_FLOAT_EQ(m.time("flap"), 1.0f);
    m.stopAll();
    EXPECT_FALSE(m.anyPlaying());
    m.advance(1);
    EXPECT_NEAR(x(wing), 5.0f, 1e-4f) << "stopping leaves the last pose";
}

TEST_F(MixerTest, RotationsInterpolateSpherically) {
    auto c = std::make_shared<AnimClip>();
    c->name = "turn";
    c->length = 1;
    Track t;
    t.path = "Wing";
    t.property = TrackProperty::Rotation;
    // glm builds the quaternions from radians, while `localEulerAngles()` is compared in degrees:
    // halfway between 0 and 90 about y is 45.
    t.rotations = {{0, glm::quat(glm::radians(glm::vec3(0, 0, 0)))}, {1, glm::quat(glm::radians(glm::vec3(0, 90, 0)))}};
    c->tracks.push_back(t);
    ClipMixer m(root.transform());
    m.add(c);
    m.play("turn");
    m.advance(0.5f);
    const glm::vec3 euler = wing.transform().localEulerAngles();
    EXPECT_NEAR(euler.y, 45.0f, 1e-2f);
}

TEST_F(MixerTest, ATrackOnAMissingChildIsLeftOutWithOneLine) {
    // Capturing must begin before `add()`, since the line is expected there and not at `play()`.
    engine::LogCapture log;
    ClipMixer m(root.transform());
    m.add(slide("flap", "NoSuchWing", 0, 10));
    EXPECT_TRUE(log.contains("'NoSuchWing'"));
    // A clip whose one track has no target is still kept and can be played.
    EXPECT_TRUE(m.play("flap"));
    m.advance(0.5f); // nothing to move, nothing to crash on
    EXPECT_FLOAT_EQ(x(wing), 0.0f);
}

TEST(AnimationComponent, PlaysLibraryClipsByNameAndRefusesUnknownNames) {
    engine::World world;
    auto& library = engine::anim::ClipLibrary::install(world, "");
    engine::anim::AnimFileData data;
    data.clips.push_back(slide("swim", "", 0, 2, 2));
    library.add(data);
    engine::GameObject& duck = world.createObject("Duck");
    auto* anim = duck.addComponent<engine::Animation>();
    // "absent" is not in the library; listing it must not keep "swim" from playing.
    anim->clips = {"swim", "absent"};
    // With automatic play off, the clip's clock starts at `play()`, so the first step adds nothing
    // to the distance measured later.
    anim->playAutomatically = false;
    engine::LogCapture log;
    world.step(1.0f / 60);
    EXPECT_TRUE(anim->play("swim"));
    EXPECT_FLOAT_EQ(anim->length("swim"), 2.0f);
    EXPECT_FALSE(anim->play("fly"));
    EXPECT_FALSE(anim->crossFade("fly", 0.2f));
    EXPECT_EQ(anim->length("fly"), 0.0f);
    // Three calls above ask for 'fly' (play, crossFade and length), yet the count must be exactly
    // one.
    EXPECT_EQ(log.count("animation: 'Duck' has no clip named 'fly'"), 1u) << "one line per unknown name";
    world.step(0.25f);
    EXPECT_NEAR(duck.transform().localPosition().x, 0.25f, 1e-3f) << "advanced by the frame's scaled time";
    world.time().timeScale = 0;
    world.step(0.25f);
    EXPECT_NEAR(duck.transform().localPosition().x, 0.25f, 1e-3f) << "time scale 0 holds the pose";
}

// Loaded with its scene, an Animation or an Animator reads the library's
// files in prepare(), behind the loading bar: whatever happens to the
// folder after, the first frame plays from what was read then.
TEST(AnimationComponent, PrepareReadsTheLibrarysFilesAhead) {
    for (bool animator : {false, true}) {
        SCOPED_TRACE(animator ? "an Animator" : "an Animation");
        const std::filesystem::path dir = std::filesystem::path(REEDWATER_TEST_BIN_DIR) / "anims_read_ahead";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the library is installed on the folder.
        std::ofstream(dir / "duck.json") << R"({"clips": [{"name": "swim", "length": 2,
            "tracks": [{"property": "position", "keys": [[0, [0, 0, 0]], [2, [2, 0, 0]]]}]}],
            "controllers": [{"name": "duck", "default": "Swim", "states": [{"name": "Swim", "clip": "swim"}]}]})";
        engine::World world;
        engine::anim::ClipLibrary::install(world, dir.string());
        engine::GameObject& duck = world.createObject("Duck");
        // Stays null in the Animator pass, which needs no `play()` call: its controller's default
        // state already names the clip.
        engine::Animation* anim = nullptr;
        if (animator) {
            auto* a = duck.addComponent<engine::Animator>();
            a->controller = "duck";
            // Called by hand in place of a scene load, and after the controller's name is set, as
            // that says what to read.
            a->prepare();
        } else {
            anim = duck.addComponent<engine::Animation>();
            anim->clips = {"swim"};
            anim->playAutomatically = false;
            anim->prepare();
        }
        // From here on any read of the folder would fail, so movement below can come only from
        // what `prepare()` took in.
        std::filesystem::remove_all(dir);
        engine::LogCapture log;
        world.step(1.0f / 60);
        if (anim) {
            EXPECT_TRUE(anim->play("swim"));
        }
        world.step(0.5f);
        // The clip moves one unit a second, so half a second gives about 0.5. The loose bound
        // leaves room for the two components to start their clocks on different steps, while an
        // unmoved duck at 0 still fails.
        EXPECT_GT(duck.transform().localPosition().x, 0.2f) << "the clip was not read ahead";
        EXPECT_TRUE(log.lines().empty());
    }
}

} // namespace
