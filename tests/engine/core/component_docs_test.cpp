// The generated component list: a type's layer, fields and methods as its
// describe() declares them, spliced below the document's hand-written part.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/component_docs.h"
#include "engine/core/component_type.h"

namespace engine {
// A type in the engine's namespace, as the engine's own are.
class DocLamp : public Component {
public:
    float glow = 1;
    std::vector<Ref<GameObject>> targets;
    void Flicker(int) {}
    static void describe(TypeBuilder<DocLamp>& t) {
        t.field("glow", &DocLamp::glow).field("targets", &DocLamp::targets).method("Flicker", &DocLamp::Flicker);
    }
};
} // namespace engine

namespace game {
class DocDuck : public engine::Component {};
} // namespace game

namespace {

TEST(ComponentDocsTest, EachTypeShowsItsLayerFieldsAndMethods) {
    engine::ComponentRegistry registry;
    registry.add<engine::DocLamp>("Lamp");
    registry.add<game::DocDuck>("Duck");
    EXPECT_EQ(engine::describeComponentTypes(registry),
              "\n### `Lamp` (engine)\n\n"
              "| field | value |\n|---|---|\n"
              "| `glow` | number |\n"
              "| `targets` | list of object reference |\n"
              "\nMethods: `Flicker(whole number)`\n"
              "\n### `Duck` (game)\n\nNo fields.\n");
}

TEST(ComponentDocsTest, TheHandWrittenPartStaysAndTheListIsReplaced) {
    engine::ComponentRegistry registry;
    registry.add<game::DocDuck>("Duck");
    const std::string marker(engine::kGeneratedMarker);
    const std::string expected = "# Scenes\nprose\n" + marker + "\n\n### `Duck` (game)\n\nNo fields.\n";
    EXPECT_EQ(engine::withGeneratedTypes("# Scenes\nprose\n" + marker + "\n\n### `Old` (game)\n", registry), expected);
    EXPECT_EQ(engine::withGeneratedTypes("# Scenes\nprose", registry), expected) << "the marker is added when missing";
    EXPECT_EQ(engine::withGeneratedTypes(expected, registry), expected) << "a second run changes nothing";
}

} // namespace
