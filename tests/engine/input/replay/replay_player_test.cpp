// Playing scripts into the input snapshot: timing, clicks on widgets by name
// in a scene loaded from its file, and failures that stop the run.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/replay/replay.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/ui_system.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Sixty steps make one second of script time, so a wait of 0.5s is 30 steps. The runs of 11 * 60
// steps last 11 s, one second longer than the 10 s after which a click or a check gives up.
constexpr float kStep = 1.0f / 60.0f;

// Notes, for each frame, which keys and buttons changed.
struct Trace {
    // One entry for each frame in which something changed. Quiet frames add nothing, so an
    // expected list holds the changes alone.
    std::vector<std::string> lines;
    InputSubscription sub;
    explicit Trace(Input& input) {
        // The observer keeps a pointer to this Trace, so the object must stay where it is while it
        // is subscribed: don't copy or move it.
        sub = input.addObserver([this](const InputSnapshot& s) {
            std::string l;
            // Downs are gathered before ups, so the order within an entry is fixed and does not
            // tell which came first in the frame.
            for (Key k : {Key::A, Key::W, Key::Escape})
                if (s.keyWentDown(k)) l += " down:" + keyName(k);
            for (Key k : {Key::A, Key::W, Key::Escape})
                if (s.keyWentUp(k)) l += " up:" + keyName(k);
            if (s.mouseButton(MouseButton::Left).wentDown) l += " click-down";
            if (s.mouseButton(MouseButton::Left).wentUp) l += " click-up";
            // Each part starts with a blank, so frame 1 with A going down is stored as "1:
            // down:A".
            if (!l.empty()) lines.push_back(std::to_string(s.frame) + ":" + l);
        });
    }
};

// Waits count from the frame in which the line before them ran: A goes down in frame 1, so "wait 3
// frames" puts W in frame 4. The release that "press" owes comes one frame later by itself and
// does not delay the lines that follow.
TEST(ReplayPlayer, WaitsCountFramesAndUnscaledSecondsAndPressesLastOneFrame) {
    World world;
    Input& input = installInput(world);
    Trace trace(input);
    ASSERT_TRUE(startReplayText(world,
                                "press A\n"
                                "wait 3 frames\n"
                                "hold W\n"
                                "wait 0.5s\n"
                                "release W\n"
                                "wait 1 frame\n"
                                "press Escape\n",
                                "t.txt", {}));
    world.setTimeScale(0); // the script runs on unscaled time: a paused game does not stall it
    // The last expected change is in frame 36. The steps beyond it would show a stray press or
    // release as an extra entry.
    for (int i = 0; i < 50; ++i) world.step(kStep);
    // 1: A down, 2: A up, 4: W down, 0.5 s = 30 frames later (34): W up, 35: Escape down, 36: Escape up.
    const std::vector<std::string> expected = {"1: down:A", "2: up:A", "4: down:W", "34: up:W", "35: down:Escape",
                                               "36: up:Escape"};
    EXPECT_EQ(trace.lines, expected);
    // The player is still registered after its last line, so its state can be asked. The assertion
    // guards the pointer used next.
    ASSERT_NE(world.service<ReplayPlayer>(), nullptr);
    EXPECT_TRUE(world.service<ReplayPlayer>()->finished());
    EXPECT_FALSE(world.quitRequested()) << "a finished script leaves the game running";
}

// The wait starts in frame 1 and covers two frames, so quit runs in frame 3: two steps must leave
// the world running and the third must end it.
TEST(ReplayPlayer, QuitEndsTheRunWithItsCode) {
    World world;
    ASSERT_TRUE(startReplayText(world, "wait 2 frames\nquit 5\n", "q.txt", {}));
    world.step(kStep);
    world.step(kStep);
    EXPECT_FALSE(world.quitRequested());
    world.step(kStep);
    EXPECT_TRUE(world.quitRequested());
    EXPECT_EQ(world.exitCode(), 5);
}

TEST(ReplayPlayer, ABadScriptIsRefusedWholeWithEveryLineReported) {
    LogCapture log;
    World world;
    // The first line is good and the other two are bad. Reading goes on after a bad line, so both
    // are reported in one go, yet the good line is not played either.
    EXPECT_FALSE(startReplayText(world, "press A\nhop\nwait 2 parsecs\n", "bad.txt", {}));
    EXPECT_TRUE(log.contains("replay: bad.txt:2: unknown action 'hop'"));
    EXPECT_TRUE(log.contains("replay: bad.txt:3: unknown unit 'parsecs'"));
    EXPECT_TRUE(log.contains("2 bad lines; nothing was played"));
    // A refused script leaves no player behind in the world.
    EXPECT_EQ(world.service<ReplayPlayer>(), nullptr);
    EXPECT_FALSE(startReplay(world, "/no/such/dir/script.txt", {}));
    EXPECT_TRUE(log.contains("replay: cannot read /no/such/dir/script.txt"));
}

