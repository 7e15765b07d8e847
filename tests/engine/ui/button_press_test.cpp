// Presses through the input snapshot: which button a press reaches, that its
// handlers run exactly once and before update(), and how it looks meanwhile.
#include <gtest/gtest.h>

#include "ui_test_world.h"

namespace engine {
namespace {

using testing::UiWorld;

// A handler bound by method name, as scene data binds it; it notes the order of events.
class Handler : public Component {
public:
    std::vector<std::string> events;
    int presses = 0;
    void OnPress() {
        ++presses;
        events.push_back("press@" + std::to_string(world().time().frameCount));
    }
    void OnPressWith(int n) { events.push_back("arg" + std::to_string(n)); }
    void update() override { events.push_back("update@" + std::to_string(world().time().frameCount)); }
    static void describe(TypeBuilder<Handler>& t) {
        t.method("OnPress", &Handler::OnPress).method("OnPressWith", &Handler::OnPressWith);
    }
};

class ButtonPress : public ::testing::Test {
protected:
    ButtonPress() {
        w.world.types().add<Handler>("Handler");
        handler = w.world.createObject("Handler").addComponent<Handler>();
        canvas = &w.canvas();
        // Two buttons side by side, and a third overlapping the right one's right half.
        left = &w.button("Left", *canvas, {-300, 0}, {400, 200});
        right = &w.button("Right", *canvas, {300, 0}, {400, 200});
        bind(*left, "OnPress");
    }
    void bind(Button& b, const char* method, MethodArg arg = {}) {
        const ComponentType* type = w.world.types().find("Handler");
        b.onClick.push_back(MethodCall{Ref<Component>(handler), type->method(method), std::move(arg)});
    }
    glm::vec2 centre(const Button& b) { return w.rectOf(b.gameObject()).center(); }

