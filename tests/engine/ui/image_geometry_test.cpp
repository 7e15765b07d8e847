// The quads an image draws: filled bars at 0, half and full, from each side;
// nine-slice pictures keep their corners; pictures can keep their proportions.
#include <gtest/gtest.h>

#include "engine/ui/image_geometry.h"

namespace engine {
namespace {

const UiRect kRect{{100, 200}, {500, 300}}; // 400 x 100

std::vector<UiQuad> quadsOf(const Image& image, const SpriteShape* sprite = nullptr, float unitScale = 1) {
    std::vector<UiQuad> out;
    imageQuads(image, kRect, sprite, unitScale, out);
    return out;
}

TEST(ImageGeometry, AFilledImageDrawsOnlyItsFillAmount) {
    struct Case {
        FillMethod method;
        int origin;
        float fill;
        UiRect rect;
        glm::vec2 uv0, uv1;
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.5f, {{100, 200}, {300, 300}}, {0, 0}, {0.5f, 1}},
        {FillMethod::Horizontal, 0, 1.0f, kRect, {0, 0}, {1, 1}},
        {FillMethod::Horizontal, 0, 0.25f, {{100, 200}, {200, 300}}, {0, 0}, {0.25f, 1}},
        {FillMethod::Horizontal, 1, 0.5f, {{300, 200}, {500, 300}}, {0.5f, 0}, {1, 1}},
        {FillMethod::Vertical, 0, 0.5f, {{100, 250}, {500, 300}}, {0, 0.5f}, {1, 1}},
        {FillMethod::Vertical, 1, 0.5f, {{100, 200}, {500, 250}}, {0, 0}, {1, 0.5f}},
        {FillMethod::Horizontal, 0, 7.0f, kRect, {0, 0}, {1, 1}}, // beyond 1 draws all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "method " << int(c.method) << " origin " << c.origin << " fill " << c.fill);
        Image image;
        image.type = ImageType::Filled;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillAmount = c.fill;
        const auto q = quadsOf(image);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].rect, c.rect);
        EXPECT_EQ(q[0].uv0, c.uv0);
        EXPECT_EQ(q[0].uv1, c.uv1);
    }
    Image empty;
    empty.type = ImageType::Filled;
    for (float f : {0.0f, -1.0f}) {
        empty.fillAmount = f;
        EXPECT_TRUE(quadsOf(empty).empty()) << "fill " << f << " draws nothing";
    }
    Image simple; // the fill amount means nothing to other kinds
    simple.fillAmount = 0;
    ASSERT_EQ(quadsOf(simple).size(), 1u);
    EXPECT_EQ(quadsOf(simple)[0].rect, kRect);
}

TEST(ImageGeometry, ASlicedPictureKeepsItsCornersAtAnySize) {
    Image image;
    image.type = ImageType::Sliced;
    const SpriteShape panel{{64, 64}, {16, 16, 16, 16}};
    auto q = quadsOf(image, &panel, 1.0f);
    ASSERT_EQ(q.size(), 9u);
    EXPECT_EQ(q[0].rect, (UiRect{{100, 200}, {116, 216}})) << "top-left corner unstretched";
    EXPECT_EQ(q[0].uv1, glm::vec2(0.25f, 0.25f));
    EXPECT_EQ(q[4].rect, (UiRect{{116, 216}, {484, 284}})) << "the middle stretches";
    EXPECT_EQ(q[8].rect, (UiRect{{484, 284}, {500, 300}}));

    // Borders scale with the canvas, and shrink together when the rect is too small for them.
    q = quadsOf(image, &panel, 2.0f);
    EXPECT_EQ(q[0].rect, (UiRect{{100, 200}, {132, 232}}));
    const SpriteShape thick{{128, 128}, {60, 60, 60, 60}}; // 120 units of border in a 100-unit-tall rect
    q = quadsOf(image, &thick, 1.0f);
    ASSERT_EQ(q.size(), 6u) << "the empty middle row is dropped";
    EXPECT_FLOAT_EQ(q[0].rect.max.y, 250.0f);
    // The corners shrink along both axes alike, so round corners stay round
    // (shrunk in height only, a wide button's corners became lenses).
    EXPECT_EQ(q[0].rect, (UiRect{{100, 200}, {150, 250}}));
    EXPECT_EQ(q[2].rect, (UiRect{{450, 200}, {500, 250}}));
    EXPECT_EQ(q[0].uv1, glm::vec2(60.0f / 128, 60.0f / 128)) << "the whole corner of the picture is drawn";

    // Without a border, or without a picture, sliced is one quad.
    const SpriteShape plain{{64, 64}, {0, 0, 0, 0}};
    EXPECT_EQ(quadsOf(image, &plain).size(), 1u);
    EXPECT_EQ(quadsOf(image).size(), 1u);
}

TEST(ImageGeometry, AFilledBarWithARoundedPictureIsSlicedInItsFilledPart) {
    // Stretching the whole picture over the filled part squeezed a rounded
    // bar's ends into a wedge; sliced, its ends keep their round corners.
    Image bar;
    bar.type = ImageType::Filled;
    bar.fillAmount = 0.5f;
    const SpriteShape pill{{128, 128}, {32, 32, 32, 32}};
    const auto q = quadsOf(bar, &pill);
    ASSERT_EQ(q.size(), 9u);
    EXPECT_EQ(q[0].rect, (UiRect{{100, 200}, {132, 232}})) << "an unsqueezed corner";
    EXPECT_EQ(q[0].uv1, glm::vec2(0.25f, 0.25f));
    EXPECT_EQ(q[8].rect, (UiRect{{268, 268}, {300, 300}})) << "the right end at the fill amount";
    EXPECT_EQ(q[8].uv1, glm::vec2(1.0f, 1.0f)) << "with the picture's own right end";
    bar.fillOrigin = 1;
    EXPECT_EQ(quadsOf(bar, &pill)[0].rect.min, glm::vec2(300, 200)) << "filled from the right";
    bar.fillAmount = 0;
    EXPECT_TRUE(quadsOf(bar, &pill).empty());
}

TEST(ImageGeometry, PreserveAspectFitsThePictureInTheMiddle) {
    Image image;
    image.preserveAspect = true;
    const SpriteShape square{{128, 128}, {}};
    auto q = quadsOf(image, &square);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].rect, (UiRect{{250, 200}, {350, 300}}));
    image.type = ImageType::Filled;
    image.fillAmount = 0.5f;
    q = quadsOf(image, &square);
    EXPECT_EQ(q[0].rect, (UiRect{{250, 200}, {300, 300}})) << "a fitted picture fills within its fitted rect";
    EXPECT_EQ(quadsOf(Image{}).size(), 1u);
}

TEST(ImageGeometry, ATiledPictureRepeatsAtItsSize) {
    Image image;
    image.type = ImageType::Tiled;
    const SpriteShape tile{{50, 25}, {}};
    const auto q = quadsOf(image, &tile, 2.0f);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].uv1, glm::vec2(4, 2));
}

} // namespace
} // namespace engine