// A pipe whose far end a thread fills with `bytes` of `fill` and then closes;
// read through /dev/fd/N like any file name given on the command line.
class FilledPipe {
public:
    // The writing needs its own thread: a pipe holds a limited amount, so sending megabytes from
    // the test's thread would block before anything had started to read.
    FilledPipe(std::string text, size_t bytes) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        read_ = fds[0];
        // The thread owns the write end and its own copy of the text, and touches no member of the
        // object. When it closes its end, the reader sees the end of the file.
        writer_ = std::thread([fd = fds[1], text = std::move(text), bytes] {
            size_t sent = 0;
            while (sent < bytes) {
                // The last piece is cut so that the total is exactly `bytes`. For 17 MiB of a
                // 13-byte line, 1371214 whole lines are followed by the first 10 bytes of one
                // more.
                const size_t n = std::min(text.size(), bytes - sent);
                const ssize_t w = ::write(fd, text.data(), n);
                if (w <= 0) break; // the reader stopped reading
                sent += static_cast<size_t>(w);
            }
            ::close(fd);
        });
    }
    // The read end must be closed before the join. A writer blocked on a full pipe would otherwise
    // stay blocked, and the join would never return.
    ~FilledPipe() {
        ::close(read_); // a writer still writing gets EPIPE and stops
        writer_.join();
    }
    // The path is good only while this object lives, since the destructor closes the descriptor it
    // names.
    std::string path() const { return "/dev/fd/" + std::to_string(read_); }

private:
    int read_ = -1;
    // A std::thread that is still joinable when destroyed terminates the program, hence the join
    // in the destructor.
    std::thread writer_;
};

TEST(ReplayPlayer, TheSizeLimitHoldsForWhatIsReadFromDevicesAndPipesToo) {
    // By default, writing to a pipe with no reader kills the process with SIGPIPE. Ignored, it
    // makes write() return -1, and the writer leaves its loop. The setting stays in force for the
    // rest of the process.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string line = "wait 1 frame\n";
    // One MiB over the limit of 16777216 bytes, which is 16 MiB.
    const size_t over = 17u * 1024 * 1024;
    {
        LogCapture log;
        World world;
        // Reading /dev/zero never reaches an end, so only a count kept during the read can stop
        // it.
        EXPECT_FALSE(startReplay(world, "/dev/zero", {})) << "a device that never ends";
        EXPECT_TRUE(log.contains("replay: /dev/zero is too large for a script (more than 16777216 bytes)"));
    }
    {
        LogCapture log;
        World world;
        FilledPipe pipe(line, over);
        EXPECT_FALSE(startReplay(world, pipe.path(), {})) << "a pipe that carries too much";
        // The path holds a descriptor number that can differ from run to run, so only the fixed
        // part of the message is compared.
        EXPECT_TRUE(log.contains("is too large for a script"));
        EXPECT_EQ(world.service<ReplayPlayer>(), nullptr);
    }
    {
        World world;
        // The text is 13 + 7 = 20 bytes long, so it is sent exactly once. The wait takes frame 1
        // and quit runs in frame 2.
        FilledPipe pipe("wait 1 frame\nquit 4\n", 20);
        ASSERT_TRUE(startReplay(world, pipe.path(), {})) << "a script of the right size comes through a pipe";
        world.step(kStep);
        world.step(kStep);
        EXPECT_EQ(world.exitCode(), 4);
    }
}

// ---- clicking widgets of a scene file --------------------------------------------

// The scene's handler: counts the presses its button sends, and when they arrive.
class MenuHandler : public Component {
public:
    int plays = 0;
    std::vector<std::uint64_t> frames;
    // Set from update() until lateUpdate() of the same frame.
    bool updatedThisFrame = false;
    // Tells about the latest press only; each press overwrites it.
    bool pressBeforeUpdate = false;
    void OnPlayBtnClick() {
        ++plays;
        frames.push_back(world().time().frameCount);
        // A press sent between update() and lateUpdate() finds the flag set and gives false. One
        // sent earlier in the frame finds it cleared by the previous lateUpdate().
        pressBeforeUpdate = !updatedThisFrame;
    }
    void update() override { updatedThisFrame = true; }
    void lateUpdate() override { updatedThisFrame = false; }
    // The scene's onClick entry names the method by this string, so the two must be changed
    // together.
    static void describe(TypeBuilder<MenuHandler>& t) {
        t.method("OnPlayBtnClick", &MenuHandler::OnPlayBtnClick);
    }
};

