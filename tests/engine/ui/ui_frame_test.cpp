// The GUI pass without GL: widgets are drawn into ImGui's draw lists in
// hierarchy order, then components' onGUI hooks draw the immediate-mode GUI
// on top, working with the same input snapshot as the widgets.
#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/app/screen.h"
#include "engine/ui/immediate_gui.h"
#include "ui_test_world.h"

namespace engine {
namespace {

using testing::UiWorld;

// The immediate GUI panel of a component: a fixed label, then a column.
class Panel : public Component {
public:
    float slider = 0.0f;
    float scroll = 0.0f;
    bool toggled = false;
    // Starts true so that the test's check for false can only pass if update() really ran and
    // overwrote it.
    bool inPassDuringUpdate = true;
    int guiCalls = 0;
    void update() override {
        inPassDuringUpdate = gui::inPass();
        // Outside the pass the functions do nothing and hand the value back.
        slider = gui::horizontalSlider(slider, 0, 1);
        toggled = gui::toggle(toggled, "ignored");
    }
    // Each control is given the stored value and its return value is stored back, so a change made
    // in one frame is the input of the next. The order of the calls matters: the drag test aims at
    // the slider as the first item of the column, so anything put before it would move the target.
    void onGUI() override {
        ++guiCalls;
        EXPECT_TRUE(gui::inPass());
        slider = gui::horizontalSlider(slider, 0.0f, 1.0f);
        gui::label("press w,s,a,d to move.");
        scroll = gui::horizontalScrollbar(scroll, 0.1f, 0.0f, 1.0f);
        toggled = gui::toggle(toggled, "Mirror reflection");
        // Pure red marks this label's vertices, which is how the test finds them among everything
        // else that was drawn.
        gui::Style red;
        red.fontSize = 14;
        red.textColor = {1, 0, 0, 1};
        gui::label({0, 680, 30, 30}, "FPS: 60", red);
    }
};

// Packs a colour as ImGui stores it in a vertex, so that it can be compared exactly. Each channel
// is rounded to 8 bits, so colours closer than about 1/255 become equal; a test must give the
// things it tells apart clearly different colours.
ImU32 colourOf(glm::vec4 c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// The x/y extent of the vertices of one colour in a draw list.
bool extentOf(const ImDrawList& list, ImU32 colour, glm::vec2& lo, glm::vec2& hi) {
    // The first matching vertex sets both corners, later ones widen them. With no match lo and hi
    // are left as they were, so a caller must check the result before reading them.
    bool any = false;
    for (const ImDrawVert& v : list.VtxBuffer) {
        if (v.col != colour) continue;
        const glm::vec2 p(v.pos.x, v.pos.y);
        lo = any ? glm::min(lo, p) : p;
        hi = any ? glm::max(hi, p) : p;
        any = true;
    }
    return any;
}

// Vertices are appended as things are drawn, so the index stands in for the drawing order: a lower
// one was drawn earlier and lies underneath. Gives -1 when nothing has the colour.
int firstVertexOf(const ImDrawList& list, ImU32 colour) {
    for (int i = 0; i < list.VtxBuffer.Size; ++i)
        if (list.VtxBuffer[i].col == colour) return i;
    return -1;
}

// Null when there is no draw data or it holds no lists. The list belongs to ImGui and is rebuilt
// each frame, so fetch it again after every step.
const ImDrawList* backgroundList(ImDrawData* data) {
    // The background list is drawn first.
    return data && data->CmdListsCount > 0 ? data->CmdLists[0] : nullptr;
}

TEST(UiFrame, WidgetsDrawInHierarchyOrderWithTheirFillAndTint) {
    UiWorld w({1920, 1080});
    GameObject& canvas = w.canvas();
    GameObject& back = w.widget("Back", canvas, {0.5f, 0.5f}, {0, 0}, {1000, 600});
    back.addComponent<Image>()->color = {0.1f, 0.2f, 0.3f, 1};
    GameObject& bar = w.widget("Bar", back, {0.5f, 0.5f}, {0, 0}, {800, 40});
    Image* fill = bar.addComponent<Image>();
    fill->color = {0.9f, 0.7f, 0.2f, 1};
    fill->type = ImageType::Filled;
    fill->fillAmount = 0.5f;
    GameObject& later = w.widget("Later", canvas, {0, 0}, {0, 0}, {10, 10});
    later.addComponent<Image>()->color = {0.3f, 0.9f, 0.3f, 1};
    Button& tinted = w.button("Tinted", canvas, {0, 300}, {100, 100});
    tinted.getComponent<Image>()->color = {0.5f, 0.5f, 1.0f, 1};
    tinted.setInteractable(false);
    w.step();

    const ImDrawList* list = backgroundList(w.ui->lastDrawData());
    ASSERT_NE(list, nullptr);
    glm::vec2 lo, hi;
    // The bar is centred on the screen at (960, 540) and is 800 by 40, so it spans x 560 to 1360
    // and y 520 to 560. Filled to 0.5, it must end at 560 + 400 = 960.
    ASSERT_TRUE(extentOf(*list, colourOf(fill->color), lo, hi));
    EXPECT_EQ(lo, glm::vec2(560, 520));
    EXPECT_EQ(hi, glm::vec2(960, 560)) << "half of the 800-wide bar, from the left";

    const int iBack = firstVertexOf(*list, colourOf(back.getComponent<Image>()->color));
    const int iBar = firstVertexOf(*list, colourOf(fill->color));
    const int iLater = firstVertexOf(*list, colourOf(later.getComponent<Image>()->color));
    // A missing colour gives -1, which would slip through the "less than" below, so its presence
    // is checked first.
    ASSERT_GE(iBack, 0);
    EXPECT_LT(iBack, iBar) << "a parent draws before (under) its children";
    EXPECT_LT(iBar, iLater) << "a later sibling tree draws after (over) an earlier one";

    // The tint multiplies the image's colour channel by channel, so the vertices carry the product
    // and not either colour alone.
    const glm::vec4 drawn = tinted.getComponent<Image>()->color * tinted.disabledColor;
    EXPECT_GE(firstVertexOf(*list, colourOf(drawn)), 0) << "a disabled button is drawn with its disabled tint";

    fill->fillAmount = 0;
    w.step();
    EXPECT_LT(firstVertexOf(*backgroundList(w.ui->lastDrawData()), colourOf(fill->color)), 0)
        << "an empty bar draws nothing";
}

TEST(UiFrame, TextAndPicturesProduceGeometry) {
    UiWorld w({1280, 720});
    GameObject& canvas = w.canvas();
    GameObject& label = w.widget("Label", canvas, {0.5f, 0.5f}, {0, 0}, {600, 100});
    Text* text = label.addComponent<Text>();
    text->color = {0.2f, 0.9f, 0.9f, 1};
    text->text = "I";
    w.step();
    glm::vec2 lo, hi;
    ASSERT_TRUE(extentOf(*backgroundList(w.ui->lastDrawData()), colourOf(text->color), lo, hi));
    const float shortWidth = hi.x - lo.x;
    text->text = "IIIIIIII";
    w.step();
    ASSERT_TRUE(extentOf(*backgroundList(w.ui->lastDrawData()), colourOf(text->color), lo, hi));
    // Eight letters should be nearly eight times as wide as one; asking for more than four times
    // leaves room for the spacing and edges of the glyphs.
    EXPECT_GT(hi.x - lo.x, shortWidth * 4);

    GameObject& icon = w.widget("Icon", canvas, {0, 0}, {0, 0}, {64, 64});
    Image* image = icon.addComponent<Image>();
    image->sprite = "icon_coin";
    image->color = {1, 1, 1, 0.99f};
    w.step();
    const ImDrawList* list = backgroundList(w.ui->lastDrawData());
    // No renderer is attached here, so the draw command carries the sprite's registry id in place
    // of a GPU texture name.
    bool textured = false;
    for (const ImDrawCmd& cmd : list->CmdBuffer)
        if (cmd.TextureId == reinterpret_cast<void*>(static_cast<std::intptr_t>(w.ui->sprites().find("icon_coin")->id)))
            textured = true;
    EXPECT_TRUE(textured) << "a picture is drawn with its own texture";
}

TEST(UiFrame, APictureOfOnlyClearPixelsIsNotSentLitOrNot) {
    UiWorld w({1920, 1080});
    std::vector<std::uint8_t> faint(16 * 16 * 4, 0);
    // Byte 163 is the alpha of texel 40 (row 2, column 8), set to 1 of 255: the least that still
    // counts as visible.
    faint[4 * 40 + 3] = 1; // one texel barely there
    w.ui->sprites().add("clear", 16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 0));
    w.ui->sprites().add("faint", 16, 16, faint);
    struct Case {
        const char* sprite;
        bool button; // a hovered button draws its graphic twice (lit)
        bool sent;
    };
    const Case cases[] = {{"clear", false, false}, {"clear", true, false}, {"faint", false, true}, {"faint", true, true}};
    GameObject& canvas = w.canvas();
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sprite) + (c.button ? " on a hovered button" : ""));
        const glm::vec4 colour{0.1f * static_cast<float>(++i), 0.5f, 0.5f, 1};
        Image* image = nullptr;
        if (c.button) {
            // The button is centred on the screen, so the mouse at (960, 540) is over it.
            Button& b = w.button("B" + std::to_string(i), canvas, {0, 0}, {200, 200});
            image = b.getComponent<Image>();
            w.moveTo({960, 540});
        } else {
            image = w.widget("I" + std::to_string(i), canvas, {0.5f, 0.5f}, {0, 0}, {200, 200}).addComponent<Image>();
        }
        image->sprite = c.sprite;
        image->color = colour;
        w.step();
        if (c.button) {
            EXPECT_EQ(image->getComponent<Button>()->state(), ButtonState::Highlighted);
        }
        // The case's image is the one thing shown (the ones before are hidden).
        const ImDrawList* list = backgroundList(w.ui->lastDrawData()); // none when nothing at all is drawn
        EXPECT_EQ(list && list->VtxBuffer.Size > 0, c.sent);
        // Hidden before the next case, since the check counts all vertices in the list, whatever
        // their colour.
        image->gameObject().setActive(false);
    }
}