    UiWorld w; // 1920x1080: one unit is one pixel
    Handler* handler = nullptr;
    GameObject* canvas = nullptr;
    Button* left = nullptr;
    Button* right = nullptr;
};

TEST_F(ButtonPress, AClickRunsTheBoundHandlersOnceBeforeThatFramesUpdate) {
    bind(*left, "OnPressWith", 7);
    int listened = 0;
    left->addListener([&] { ++listened; });
    w.step(); // frame 1
    handler->events.clear();
    w.moveTo(centre(*left));
    w.mouse(true);
    w.step(); // frame 2: down
    EXPECT_EQ(handler->presses, 0) << "a press completes when the pointer comes up";
    w.mouse(false);
    w.step(); // frame 3: up over the button
    w.step(5);
    EXPECT_EQ(handler->presses, 1);
    EXPECT_EQ(listened, 1);
    const std::vector<std::string> expected = {"update@2", "press@3", "arg7", "update@3", "update@4",
                                               "update@5", "update@6", "update@7", "update@8"};
    EXPECT_EQ(handler->events, expected) << "handlers in order, before the frame's update()";
}

TEST_F(ButtonPress, DownAndUpWithinOneFramePressOnce) {
    w.moveTo(centre(*left));
    w.mouse(true);
    w.mouse(false);
    w.step(3);
    EXPECT_EQ(handler->presses, 1);
}

// What the game's own update() reads of the left mouse button.
class MouseWatcher : public Component {
public:
    bool sawDown = false, sawUp = false;
    void update() override {
        const ButtonEdges& b = world().service<Input>()->mouseButton(MouseButton::Left);
        sawDown = sawDown || b.wentDown || b.held;
        sawUp = sawUp || b.wentUp;
    }
};

// A click that presses a button is the interface's: a quick one (down and up
// in one frame, as a touchpad's tap) must not also reach the game as a press
// (the paused hunt's resume button firing the gun). Off the buttons the game
// has it all.
TEST_F(ButtonPress, AClickThatPressesAButtonDoesNotReachTheGame) {
    struct Case {
        const char* what;
        bool onButton;
        int presses;
        bool gameSees;
    };
    const Case cases[] = {
        {"a quick click on a button", true, 1, false},
        {"a quick click on no button", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* watcher = w.world.createObject("Watcher").addComponent<MouseWatcher>();
        handler->presses = 0;
        w.moveTo(c.onButton ? centre(*left) : glm::vec2(960, 900));
        w.step();
        w.mouse(true);
        w.mouse(false);
        w.step(2);
        EXPECT_EQ(handler->presses, c.presses);
        EXPECT_EQ(watcher->sawDown, c.gameSees);
        EXPECT_EQ(watcher->sawUp, c.gameSees);
        w.world.destroy(watcher->gameObject());
    }
}

TEST_F(ButtonPress, APressMustStartAndEndOnTheSameButton) {
    // Down on the button, dragged off and let go elsewhere: nothing.
    w.moveTo(centre(*left));
    w.mouse(true);
    w.step();
    w.moveTo({5, 5});
    w.mouse(false);
    w.step();
    // Down on nothing, moved onto the button and let go there: nothing either.
    w.mouse(true);
    w.step();
    w.moveTo(centre(*left));
    w.mouse(false);
    w.step();
    // Down on the other button, let go on this one.
    w.moveTo(centre(*right));
    w.mouse(true);
    w.step();
    w.moveTo(centre(*left));
    w.mouse(false);
    w.step();
    EXPECT_EQ(handler->presses, 0);
    // Dragged off and back on before letting go still counts.
    w.mouse(true);
    w.step();
    w.moveTo({5, 5});
    w.step();
    w.moveTo(centre(*left));
    w.mouse(false);
    w.step();
    EXPECT_EQ(handler->presses, 1);
}

TEST_F(ButtonPress, AFingerPressesLikeTheMouse) {
    w.input->inject(InputEvent::touch(InputEventType::TouchDown, 4, centre(*left)));
    w.step();
    w.input->inject(InputEvent::touch(InputEventType::TouchUp, 4, centre(*left)));
    w.step();
    // A second finger tapping within one frame.
    w.input->inject(InputEvent::touch(InputEventType::TouchDown, 5, centre(*left)));
    w.input->inject(InputEvent::touch(InputEventType::TouchUp, 5, centre(*left)));
    w.step(2);
    EXPECT_EQ(handler->presses, 2);
}

TEST_F(ButtonPress, ANonInteractableButtonIgnoresPressesAndLooksDisabled) {
    left->setInteractable(false);
    w.clickAt(centre(*left));
    EXPECT_EQ(handler->presses, 0);
    EXPECT_EQ(left->state(), ButtonState::Disabled);
    EXPECT_EQ(left->tint(), left->disabledColor);
    // Made usable again between the press going down and up: the press was not its own.
    w.moveTo(centre(*left));
    w.mouse(true);
    w.step();
    left->setInteractable(true);
    w.mouse(false);
    w.step();
    EXPECT_EQ(handler->presses, 0);
    w.clickAt(centre(*left));
    EXPECT_EQ(handler->presses, 1);
}

TEST_F(ButtonPress, HoverAndPressedTintsFollowThePointer) {
    w.moveTo({5, 5});
    w.step();
    EXPECT_EQ(left->state(), ButtonState::Normal);
    w.moveTo(centre(*left));
    w.step();
    EXPECT_EQ(left->state(), ButtonState::Highlighted);
    EXPECT_EQ(left->tint(), left->highlightedColor);
    EXPECT_EQ(right->state(), ButtonState::Normal);
    w.mouse(true);
    w.step();
    EXPECT_EQ(left->state(), ButtonState::Pressed);
    EXPECT_EQ(left->tint(), left->pressedColor);
    w.moveTo(centre(*right)); // held, over the other button
    w.step();
    EXPECT_EQ(left->state(), ButtonState::Normal) << "not pressed while the pointer is off it";
    EXPECT_EQ(right->state(), ButtonState::Normal) << "passing over while holding another does not light up";
    w.moveTo(centre(*left));
    w.step();
    EXPECT_EQ(left->state(), ButtonState::Pressed);
    w.mouse(false);
    w.step();
    EXPECT_EQ(left->state(), ButtonState::Highlighted);
    w.moveTo({5, 5});
    w.step();
    EXPECT_EQ(left->state(), ButtonState::Normal);
}

// ---- what a press reaches --------------------------------------------------------

TEST_F(ButtonPress, ThePressReachesTheTopmostTarget) {
    // A third button overlapping the right half of `left`, created later: drawn on top.
    Button& over = w.button("Over", *canvas, {-200, 0}, {200, 200});
    const glm::vec2 leftOnly = centre(*left) - glm::vec2(150, 0);
    const glm::vec2 shared = centre(*left) + glm::vec2(150, 0);
    UiLayout l = w.ui->layout();
    EXPECT_EQ(l.buttonAt(leftOnly), left);
    EXPECT_EQ(l.buttonAt(shared), &over);
    EXPECT_EQ(l.buttonAt({5, 5}), nullptr);

    struct Case {
        const char* what;
        std::function<void()> change;
        Button* expected;
    };
    const Case cases[] = {
        {"an inactive button is not there", [&] { over.gameObject().setActive(false); }, left},
        {"a disabled image takes no presses", [&] { over.getComponent<Image>()->setEnabled(false); }, left},
        {"a picture that is not a raycast target lets presses through",
         [&] { over.getComponent<Image>()->raycastTarget = false; }, left},
        {"a non-interactable button covers what is under it", [&] { over.setInteractable(false); }, nullptr},
        {"a plain panel on top covers the button", [&] {
             GameObject& panel = w.widget("Panel", *canvas, glm::vec2(0.5f), {0, 0}, {1920, 1080});
             panel.addComponent<Image>();
             over.gameObject().setActive(false);
         }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undo earlier cases.
        over.gameObject().setActive(true);
        over.getComponent<Image>()->setEnabled(true);
        over.getComponent<Image>()->raycastTarget = true;
        over.setInteractable(true);
        if (GameObject* p = w.world.find("Panel")) p->setActive(false);
        c.change();
        EXPECT_EQ(w.ui->layout().buttonAt(shared), c.expected);
    }
}

TEST_F(ButtonPress, ALabelOnAButtonPassesThePressToIt) {
    GameObject& label = w.widget("Label", left->gameObject(), glm::vec2(0.5f), {0, 0}, {100, 40});
    Text* text = label.addComponent<Text>();
    text->text = "GO";
    text->raycastTarget = true;
    UiLayout l = w.ui->layout();
    EXPECT_EQ(l.nodes()[static_cast<size_t>(l.topmostAt(centre(*left)))].object, &label);
    EXPECT_EQ(l.buttonAt(centre(*left)), left);
    w.clickAt(centre(*left));
    EXPECT_EQ(handler->presses, 1);
}

} // namespace
} // namespace engine