// Each object sets up one case: Play starts inactive, so a click has to wait for it; Label fills
// Play, so a click on it lands on the button; Locked is shown but not interactable; Cover fills
// the canvas and comes last, so it lies over Play once it is made active.
const char* kMenuScene = R"({
  "objects": [
    {"name": "Handler", "components": [{"type": "MenuHandler"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1920, 1080]}}]},
    {"name": "Play", "parent": "Canvas", "active": false, "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                                           "anchoredPosition": [0, -200], "size": [400, 120]}},
      {"type": "Image", "fields": {"sprite": "button", "type": "Sliced", "color": "#3C8D5A"}},
      {"type": "Button", "fields": {"onClick": [{"object": "Handler", "component": "MenuHandler",
                                                 "method": "OnPlayBtnClick"}]}}
    ]},
    {"name": "Label", "parent": "Play", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
      {"type": "Text", "fields": {"text": "PLAY", "alignment": "MiddleCenter", "fontSize": 56}}
    ]},
    {"name": "Locked", "parent": "Canvas", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [0, 200], "size": [300, 100]}},
      {"type": "Image", "fields": {"color": "#808080"}},
      {"type": "Button", "fields": {"interactable": false}}
    ]},
    {"name": "Cover", "parent": "Canvas", "active": false, "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
      {"type": "Image", "fields": {"color": "#10202080"}}
    ]}
  ]
})";

class ReplayOnScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir_ = fs::path(::testing::TempDir()) / ("replay_scene_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "scenes");
        // The temporary stream is closed at the end of this statement, so the whole scene is on
        // disk before it is loaded.
        std::ofstream(dir_ / "scenes" / "Menu.json") << kMenuScene;
        // The component types come before loadScene, because the scene file names them by string.
        registerUiComponents(world.types());
        world.types().add<MenuHandler>("MenuHandler");
        UiOptions options;
        // The size is read from the fixture whenever it is asked for. `screen` is declared before
        // `world` and so is destroyed after it, which keeps the reference good for the world's
        // whole life.
        options.screenSize = [this] { return screen; };
        ui = &UiSystem::install(world, options);
        scenes = &SceneManager::install(world, dir_.string());
        ASSERT_TRUE(scenes->loadScene("Menu"));
        handler = world.find("Handler")->getComponent<MenuHandler>();
        ASSERT_NE(handler, nullptr);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.step(kStep);
    }
    // The search goes through the Canvas transform and finds inactive children too, which is what
    // lets a hidden widget be shown.
    void show(const char* path, bool on = true) { world.find("Canvas")->transform().find(path)->gameObject().setActive(on); }

    fs::path dir_;
    glm::vec2 screen{1280, 720};
    World world;
    // These pointers are borrowed: SetUp fills them and the fixture deletes none of them.
    UiSystem* ui = nullptr;
    SceneManager* scenes = nullptr;
    MenuHandler* handler = nullptr;
};

TEST_F(ReplayOnScene, ClickWaitsForTheWidgetThenPressesItsCentreOnce) {
    ASSERT_TRUE(startReplayText(world, "click Play\nwait 5 frames\nclick Canvas/Play/Label\n", "menu.txt",
                                ui->widgetLocator()));
    run(10);
    EXPECT_EQ(handler->plays, 0) << "the button is hidden: the click waits";
    world.find("Canvas")->transform().find("Play")->gameObject().setActive(true);
    const std::uint64_t shownAt = world.time().frameCount;
    // Ten frames are enough for both clicks, as the second press comes 7 frames after shownAt.
    run(10);
    // An assertion, not an expectation, because the lines below index the first two entries of
    // `frames`.
    ASSERT_EQ(handler->plays, 2) << "one press per click, also through the button's label";
    // Down in the first frame the button is seen, up (the press) in the next.
    EXPECT_EQ(handler->frames[0], shownAt + 2);
    // The wait runs from one mouse-down to the next. If shownAt is 10, the first click is down in
    // frame 11 and up in 12, the second down in 16 and up in 17.
    EXPECT_EQ(handler->frames[1], shownAt + 2 + 5) << "the second click comes 5 frames after the first";
    EXPECT_TRUE(handler->pressBeforeUpdate) << "a press runs its handler before that frame's update()";

    // The click went to the centre of the button's rect: its bottom edge 200 units above the screen's
    // bottom (y runs down, so anchor y 1 is the bottom), 120 units tall, at 1280/1920 scale.
    const float k = 1280.0f / 1920.0f;
    // The mouse stays where the last click put it. That click was on the label, which has the same
    // centre as the button.
    const InputSnapshot& s = world.service<Input>()->snapshot();
    EXPECT_NEAR(s.mousePosition.x, 640.0f, 0.01f);
    // k is 2/3, so the centre is 260 * 2/3 = 173.33 pixels above the bottom, at y = 546.67.
    EXPECT_NEAR(s.mousePosition.y, 720.0f - (200 + 60) * k, 0.01f);
}

