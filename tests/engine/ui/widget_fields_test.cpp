// Widgets as scene data: every editor field reads from a scene file, enum
// fields by name or number, and a bad value is refused naming the choices.
#include <gtest/gtest.h>

#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_parser.h"
#include "ui_test_world.h"

namespace engine {
namespace {

using testing::UiWorld;

// The values are chosen to exercise the different ways a field can be written: enums by exact
// name, in lower case ("middlecenter") and by number (the Image type 1), colours with and without
// an alpha pair, and a component reference given as an object's name ("Bar").
const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {
     "scaleMode": "ConstantPixelSize", "scaleFactor": 1.5, "referenceResolution": [1280, 720],
     "matchWidthOrHeight": 1, "sortOrder": 3}}]},
  {"name": "Bar", "parent": "Canvas", "components": [
     {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                          "anchoredPosition": [0, -10], "size": [-40, 30]}},
     {"type": "Image", "fields": {"sprite": "panel", "color": "#E8C170", "type": "Filled", "fillAmount": 0.25,
                                  "fillMethod": "Vertical", "fillOrigin": 1, "preserveAspect": true,
                                  "raycastTarget": false}}]},
  {"name": "Label", "parent": "Bar", "components": [
     {"type": "Text", "fields": {"text": "LOADING", "fontSize": 40, "fontStyle": "Bold", "color": "#FFFFFF",
                                 "alignment": "middlecenter", "wrap": false, "lineSpacing": 1.2,
                                 "shadowColor": "#00000080", "shadowOffset": [3, 3], "raycastTarget": true}}]},
  {"name": "Go", "parent": "Canvas", "components": [
     {"type": "Image", "fields": {"type": 1}},
     {"type": "Button", "fields": {"interactable": false, "targetGraphic": "Bar",
        "normalColor": "#FFFFFF", "highlightedColor": "#EEEEEE", "pressedColor": "#CCCCCC",
        "disabledColor": "#88888880", "onClick": []}}]}
]})";

// Parses against the component types registered in the world. The last argument looks up object
// templates; this one always fails with a message, as the scenes here use none.
SceneParseResult parse(const World& world, const std::string& text) {
    return parseScene(text, "test.json", world.types(), [](const std::string&, std::string& e) {
        e = "no templates here";
        return std::shared_ptr<const ObjectTemplate>();
    });
}

TEST(WidgetFields, EveryFieldReadsFromASceneFile) {
    UiWorld w;
    SceneParseResult parsed = parse(w.world, kScene);
    // The scene is dereferenced just below, so a failed parse has to end the test here, showing
    // the parser's message.
    ASSERT_TRUE(parsed.scene) << parsed.error;
    Scene& scene = w.world.createScene("Test");
    SceneBuilder builder(w.world, *parsed.scene, scene, {});
    builder.buildAll();
    ASSERT_FALSE(builder.failed()) << builder.error();
    w.world.activateScene(scene);

    const Canvas* canvas = w.world.find("Canvas")->getComponent<Canvas>();
    EXPECT_EQ(canvas->scaleMode, CanvasScaleMode::ConstantPixelSize);
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 1.5f);
    EXPECT_EQ(canvas->referenceResolution, glm::vec2(1280, 720));
    EXPECT_EQ(canvas->sortOrder, 3);

    GameObject* bar = w.world.find("Canvas/Bar");
    const RectTransform* rt = bar->getComponent<RectTransform>();
    EXPECT_EQ(rt->anchorMin, glm::vec2(0, 1));
    EXPECT_EQ(rt->size, glm::vec2(-40, 30));
    const Image* image = bar->getComponent<Image>();
    EXPECT_EQ(image->type, ImageType::Filled);
    EXPECT_EQ(image->fillMethod, FillMethod::Vertical);
    EXPECT_EQ(image->fillOrigin, 1);
    EXPECT_TRUE(image->preserveAspect);
    EXPECT_FALSE(image->raycastTarget);
    // The first pair of "#E8C170" is red: 0xE8 is 232, and 232 / 255 is about 0.91.
    EXPECT_NEAR(image->color.r, 0xE8 / 255.0f, 1e-3f);

    const Text* text = w.world.find("Canvas/Bar/Label")->getComponent<Text>();
    EXPECT_EQ(text->text, "LOADING");
    EXPECT_EQ(text->fontStyle, FontStyle::Bold);
    EXPECT_EQ(text->alignment, TextAlignment::MiddleCenter) << "enum names are read case-insensitively";
    EXPECT_FALSE(text->wrap);
    // The fourth pair of "#00000080" is alpha: 0x80 is 128, about half opaque.
    EXPECT_NEAR(text->shadowColor.a, 128 / 255.0f, 1e-3f);

    const Button* go = w.world.find("Canvas/Go")->getComponent<Button>();
    EXPECT_FALSE(go->interactable);
    // The scene names only the object "Bar". The reference resolves to the Image component on it,
    // the same instance that was fetched above.
    EXPECT_EQ(go->targetGraphic.get(), image);
    EXPECT_EQ(go->graphic(), image) << "the target graphic wins over the button's own image";
    EXPECT_EQ(w.world.find("Canvas/Go")->getComponent<Image>()->type, ImageType::Sliced) << "enums also by number";

    // ConstantPixelSize at 1.5: the bar spans the 1920-wide screen less 1.5 * 40 pixels.
    const UiRect r = w.rectOf(*bar);
    // The anchors span the full width, so the size of -40 is an amount taken off it: 1920 - 40 *
    // 1.5 = 1860.
    EXPECT_FLOAT_EQ(r.size().x, 1920 - 60);
    // Anchor and pivot are both at y 1, the bottom edge, and y grows downwards. The offset of -10
    // units therefore lifts the bar's lower edge by 10 * 1.5 = 15 pixels, to 1065.
    EXPECT_FLOAT_EQ(r.max.y, 1080 - 15);
}

TEST(WidgetFields, ABadEnumValueIsRefusedNamingTheChoices) {
    UiWorld w;
    // Each pair is a component's JSON and a part of the error it must cause. The cases are an
    // unknown name, a number just past the last value (nine alignments, 0 to 8), an unknown name
    // for another enum, and a JSON value that is neither a number nor a string.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": "Text", "fields": {"alignment": "Centre"}})", "unknown value \"Centre\" (one of UpperLeft"},
        {R"({"type": "Text", "fields": {"alignment": 9}})", "out of range (0 to 8"},
        {R"({"type": "Image", "fields": {"type": "Stretched"}})", "one of Simple, Sliced, Tiled, Filled"},
        {R"({"type": "Canvas", "fields": {"scaleMode": true}})", "expected a number or one of ConstantPixelSize"},
    };
    for (const auto& [component, message] : cases) {
        SCOPED_TRACE(component);
        // The component is wrapped in the smallest scene that can hold it, so the bad value is the
        // one thing left to refuse.
        const std::string scene = std::string(R"({"objects": [{"name": "A", "components": [)") + component + "]}]}";
        const SceneParseResult parsed = parse(w.world, scene);
        EXPECT_FALSE(parsed.scene);
        // Only a part of the message is looked for, so the parser may put other details around it.
        EXPECT_NE(parsed.error.find(message), std::string::npos) << parsed.error;
    }
}

} // namespace
} // namespace engine
