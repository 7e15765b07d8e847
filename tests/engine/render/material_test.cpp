/*
 * Tests materials, the shaders they draw with, and the refusals of the GPU resource types, all
 * against a real GL context. Each test runs through the shared fixture, so shaders found through
 * the renderer belong to one program-wide instance and a setting made on one can outlive the test
 * that made it. Values go in and out by property name, and a failure shows as false, null or an
 * empty result together with a log line. Tests that expect such a line start a LogCapture before
 * the call that logs it.
 */
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/model.h"
#include "engine/render/primitives.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader_library.h"
#include "engine/render/texture.h"
#include "tests/engine/render/gl_fixture.h"

namespace engine::render {
namespace {

using MaterialTest = testing::GlTest;

TEST_F(MaterialTest, PropertiesAreSetAndReadByName) {
    auto water = Material::create(renderer().shaders().find("water"), "lake");
    ASSERT_TRUE(water);
    EXPECT_EQ(water->getFloat("_Alpha"), 1.0f); // declared default
    EXPECT_TRUE(water->setFloat("_Alpha", 0.4f));
    EXPECT_EQ(water->getFloat("_Alpha"), 0.4f);
    EXPECT_TRUE(water->setColor("_Color", {0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(water->getColor("_Color"), glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    // The fourth column gets 1, 2, 3, 1 on top of a diagonal of 2, so the matrix is not symmetric
    // and a transposed copy would not compare equal.
    glm::mat4 m(2.0f);
    m[3] = glm::vec4(1, 2, 3, 1);
    EXPECT_TRUE(water->setMatrix("_ProjMatrix", m));
    EXPECT_EQ(water->getMatrix("_ProjMatrix"), m);
    // A declared texture property that was never set reads as a null pointer.
    EXPECT_EQ(water->getTexture("_ReflectionTex"), std::shared_ptr<const Texture>());
    auto tex = Texture::create(Image::filled(2, 2, {1, 2, 3, 4}), "t");
    ASSERT_TRUE(tex);
    EXPECT_TRUE(water->setTexture("_ReflectionTex", tex));
    EXPECT_EQ(water->getTexture("_ReflectionTex"), std::shared_ptr<const Texture>(tex));
}

TEST_F(MaterialTest, AWrongNameOrTypeIsRefusedWithAClearLine) {
    auto duck = Material::create(renderer().shaders().find("lit"), "duck");
    ASSERT_TRUE(duck);
    LogCapture log;
    // Counting the line, not just looking for it, also checks that one refused call logs once.
    EXPECT_FALSE(duck->setFloat("_Colour", 1.0f));
    EXPECT_EQ(log.count("material 'duck': cannot set '_Colour': shader 'lit' has no such property "
                        "(it has _Color, _MainTex, _TexScale, _Sway, _Wrap)"),
              1u);
    // A getter for an unknown name gives an empty result, so a caller can tell it from a property
    // that holds a default.
    EXPECT_FALSE(duck->getColor("_Tint").has_value());
    EXPECT_TRUE(log.contains("material 'duck': cannot get '_Tint'"));
    EXPECT_FALSE(duck->setFloat("_Color", 1.0f));
    EXPECT_TRUE(log.contains("material 'duck': cannot set '_Color' as a float: it is a colour"));
    // The type is checked even when the texture is null: clearing a float property is refused too.
    EXPECT_FALSE(duck->setTexture("_Sway", nullptr));
    EXPECT_TRUE(log.contains("cannot set '_Sway' as a texture: it is a float"));
    // Refused calls change nothing.
    EXPECT_EQ(duck->getColor("_Color"), glm::vec4(1.0f));
    EXPECT_EQ(duck->getFloat("_Sway"), 0.0f);
}

TEST_F(MaterialTest, ClonesKeepTheirOwnValues) {
    auto a = Material::create(renderer().shaders().find("lit"), "a");
    ASSERT_TRUE(a);
    a->setFloat("_Sway", 0.2f);
    auto b = a->clone("b");
    b->setFloat("_Sway", 0.7f);
    // Read after the clone was written: if the two shared their values, this would be 0.7.
    EXPECT_EQ(a->getFloat("_Sway"), 0.2f);
    EXPECT_EQ(b->getFloat("_Sway"), 0.7f);
    EXPECT_EQ(b->name(), "b");
}

// The level of detail picks what the water shows (sky colours or the
// reflection, opaque or blended); the quality level picks, for the opaque
// ones, the plain look below level 2 or the full one.
TEST_F(MaterialTest, TheLevelOfDetailAndTheQualityPickTheWaterVariant) {
    std::shared_ptr<Shader> water = renderer().shaders().find("water");
    ASSERT_TRUE(water);
    auto m = Material::create(water, "lake");
    struct Case {
        int maximumLod;
        int quality;
        int activeLod;
        int activeQuality;
        bool transparent;
    };
    // The blended ones have the full look only, at every level.
    const Case cases[] = {{100, 3, 100, 2, false}, {150, 3, 150, 0, true},   {199, 3, 150, 0, true},
                          {200, 3, 200, 2, false}, {250, 3, 250, 0, true},   {10000, 3, 250, 0, true},
                          {50, 3, 100, 2, false},  {200, 0, 200, 0, false},  {200, 1, 200, 0, false},
                          {200, 2, 200, 2, false}, {250, 1, 250, 0, true},   {50, 0, 100, 0, false},
                          {100, 5, 100, 2, false}, {100, 1, 100, 0, false}};
    // The variant taken has the highest lod not above the maximum: 199 gives 150, 10000 gives 250.
    // A maximum below them all, such as 50, falls back to the lowest, 100. Among variants of that
    // lod, the highest quality not above the current level wins, so at lod 200 quality 1 gives the
    // variant marked 0 and quality 2 the one marked 2.
    for (const Case& c : cases) {
        water->setMaximumLod(c.maximumLod);
        renderer().setQuality(c.quality);
        const size_t v = water->activeVariant();
        EXPECT_EQ(water->variantLod(v), c.activeLod) << c.maximumLod << " at quality " << c.quality;
        EXPECT_EQ(water->variantQuality(v), c.activeQuality) << c.maximumLod << " at quality " << c.quality;
        // The material was made once, before the loop, so its transparency must follow the
        // shader's active variant and not a value stored at creation.
        EXPECT_EQ(m->transparent(), c.transparent) << c.maximumLod << " at quality " << c.quality;
    }
    // SetUp puts the quality back to 3 before each test but leaves the lod limit alone, so it is
    // set here for the tests that use this shader later.
    water->setMaximumLod(100);
}

TEST_F(MaterialTest, ShaderMistakesAreCaughtWhenTheShaderIsMade) {
    LogCapture log;
    // No variants are listed, yet the messages name lod 100: a source without any still builds
    // one, at that lod.
    ShaderSource broken{"broken", "void main() { gl_Position = vec4(0.0); }",
                        "void main() { o_colour = vec4(oops); }", {}, {}};
    EXPECT_EQ(Shader::create(broken), nullptr);
    EXPECT_TRUE(log.contains("shader 'broken' (lod 100): fragment stage does not compile:"));

    // This one compiles; the refusal comes from comparing the declared type with the vec4 the
    // program really has.
    ShaderSource mistyped{"mistyped", "void main() { gl_Position = vec4(0.0); }",
                          "uniform vec4 _Tint; void main() { o_colour = _Tint; }",
                          {{"_Tint", PropertyType::Float}}, {}};
    EXPECT_EQ(Shader::create(mistyped), nullptr);
    EXPECT_TRUE(log.contains("shader 'mistyped' (lod 100): property '_Tint' is declared as float"));

    ShaderSource undeclared{"undeclared", "void main() { gl_Position = vec4(0.0); }",
                            "uniform vec4 _Tint; void main() { o_colour = _Tint; }", {}, {}};
    // A uniform nobody declared is only reported. The shader is still made, unlike in the two
    // cases above.
    EXPECT_NE(Shader::create(undeclared), nullptr);
    EXPECT_TRUE(log.contains("shader 'undeclared' (lod 100): uniform '_Tint' is not a declared property"));

    EXPECT_EQ(renderer().shaders().find("toon"), nullptr);
    EXPECT_TRUE(log.contains("shaders: no shader named 'toon' (known: lit, sky, unlit, water)"));
    EXPECT_EQ(Material::create(nullptr, "orphan"), nullptr);
    EXPECT_TRUE(log.contains("material 'orphan': refused a missing shader"));
}

// Built a variant at a time (a loading screen makes one a frame), a shader is
// the one create() makes: the same variants in the same order, complete only
// after the last, and a variant that does not compile fails its own call.
TEST_F(MaterialTest, AShaderBuiltAVariantAtATimeIsTheOneMadeAtOnce) {
    // The variants are listed out of order on purpose. They are built by rising lod, then rising
    // quality: 100 at quality 0, 100 at quality 2, 150, 200.
    const ShaderSource source{"steps", "void main() { gl_Position = vec4(0.0); }",
                              "uniform vec4 _Tint; void main() { o_colour = _Tint; }",
                              {{"_Tint", PropertyType::Color}},
                              {{200, "", false, 0}, {100, "", false, 2}, {100, "", false, 0}, {150, "", true, 0}}};
    const std::shared_ptr<Shader> whole = Shader::create(source);
    const std::shared_ptr<Shader> stepped = Shader::begin(source);
    ASSERT_TRUE(whole && stepped);
    for (size_t built = 0; built < source.variants.size(); ++built) {
        EXPECT_FALSE(stepped->complete()) << built << " of 4 built";
        ASSERT_TRUE(stepped->buildNextVariant());
        EXPECT_EQ(stepped->variantCount(), built + 1);
    }
    EXPECT_TRUE(stepped->complete());
    for (size_t v = 0; v < whole->variantCount(); ++v) {
        EXPECT_EQ(stepped->variantLod(v), whole->variantLod(v)) << v;
        EXPECT_EQ(stepped->variantQuality(v), whole->variantQuality(v)) << v;
        EXPECT_EQ(stepped->variantBlends(v), whole->variantBlends(v)) << v;
    }
    auto tinted = Material::create(stepped, "tinted");
    ASSERT_TRUE(tinted);
    EXPECT_TRUE(tinted->setColor("_Tint", {1, 0, 0, 1}));

    LogCapture log;
    ShaderSource second = source;
    // Index 1 is lod 100 at quality 2, which is also second in building order, so the first call
    // below succeeds and the second meets the #error.
    second.variants[1].defines = "#error the second one is broken\n";
    const std::shared_ptr<Shader> failing = Shader::begin(second);
    EXPECT_TRUE(failing->buildNextVariant()); // lod 100, the first in drawing order
    EXPECT_FALSE(failing->buildNextVariant());
    EXPECT_TRUE(log.contains("shader 'steps' (lod 100, quality 2 up)"));
    EXPECT_FALSE(failing->complete());
}

// The built-ins a step a call: a shader is there only once all its variants
// are, and the calls are as many as the steps.
TEST_F(MaterialTest, TheBuiltInsComeAProgramACallEachShaderWhole) {
    // A fresh library, since the renderer's own already has its shaders. It still needs the
    // fixture's GL context to compile.
    ShaderLibrary library;
    size_t calls = 0;
    // Proves the loop really saw a moment with the sky present and water not yet there; without it
    // the completeness check could pass without testing anything.
    bool waterSeenPart = false;
    LogCapture log; // find() of a shader not yet there says so
    while (!library.builtinsReady()) {
        ASSERT_TRUE(library.buildNextBuiltin());
        ++calls;
        if (const auto water = library.find("water")) {
            EXPECT_TRUE(water->complete()) << "water found with some of its variants";
        } else if (library.find("sky")) {
            waterSeenPart = true; // water is being built now (it follows the sky)
        }
        // Also bounds the loop: a library that never becomes ready fails here instead of running
        // forever.
        ASSERT_LE(calls, ShaderLibrary::builtinBuildSteps());
    }
    EXPECT_EQ(calls, ShaderLibrary::builtinBuildSteps());
    EXPECT_TRUE(waterSeenPart);
    for (const char* name : {"lit", "sky", "water", "unlit"}) EXPECT_NE(library.find(name), nullptr) << name;
    EXPECT_NE(library.shadowCaster(), nullptr);
}

TEST_F(MaterialTest, GpuResourcesRefuseBadInputClearly) {
    LogCapture log;
    MeshData bad = makeBox({1, 1, 1});
    // Three indices are added, so the list still makes whole triangles and only the range of 999
    // is wrong.
    bad.indices.push_back(999);
    bad.indices.push_back(0);
    bad.indices.push_back(1);
    EXPECT_EQ(Mesh::create(bad, "bent"), nullptr);
    EXPECT_TRUE(log.contains("mesh 'bent': refused indices past the vertex list"));
    EXPECT_EQ(Mesh::create(MeshData{}, "nothing"), nullptr);
    EXPECT_TRUE(log.contains("mesh 'nothing': refused empty data"));
    EXPECT_EQ(RenderTexture::create(0, 64, "flat"), nullptr);
    EXPECT_TRUE(log.contains("render texture 'flat': refused size 0x64"));
    EXPECT_EQ(Texture::load("/no/such/texture.png"), nullptr);
    EXPECT_TRUE(log.contains("image: cannot load '/no/such/texture.png'"));

    ModelData data;
    data.name = "duck";
    // The batch asks for "feathers" while the table passed below is empty, hence "known: none" in
    // the message.
    data.batches.push_back({"feathers", makeSphere(1, 6, 4)});
    EXPECT_EQ(Model::create(data, MaterialTable{}), nullptr);
    EXPECT_TRUE(log.contains("model 'duck': no material named 'feathers' (known: none)"));
}

TEST_F(MaterialTest, ModelsAddOneDrawItemPerMaterial) {
    ModelData data;
    data.name = "post";
    data.batches.push_back({"lit", makeBox({1, 1, 1})});
    data.batches.push_back({"glow", makeSphere(1, 6, 4)});
    auto lit = Material::create(renderer().shaders().find("lit"), "lit");
    auto glow = Material::create(renderer().shaders().find("unlit"), "glow");
    auto model = Model::create(data, {{"lit", lit}, {"glow", glow}});
    ASSERT_TRUE(model);
    // The box has 12 triangles. The sphere of 6 segments and 4 rings has 36, as its two pole rings
    // have one triangle a segment and the two between have two: 48 in all.
    EXPECT_EQ(model->triangleCount(), 12u + 2u * 6u * 3u);
    std::vector<DrawItem> items;
    model->addDrawItems(items, glm::mat4(2.0f), 7, false);
    ASSERT_EQ(items.size(), 2u);
    // Items come in batch order and hold plain pointers, so the materials must outlive the list.
    EXPECT_EQ(items[0].material, lit.get());
    EXPECT_EQ(items[1].material, glow.get());
    EXPECT_EQ(items[1].layer, 7);
    EXPECT_FALSE(items[1].castShadows);
    EXPECT_EQ(items[1].model, glm::mat4(2.0f));
}

} // namespace
} // namespace engine::render