TEST_F(ReplayOnScene, AClickThatNeverBecomesPossibleStopsTheRunNamingTheLine) {
    LogCapture log;
    ASSERT_TRUE(startReplayText(world, "# try the locked one\nclick Locked\n", "locked.txt", ui->widgetLocator()));
    run(11 * 60);
    EXPECT_TRUE(world.quitRequested());
    EXPECT_EQ(world.exitCode(), kReplayFailedExitCode);
    EXPECT_TRUE(log.contains("replay: locked.txt:2: cannot click 'Locked' within 10 s: its button is not interactable"));
    EXPECT_TRUE(world.service<ReplayPlayer>()->failed());
}

// A missing name gets the same 10 s as a hidden widget and the same "no shown object" answer, so
// the script cannot tell the two apart.
TEST_F(ReplayOnScene, AClickOnANameNothingHasFailsTheSameWay) {
    LogCapture log;
    ASSERT_TRUE(startReplayText(world, "click Nobody\n", "n.txt", ui->widgetLocator()));
    run(11 * 60);
    EXPECT_EQ(world.exitCode(), kReplayFailedExitCode);
    EXPECT_TRUE(log.contains("n.txt:1: cannot click 'Nobody' within 10 s: no shown object has that name"));
}

// A click takes two frames, down and then up. The next one must wait for the up, or two clicks
// would merge into a single press. The scripts mix clicks by name, by label and by position, as
// each pairing has to keep this spacing.
TEST_F(ReplayOnScene, ClicksWithNoWaitBetweenThemAreEachAPress) {
    show("Play");
    run(1);
    const WidgetLookup play = ui->locate("Play");
    ASSERT_EQ(play.status, WidgetLookup::Status::Ready);
    // The button's point as script text, so that the mouse lines hit the same spot as the clicks
    // by name. It holds in the worlds made below because they load the same scene at the same
    // screen size.
    const std::string at = std::to_string(play.point.x) + " " + std::to_string(play.point.y);
    const std::string scripts[] = {
        "click Play\nclick Play\n",
        "click Play\nclick Canvas/Play/Label\nclick Play\n",
        "mouse click " + at + "\nmouse click " + at + "\n",
        "click Play\nmouse click " + at + "\n",
    };
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        // A new world for each script, so presses and frames are not carried over from the one
        // before.
        World w;
        registerUiComponents(w.types());
        w.types().add<MenuHandler>("MenuHandler");
        UiOptions options;
        options.screenSize = [this] { return screen; };
        UiSystem& u = UiSystem::install(w, options);
        ASSERT_TRUE(SceneManager::install(w, dir_.string()).loadScene("Menu"));
        w.find("Canvas")->transform().find("Play")->gameObject().setActive(true);
        MenuHandler& h = *w.find("Handler")->getComponent<MenuHandler>();
        ASSERT_TRUE(startReplayText(w, script, "twice.txt", u.widgetLocator()));
        // Three clicks need 6 frames. The others are there to catch a press too many.
        for (int i = 0; i < 12; ++i) w.step(kStep);
        // Each line of these scripts is one click and ends in a newline, so newlines count the
        // clicks.
        const int clicks = static_cast<int>(std::count(script.begin(), script.end(), '\n'));
        EXPECT_EQ(h.plays, clicks) << "one press per click";
        ASSERT_EQ(h.frames.size(), static_cast<size_t>(clicks));
        for (size_t i = 1; i < h.frames.size(); ++i)
            EXPECT_EQ(h.frames[i], h.frames[i - 1] + 2) << "down, up, then the next one";
    }
}

