#pragma once
// A world with the user interface installed on a screen of a chosen size, and
// helpers to build widgets and to press at a point through the input snapshot.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/ui_system.h"

namespace engine::testing {

class UiWorld {
public:
    explicit UiWorld(glm::vec2 screenSize = {1920, 1080}) : screen(screenSize) {
        registerUiComponents(world.types());
        UiOptions options;
        options.screenSize = [this] { return screen; };
        ui = &UiSystem::install(world, options);
        input = world.service<Input>();
    }

    GameObject& canvas(const std::string& name = "Canvas") {
        GameObject& o = world.createObject(name);
        o.addComponent<Canvas>();
        return o;
    }
    // A widget with a RectTransform under `parent`.
    GameObject& widget(const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
        GameObject& o = world.createObject(name);
        o.transform().setParent(&parent.transform(), false);
        auto* rt = o.addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = pos;
        rt->size = size;
        return o;
    }
    Button& button(const std::string& name, GameObject& parent, glm::vec2 pos, glm::vec2 size) {
        GameObject& o = widget(name, parent, glm::vec2(0.5f), pos, size);
        o.addComponent<Image>();
        return *o.addComponent<Button>();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.step(1.0f / 60.0f);
    }
    void moveTo(glm::vec2 p) { input->inject(InputEvent::mouseMove(p)); }
    void mouse(bool down) { input->inject(InputEvent::mouseButton(MouseButton::Left, down)); }
    // Down in one frame, up in the next, at p.
    void clickAt(glm::vec2 p) {
        moveTo(p);
        mouse(true);
        step();
        mouse(false);
        step();
    }
    UiRect rectOf(const GameObject& o) const {
        const UiLayout l = ui->layout();
        const UiNode* n = l.find(o);
        EXPECT_NE(n, nullptr) << o.name() << " is not laid out";
        return n ? n->rect : UiRect{};
    }

    glm::vec2 screen;
    World world;
    UiSystem* ui = nullptr;
    Input* input = nullptr;
};

} // namespace engine::testing
