// Recording a session's input and playing the recording back rebuilds the
// same snapshots in the same frames.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/replay/replay.h"
#include "engine/log/log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// The recorded and the replayed run are stepped by the same length, so their frames can be
// compared one to one.
constexpr float kFrameStep = 1.0f / 60.0f;

// What a frame's snapshot holds, as text, so that two runs compare line by line.
std::string describe(const InputSnapshot& s) {
    // A stream writes floats with six significant digits by default, so smaller differences
    // between two runs do not show.
    std::ostringstream o;
    o << s.frame << " keys";
    // A bare number is a held key, "+" one that went down in this frame and "-" one that went up.
    // The edges are written apart from the held state, so a key tapped within one frame still
    // leaves its mark.
    for (int k = 0; k < kKeyCount; ++k) {
        if (s.keysHeld.test(k)) o << " " << k;
        if (s.keysWentDown.test(k)) o << " +" << k;
        if (s.keysWentUp.test(k)) o << " -" << k;
    }
    o << " mouse " << s.mouseKnown << " " << s.mousePosition.x << "," << s.mousePosition.y << " d "
      << s.mouseDelta.x << "," << s.mouseDelta.y << " w " << s.wheel.x << "," << s.wheel.y << " b";
    for (const ButtonEdges& b : s.mouseButtons) o << " " << b.held << b.wentDown << b.wentUp;
    o << " touch";
    for (const TouchPoint& t : s.touches)
        o << " " << t.id << "@" << t.position.x << "," << t.position.y << (t.began ? "b" : "") << (t.ended ? "e" : "");
    o << " pads";
    for (const GamepadState& g : s.gamepads) {
        o << " [" << g.connected << g.connectedThisFrame;
        for (const ButtonEdges& b : g.buttons) o << b.held << b.wentDown << b.wentUp;
        for (float a : g.axes) o << " " << a;
        o << "]";
    }
    return o.str();
}

// Keeps the text of every snapshot, quiet frames included, so entry i belongs to frame i + 1 when
// it subscribes before the first step. The observer points at this object, which must therefore
// not be moved.
struct Log {
    std::vector<std::string> frames;
    InputSubscription sub;
    explicit Log(Input& input) {
        sub = input.addObserver([this](const InputSnapshot& s) { frames.push_back(describe(s)); });
    }
};

// A session's input, frame by frame: what a player did with every device.
const std::vector<std::vector<InputEvent>>& session() {
    // Built once and shared. The empty frames matter as much as the full ones: they must come back
    // as waits of the right length. Frame 7 presses and releases Space at once, the case in which
    // an edge is most easily lost.
    static const std::vector<std::vector<InputEvent>> frames = {
        {InputEvent::mouseMove({100.25f, 200.5f})},
        {},
        {InputEvent::keyEvent(Key::W, true), InputEvent::mouseMove({110, 190}),
         InputEvent::mouseButton(MouseButton::Left, true)},
        {InputEvent::mouseLook({3.5f, -1}), InputEvent::mouseWheel({0, 1})},
        {},
        {},
        {InputEvent::keyEvent(Key::Space, true), InputEvent::keyEvent(Key::Space, false),
         InputEvent::mouseButton(MouseButton::Left, false), InputEvent::mouseMove({400, 300})},
        {InputEvent::touch(InputEventType::TouchDown, 2, {50, 60}), InputEvent::gamepadConnected(9, "pad"),
         InputEvent::gamepadAxis(9, GamepadAxis::LeftX, -0.75f)},
        {InputEvent::touch(InputEventType::TouchMove, 2, {55, 61}), InputEvent::gamepadButton(9, GamepadButton::A, true),
         InputEvent::mouseButton(MouseButton::Right, true)},
        {InputEvent::touch(InputEventType::TouchUp, 2, {55, 61}), InputEvent::gamepadButton(9, GamepadButton::A, false),
         InputEvent::keyEvent(Key::W, false), InputEvent::mouseButton(MouseButton::Right, false)},
        {},
        {InputEvent::gamepadDisconnected(9)},
        {},
    };
    return frames;
}

// Snapshot text with the gamepad ids and names dropped (a replay has its own pad).
std::vector<std::string> played(const fs::path& file, size_t frames) {
    World world;
    Input& input = installInput(world);
    Log log(input);
    // An expectation, because a gtest assertion returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(startReplay(world, file.string(), {}));
    for (size_t i = 0; i < frames; ++i) world.step(kFrameStep);
    return log.frames;
}

TEST(ReplayRecorder, PlayingARecordingRebuildsTheSameSnapshots) {
    const fs::path file = fs::path(::testing::TempDir()) / ("recorded_" + std::to_string(::getpid()) + ".txt");
    std::vector<std::string> original;
    {
        // The world and whatever records in it are gone at the end of this block, before the file
        // is read.
        World world;
        Input& input = installInput(world);
        Log log(input);
        ASSERT_TRUE(startRecording(world, file.string()));
        // A feeder stands in for the SDL source: it injects the session frame by frame.
        size_t next = 0;
        // Called once per frame. `next` goes on counting past the end of the session, where
        // nothing is injected.
        auto feeder = input.addFeeder([&](Input& in) {
            if (next < session().size())
                for (const InputEvent& e : session()[next]) in.inject(e);
            ++next;
        });
        for (size_t i = 0; i < session().size(); ++i) world.step(kFrameStep);
        original = log.frames;
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("hold W"), std::string::npos) << text.str();
    // The button went down in the same frame as a move to 110, 190, and the line must carry that
    // position.
    EXPECT_NE(text.str().find("mouse down 110 190"), std::string::npos) << text.str();
    // Frames 5 and 6 are empty, so the input of frame 7 comes 3 frames after that of frame 4.
    EXPECT_NE(text.str().find("wait 3 frames"), std::string::npos) << text.str();

    const std::vector<std::string> again = played(file, session().size());
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(again.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) EXPECT_EQ(again[i], original[i]) << "frame " << i + 1 << "\n" << text.str();
    // Reached only if no assertion stopped the test, so a failed one can leave the file behind for
    // a look.
    fs::remove(file);
}

TEST(ReplayRecorder, AnUnwritableFileIsRefusedWithALogLine) {
    LogCapture log;
    World world;
    EXPECT_FALSE(startRecording(world, "/no/such/dir/rec.txt"));
    EXPECT_TRUE(log.contains("record: cannot write the recording to /no/such/dir/rec.txt"));
    // A refused recording leaves no recorder in the world.
    EXPECT_EQ(world.service<ReplayRecorder>(), nullptr);
}

} // namespace
} // namespace engine