TEST_F(ReplayOnScene, AClickOnACoveredWidgetWaitsForItToBeUncoveredOrFailsNamingTheLine) {
    show("Play");
    show("Cover");
    // The 30 frames between the clicks leave time to put the cover back before the second one is
    // tried.
    ASSERT_TRUE(startReplayText(world, "click Play\nwait 30 frames\nclick Play\n", "covered.txt", ui->widgetLocator()));
    run(60);
    EXPECT_EQ(handler->plays, 0) << "a press there would land on the cover";
    show("Cover", false);
    // One frame for the down, one for the up and one to spare, still well inside the script's
    // wait.
    run(3);
    EXPECT_EQ(handler->plays, 1) << "once uncovered, the click goes through";

    LogCapture log;
    show("Cover");
    // About 28 frames of the wait are left, then 600 frames of trying: some 628 in all, which the
    // 660 steps outlast.
    run(11 * 60);
    EXPECT_EQ(handler->plays, 1);
    EXPECT_EQ(world.exitCode(), kReplayFailedExitCode);
    EXPECT_TRUE(log.contains("replay: covered.txt:3: cannot click 'Play' within 10 s: another widget covers it "
                             "('Cover' lies over it)"));
}

// "check" lines: what the player sees, waited for like a click, failing with the line.
struct CheckCase {
    const char* line;
    // Only the beginning of the message after "check failed: " is needed, as it is looked for as a
    // part of the log line.
    const char* failure; // nullptr: the check holds
};

class ReplayChecks : public ReplayOnScene, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ReplayChecks, HoldOrStopTheRunNamingTheLine) {
    const CheckCase& c = GetParam();
    show("Play");
    LogCapture log;
    ASSERT_TRUE(startReplayText(world, std::string("wait 1 frame\n") + c.line + "\nquit 7\n", "check.txt",
                                ui->widgetLocator()));
    run(11 * 60);
    if (!c.failure) {
        EXPECT_EQ(world.exitCode(), 7) << testing::PrintToString(log.lines());
        return;
    }
    EXPECT_EQ(world.exitCode(), kReplayFailedExitCode);
    EXPECT_TRUE(log.contains(std::string("replay: check.txt:2: check failed: ") + c.failure)) << testing::PrintToString(log.lines());
}

// The cases with nullptr hold, the others run into the 10 s limit. A name that nothing has counts
// as hidden, so "check Nobody hidden" passes while "check Nobody shown" fails.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReplayChecks,
    ::testing::Values(
        CheckCase{"check Canvas/Play/Label text PLAY", nullptr},
        CheckCase{"check Play text PLAY", nullptr}, // a button reads as its label
        CheckCase{"check Play shown", nullptr},
        CheckCase{"check Play usable", nullptr},
        CheckCase{"check Locked unusable", nullptr},
        CheckCase{"check Nobody hidden", nullptr},
        CheckCase{"check Cover hidden", nullptr},
        CheckCase{"check Play text \"PLAY NOW\"", "'Play' did not read \"PLAY NOW\" within 10 s: it reads \"PLAY\""},
        CheckCase{"check Locked text OK", "'Locked' did not read \"OK\" within 10 s: it shows no text"},
        CheckCase{"check Cover text x", "'Cover' did not read \"x\" within 10 s: it is not shown: no shown object"},
        CheckCase{"check Play hidden", "'Play' was not hidden within 10 s: it is on screen"},
        CheckCase{"check Nobody shown", "'Nobody' was not shown within 10 s: no shown object has that name"},
        CheckCase{"check Locked usable", "'Locked' was not usable within 10 s: its button is not interactable"},
        CheckCase{"check Play unusable", "'Play' was not unusable within 10 s: it can be clicked"},
        CheckCase{"check Handler shown", "'Handler' was not shown within 10 s: it is not on screen (it has no"}));

TEST_F(ReplayOnScene, WithoutAUserInterfaceAClickIsAFailureNotACrash) {
    LogCapture log;
    // With an empty locator there is nothing to wait for, so the click fails in the first frame
    // and not after 10 s.
    ASSERT_TRUE(startReplayText(world, "click Play\n", "x.txt", {}));
    run(1);
    EXPECT_EQ(world.exitCode(), kReplayFailedExitCode);
    EXPECT_TRUE(log.contains("x.txt:1: clicking a widget by name needs the user interface"));
}

} // namespace
} // namespace engine