TEST(UiFrame, OnGuiHooksRunInThePassAndUseTheSameInput) {
    UiWorld w({1280, 720});
    Panel* panel = w.world.createObject("Panel").addComponent<Panel>();
    w.step();
    EXPECT_EQ(panel->guiCalls, 1);
    EXPECT_FALSE(panel->inPassDuringUpdate);
    ImDrawData* data = w.ui->lastDrawData();
    ASSERT_NE(data, nullptr);
    glm::vec2 lo, hi;
    bool found = false;
    // The GUI's label need not be in the background list, so every list is searched, stopping at
    // the first match to keep its extent.
    for (int i = 0; i < data->CmdListsCount && !found; ++i) found = extentOf(*data->CmdLists[i], colourOf({1, 0, 0, 1}), lo, hi);
    ASSERT_TRUE(found) << "the red frame-rate label";
    EXPECT_GE(lo.y, 680.0f);
    EXPECT_LT(lo.x, 30.0f);

    // Drag the slider (the column's first item, from the window's corner) with the mouse.
    w.moveTo({10 + 190, 10 + 10});
    // One step with the button still up lets the GUI see the mouse over the slider before the
    // press, which is then held for two steps and released.
    w.step();
    w.mouse(true);
    w.step(2);
    w.mouse(false);
    w.step();
    EXPECT_GT(panel->slider, 0.8f);
    EXPECT_LE(panel->slider, 1.0f);
    EXPECT_FALSE(panel->toggled);
}

