/*
 * Draws a tuning panel and carries its values to the light, the water material and the mirror. The
 * colour and intensity sliders in onGUI change members only, and update writes those out each
 * frame; the mirror's switch and alpha go straight to the mirror. start has to read the light's
 * colour before the first update, which would otherwise paint the light with the member's white
 * default.
 */
#include "kit/visual/frame_count.h"

#include <sstream>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/material.h"
#include "engine/render/scene/light_component.h"
#include "engine/render/scene/mirror_reflection.h"
#include "engine/render/scene/render_system.h"
#include "kit/visual/screen_corner.h"

namespace kit::visual {

void FrameCount::describe(engine::TypeBuilder<FrameCount>& t) {
    t.field("directLight", &FrameCount::directLight)
        .field("shown", &FrameCount::shown)
        .field("corner", &FrameCount::corner)
        .method("GetFrameCount", &FrameCount::GetFrameCount);
}

void FrameCount::awake() { findMirror(); }

// The first active mirror: in the hunt, the water of the marsh being played.
void FrameCount::findMirror() {
    // When no mirror is active, mirrorReflection keeps what it held before.
    for (engine::MirrorReflection* m : world().findObjectsOfType<engine::MirrorReflection>())
        if (m->isActiveAndEnabled()) {
            mirrorReflection = m;
            return;
        }
}

void FrameCount::start() {
    // Unset in the scene: the light the marsh is lit by now.
    if (!directLight)
        if (auto* rs = world().service<engine::RenderSystem>()) directLight = rs->activeLight();
    if (directLight) lightColor = directLight->color;
    style.fontSize = 25;
    style.textColor = {1.0f, 1.0f, 1.0f, 1.0f};
    // The callback goes by the name registered in describe(), so the two strings must agree.
    InvokeRepeating("GetFrameCount", 0.0f, intevalTime);
}

void FrameCount::GetFrameCount() {
    const std::uint64_t counter = world().time().frameCount;
    // Subtracted as integers before the cast, so a large counter costs no float precision: 360
    // after 300, over an interval of 1 second, gives 60.
    frameCount = static_cast<float>(counter - lastFrameCount) / intevalTime;
    lastFrameCount = counter;
    currenFrameCount = counter;
}

void FrameCount::update() {
    if (const auto* input = world().service<engine::Input>(); input && input->keyWentDown(engine::Key::F4))
        shown = !shown;
    // Done whether or not the panel is shown, so a colour that other code gives this light lasts
    // only until the next update.
    if (directLight) directLight->color = lightColor;
    // The water shader may offer neither intensity; only what it has is set.
    if (engine::MirrorReflection* m = mirrorReflection.get(); m && m->oceanMaterial) {
        if (m->oceanMaterial->hasProperty("_ReflectionIntensity"))
            m->oceanMaterial->setFloat("_ReflectionIntensity", reflectionIntensity);
        if (m->oceanMaterial->hasProperty("_ShoreLineIntensity"))
            m->oceanMaterial->setFloat("_ShoreLineIntensity", shoreLineIntensity);
    }
}

void FrameCount::onGUI() {
    namespace gui = engine::gui;
    if (!shown) return;
    // Looked for only while drawing: a hidden panel stays with its old mirror until it is shown
    // again.
    if (!mirrorReflection || !mirrorReflection->isActiveAndEnabled()) findMirror(); // another marsh is on
    engine::MirrorReflection* m = mirrorReflection.get(); // a hidden panel leaves the water as the scene has it
    const glm::vec2 at = screenPixels(world(), corner);
    const engine::Screen* screen = world().service<engine::Screen>();
    // The area runs from the corner to the screen's far edges: on 1920 by 1080 with corner (0,
    // 0.5), it starts at (0, 540) and measures 1920 by 540.
    const glm::vec2 size = screen ? glm::vec2(screen->width(), screen->height()) - at : glm::vec2(0.0f);
    gui::beginArea({at.x, at.y, size.x, size.y});
    {
        std::ostringstream rate;
        // A stream prints a whole float as 60, where std::to_string would give 60.000000.
        rate << frameCount;
        gui::label("frame:" + rate.str(), style);
        gui::label("press w,s,a,d to move.");
        gui::label("press UpArrow,LeftArrow,RightArrow,DownArrow to rotate.");
        gui::label("light red");
        lightColor.r = gui::horizontalScrollbar(lightColor.r, 0.1f, 0.0f, 1.0f);
        gui::label("light green");
        lightColor.g = gui::horizontalScrollbar(lightColor.g, 0.1f, 0.0f, 1.0f);
        gui::label("light blue");
        lightColor.b = gui::horizontalScrollbar(lightColor.b, 0.1f, 0.0f, 1.0f);
        gui::label("Shore line intensity:");
        shoreLineIntensity = gui::horizontalScrollbar(shoreLineIntensity, 0.2f, 0.0f, 5.0f);
        gui::label("alpha:");
        alpha = gui::horizontalScrollbar(alpha, 0.1f, 0.0f, 1.0f);
        if (m) {
            m->enableMirrorReflection = gui::toggle(m->enableMirrorReflection, "Mirror reflection");
            // Tested after the toggle has stored its answer, so the slider appears or goes in the
            // same pass. The stored intensity still reaches the material while the switch is off.
            if (m->enableMirrorReflection) {
                gui::label("Reflection intensity:");
                reflectionIntensity = gui::horizontalScrollbar(reflectionIntensity, 0.1f, 0.0f, 1.0f);
            }
        }
    }
    // Pairs with beginArea, so no early return may be put between the two.
    gui::endArea();
    // With the reflection on or off, the mirror takes the panel's transparency.
    if (m) m->alpha = alpha;
}

} // namespace kit::visual
