// The per-frame input snapshot: edges last one frame, state carries over,
// and the Input service gives every component of a frame the same picture.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {
namespace {

// Checks input in two stages. The first tests chain snapshots by hand: each call applies one
// frame's events to the previous snapshot, so held state carries over while edges, deltas and
// wheel start again. The later tests go through the Input service, where injected events wait
// until the next frame is built; feeders run first, then the snapshot is made, and observers see
// the result.
InputSnapshot after(const InputSnapshot& prev, std::initializer_list<InputEvent> events) {
    std::vector<InputEvent> list(events);
    return nextSnapshot(prev, list, prev.frame + 1);
}

TEST(InputSnapshot, AKeyWentDownOnlyInItsFirstFrameAndWentUpWhenLetGo) {
    InputSnapshot s;
    s = after(s, {InputEvent::keyEvent(Key::W, true)});
    EXPECT_TRUE(s.keyHeld(Key::W));
    EXPECT_TRUE(s.keyWentDown(Key::W));
    EXPECT_FALSE(s.keyWentUp(Key::W));

    // An empty event list is still a frame: it clears the edges and keeps what is held.
    s = after(s, {});
    EXPECT_TRUE(s.keyHeld(Key::W)) << "a held key stays held with no new events";
    EXPECT_FALSE(s.keyWentDown(Key::W)) << "went down only in the first frame";

    s = after(s, {InputEvent::keyEvent(Key::W, true)}); // a second down (auto-repeat slipping through)
    EXPECT_FALSE(s.keyWentDown(Key::W)) << "a key already held cannot go down again";

    s = after(s, {InputEvent::keyEvent(Key::W, false)});
    EXPECT_FALSE(s.keyHeld(Key::W));
    EXPECT_TRUE(s.keyWentUp(Key::W));
    s = after(s, {});
    EXPECT_FALSE(s.keyWentUp(Key::W));
    EXPECT_FALSE(s.keyHeld(Key::Q)) << "other keys untouched";
}

// The key is up before and after this frame, so both edges must be noted as the events are
// applied, not worked out by comparing the end states.
TEST(InputSnapshot, ATapWithinOneFrameReadsAsBothEdgesButNotHeld) {
    InputSnapshot s = after({}, {InputEvent::keyEvent(Key::Space, true), InputEvent::keyEvent(Key::Space, false)});
    EXPECT_TRUE(s.keyWentDown(Key::Space));
    EXPECT_TRUE(s.keyWentUp(Key::Space));
    EXPECT_FALSE(s.keyHeld(Key::Space));
}

TEST(InputSnapshot, TheBackKeyIsEscapeOrThePhoneBackKeyGoingDown) {
    struct Case {
        const char* what;
        std::vector<InputEvent> first, second;
        bool backInFirst, backInSecond;
    };
    // Each row plays two frames. The second shows that neither keeping the key down nor letting it
    // go counts as another press.
    const Case cases[] = {
        {"escape pressed", {InputEvent::keyEvent(Key::Escape, true)}, {}, true, false},
        {"phone back key", {InputEvent::keyEvent(Key::AndroidBack, true)}, {}, true, false},
        {"escape released", {InputEvent::keyEvent(Key::Escape, true)}, {InputEvent::keyEvent(Key::Escape, false)}, true, false},
        {"another key", {InputEvent::keyEvent(Key::Return, true)}, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputSnapshot s = nextSnapshot({}, c.first, 1);
        EXPECT_EQ(s.backKeyDown(), c.backInFirst);
        s = nextSnapshot(s, c.second, 2);
        EXPECT_EQ(s.backKeyDown(), c.backInSecond);
    }
}

TEST(InputSnapshot, MouseMotionAddsPointerMovesAndLookMotionAndStartsAfresh) {
    // There is no earlier position to measure from, so a jump from the origin to (100, 50) must
    // not show up as motion.
    InputSnapshot s = after({}, {InputEvent::mouseMove({100, 50})});
    EXPECT_TRUE(s.mouseKnown);
    EXPECT_EQ(s.mouseDelta, glm::vec2(0)) << "the first sighting of the pointer is not a motion";
    // The pointer goes from (100, 50) to (130, 45), which is (30, -5); the look motion adds (5,
    // -2), giving (35, -7). Look motion leaves the position alone, and the two wheel events add up
    // to 3.
    s = after(s, {InputEvent::mouseMove({110, 40}), InputEvent::mouseMove({130, 45}), InputEvent::mouseLook({5, -2}),
                  InputEvent::mouseWheel({0, 1}), InputEvent::mouseWheel({0, 2})});
    EXPECT_EQ(s.mousePosition, glm::vec2(130, 45));
    EXPECT_EQ(s.mouseDelta, glm::vec2(35, -7));
    EXPECT_EQ(s.wheel, glm::vec2(0, 3));
    s = after(s, {});
    EXPECT_EQ(s.mouseDelta, glm::vec2(0));
    EXPECT_EQ(s.wheel, glm::vec2(0));
    EXPECT_EQ(s.mousePosition, glm::vec2(130, 45)) << "the pointer stays where it was";
}

TEST(InputSnapshot, MouseButtonsHaveEdgesLikeKeys) {
    InputSnapshot s = after({}, {InputEvent::mouseButton(MouseButton::Right, true)});
    EXPECT_TRUE(s.mouseButton(MouseButton::Right).wentDown);
    EXPECT_TRUE(s.mouseButton(MouseButton::Right).held);
    EXPECT_FALSE(s.mouseButton(MouseButton::Left).held);
    s = after(s, {});
    EXPECT_FALSE(s.mouseButton(MouseButton::Right).wentDown);
    s = after(s, {InputEvent::mouseButton(MouseButton::Right, false)});
    EXPECT_TRUE(s.mouseButton(MouseButton::Right).wentUp);
    EXPECT_FALSE(s.mouseButton(MouseButton::Right).held);
}

TEST(InputSnapshot, AFingerIsListedFromTouchDownToTheFrameItLifts) {
    InputSnapshot s = after({}, {InputEvent::touch(InputEventType::TouchDown, 3, {10, 20})});
    ASSERT_NE(s.touch(3), nullptr);
    EXPECT_TRUE(s.touch(3)->began);
    // The delta is measured from the finger's last position: (15, 22) minus (10, 20) is (5, 2).
    s = after(s, {InputEvent::touch(InputEventType::TouchMove, 3, {15, 22})});
    ASSERT_NE(s.touch(3), nullptr);
    EXPECT_FALSE(s.touch(3)->began);
    EXPECT_EQ(s.touch(3)->delta, glm::vec2(5, 2));
    // The finger stays listed for one more frame so that its end can be read; the next frame drops
    // it.
    s = after(s, {InputEvent::touch(InputEventType::TouchUp, 3, {15, 22})});
    ASSERT_NE(s.touch(3), nullptr) << "a lifted finger is still listed in the frame it lifts";
    EXPECT_TRUE(s.touch(3)->ended);
    s = after(s, {});
    EXPECT_EQ(s.touch(3), nullptr);
    EXPECT_TRUE(s.touches.empty());
}

TEST(InputSnapshot, GamepadsComeAndGoWithTheirButtonsAndAxes) {
    // Connecting, pressing and moving an axis may all arrive in one frame and all count in it. The
    // axis value 1.7 lies outside the range and is cut to 1.
    InputSnapshot s = after({}, {InputEvent::gamepadConnected(7, "pad"),
                                 InputEvent::gamepadButton(7, GamepadButton::A, true),
                                 InputEvent::gamepadAxis(7, GamepadAxis::LeftX, 1.7f)});
    const GamepadState* pad = s.firstGamepad();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->id, 7);
    EXPECT_TRUE(pad->connectedThisFrame);
    EXPECT_TRUE(pad->button(GamepadButton::A).wentDown);
    EXPECT_FLOAT_EQ(pad->axis(GamepadAxis::LeftX), 1.0f) << "axes are clamped to -1..1";

    // The pad is looked up again after each step, because the earlier pointer belongs to the
    // snapshot it was taken from.
    s = after(s, {});
    ASSERT_NE(s.gamepad(7), nullptr);
    EXPECT_FALSE(s.gamepad(7)->connectedThisFrame);
    EXPECT_TRUE(s.gamepad(7)->button(GamepadButton::A).held);
    EXPECT_FALSE(s.gamepad(7)->button(GamepadButton::A).wentDown);

    // No release event is sent for A, so the disconnect itself has to produce the up edge;
    // otherwise the button would seem to vanish while held. The pad can still be found by its id
    // in this frame, but firstGamepad already passes over it.
    s = after(s, {InputEvent::gamepadDisconnected(7)});
    ASSERT_NE(s.gamepad(7), nullptr) << "listed for the frame it went away";
    EXPECT_FALSE(s.gamepad(7)->connected);
    EXPECT_TRUE(s.gamepad(7)->button(GamepadButton::A).wentUp) << "its held buttons are let go";
    EXPECT_EQ(s.firstGamepad(), nullptr);
    s = after(s, {});
    EXPECT_EQ(s.gamepad(7), nullptr);
}

// ---- the service in a world ------------------------------------------------------

// Records what it sees of one key in each of its hooks.
class KeyWatcher : public Component {
public:
    // Pairs of frame number and whether F went down in that frame, one list per hook, so the two
    // can be compared frame by frame.
    std::vector<std::pair<std::uint64_t, bool>> seenInUpdate, seenInLateUpdate;
    void update() override { seenInUpdate.emplace_back(world().time().frameCount, input().keyWentDown(Key::F)); }
    void lateUpdate() override {
        seenInLateUpdate.emplace_back(world().time().frameCount, input().keyWentDown(Key::F));
        // Input arriving in the middle of a frame belongs to the next one.
        if (world().time().frameCount == 2) input().inject(InputEvent::keyEvent(Key::F, false));
    }
    // The service pointer is dereferenced directly, so installInput has to run on the world before
    // its first step.
    Input& input() const { return *world().service<Input>(); }
};

TEST(InputService, EveryHookOfAFrameSeesTheSameSnapshotAndLateInputWaitsForTheNextFrame) {
    World world;
    Input& input = installInput(world);
    EXPECT_EQ(&installInput(world), &input) << "installing twice gives the same service";
    KeyWatcher* watcher = world.createObject("watcher").addComponent<KeyWatcher>();

    // Injected before any step, so it waits and becomes part of frame 1.
    input.inject(InputEvent::keyEvent(Key::F, true));
    world.step(1.0f / 60); // frame 1: F went down
    world.step(1.0f / 60); // frame 2: held; the release is injected during it
    EXPECT_TRUE(input.keyHeld(Key::F)) << "a release injected during frame 2 must not change frame 2";
    world.step(1.0f / 60); // frame 3: went up
    EXPECT_TRUE(input.keyWentUp(Key::F));
    EXPECT_EQ(input.snapshot().frame, 3u);

    // The flag is the down edge, not the held state: F is still held in frame 2 and released in
    // frame 3, so only frame 1 reads true.
    const std::vector<std::pair<std::uint64_t, bool>> expected = {{1, true}, {2, false}, {3, false}};
    EXPECT_EQ(watcher->seenInUpdate, expected);
    EXPECT_EQ(watcher->seenInLateUpdate, expected);
}

TEST(InputService, FeedersRunBeforeTheSnapshotAndStopWhenTheirHandleGoes) {
    // Used without a world here, so the test builds each frame itself.
    Input input;
    int feeds = 0;
    // Odd calls press G and even calls release it, so frame 1 has the down edge and frame 2 the up
    // edge. The returned handle has to be kept, because the feeder stops once it is gone.
    auto handle = input.addFeeder([&](Input& in) {
        ++feeds;
        in.inject(InputEvent::keyEvent(Key::G, feeds % 2 == 1));
    });
    std::vector<bool> observed;
    // Runs once for each frame built and sees the finished snapshot, including what the feeder put
    // in.
    auto watch = input.addObserver([&](const InputSnapshot& s) { observed.push_back(s.keyHeld(Key::G)); });
    input.buildFrame(1);
    EXPECT_TRUE(input.keyWentDown(Key::G)) << "what a feeder injects is in the frame it feeds";
    input.buildFrame(2);
    EXPECT_TRUE(input.keyWentUp(Key::G));
    // With the feeder gone, frame 3 is still built and observed, but feeds stays at 2.
    handle.reset();
    input.buildFrame(3);
    EXPECT_EQ(feeds, 2);
    watch.reset();
    input.buildFrame(4);
    // Three entries for four frames: the observer was dropped before frame 4. G is held in frame 1
    // only.
    EXPECT_EQ(observed, (std::vector<bool>{true, false, false}));
}

} // namespace
} // namespace engine