class GuiCounter : public Component {
public:
    int calls = 0;
    void onGUI() override { ++calls; }
};

// Counts what the GUI pass hands to the GPU.
class CountingRenderer : public UiRenderer {
public:
    // The renderer is handed over to the UI, so the count stays in the test and is reached by
    // reference; it must outlive the last render.
    explicit CountingRenderer(int& renders) : renders_(renders) {}
    bool init() override { return true; }
    void shutdown() override {}
    void newFrame() override {}
    UiTexture texture(const Sprite&, bool) override { return {}; }
    void render(ImDrawData*) override { ++renders_; }

private:
    int& renders_;
};

TEST(UiFrame, AFrameTheScreenDoesNotDrawRunsTheHooksButDrawsNothing) {
    UiWorld w({1280, 720});
    int renders = 0;
    ASSERT_TRUE(w.ui->attachRenderer(std::make_unique<CountingRenderer>(renders)));
    Screen& screen = w.world.provide(std::make_shared<Screen>());
    GuiCounter* hooks = w.world.createObject("Hooks").addComponent<GuiCounter>();
    w.step();
    EXPECT_EQ(renders, 1);
    screen.setDrawing(false); // the window was minimised
    // Three undrawn frames add three hook calls to the first one, making 4, while the render count
    // stays at 1.
    w.step(3);
    EXPECT_EQ(renders, 1) << "nothing reaches the GPU";
    EXPECT_EQ(hooks->calls, 4) << "the components' GUI hooks still run, outside a pass";
    screen.setDrawing(true);
    w.step();
    EXPECT_EQ(renders, 2);
}

TEST(UiFrame, TheImmediateGuiKeepsPressesFromTheWidgetsUnderIt) {
    UiWorld w({1920, 1080}); // one layout unit per pixel
    GameObject& canvas = w.canvas();
    // A button under the top-left corner, where the GUI column starts.
    GameObject& o = w.widget("Under", canvas, {0, 0}, {0, 0}, {600, 200});
    // With the pivot in its top-left corner the button covers (0, 0) to (600, 200). Pivoted at its
    // centre it would end at (300, 100), and the click at (500, 180) would miss it.
    o.getComponent<RectTransform>()->pivot = {0, 0};
    o.addComponent<Image>();
    Button* under = o.addComponent<Button>();
    int presses = 0;
    under->addListener([&] { ++presses; });
    w.world.createObject("Panel").addComponent<Panel>();
    w.step();
    w.clickAt({10 + 100, 10 + 10}); // on the slider
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(w.ui->pointerOnImmediateGui({10 + 100, 10 + 10}));
    EXPECT_FALSE(w.ui->pointerOnImmediateGui({500, 180}));
    w.clickAt({500, 180}); // on the button, away from the GUI's controls
    EXPECT_EQ(presses, 1);
}

} // namespace
} // namespace engine
