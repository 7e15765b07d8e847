// The order the interface's items are sent in: runs of one texture, items
// joining an earlier run only past items they do not overlap.
#include <gtest/gtest.h>

#include "engine/ui/draw_batches.h"

namespace engine {
namespace {

// Only the addresses matter: three separate objects give three different texture pointers. Pass
// these names to tex(), not a literal, whose temporary would be gone after the call.
const int kPictures = 1, kFont = 2, kOwn = 3; // stand-ins for textures
const void* tex(const int& t) { return &t; }

DrawItem at(const int& texture, float x, float y, float w = 10, float h = 10) {
    return DrawItem{tex(texture), UiRect{{x, y}, {x + w, y + h}}};
}

TEST(DrawBatches, ItemsJoinEarlierRunsOfTheirTextureOnlyPastWhatTheyDoNotOverlap) {
    struct Case {
        const char* name;
        std::vector<DrawItem> items;
        std::vector<int> order;
    };
    // `order` lists indices into `items` in sending order. In the "latest run" case, picture 2
    // overlaps text 1 and so opens a second picture run; text 3 clears that picture and joins text
    // 1; picture 4 joins picture 2, giving 0, 1, 3, 2, 4. In the last case, text 3 clears picture
    // 1 but overlaps picture 2 of the same run, so it cannot pass either.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"rows apart: pictures first, then texts",
         {at(kPictures, 0, 0), at(kFont, 2, 2, 4, 4), at(kPictures, 0, 20), at(kFont, 2, 22, 4, 4)},
         {0, 2, 1, 3}},
        {"a picture over a text keeps its place",
         {at(kPictures, 0, 0), at(kFont, 2, 2), at(kPictures, 5, 5)},
         {0, 1, 2}},
        {"edges that touch share no pixel",
         {at(kPictures, 0, 0), at(kFont, 10, 0), at(kPictures, 20, 0)},
         {0, 2, 1}},
        {"it joins the latest run of its texture, not the first",
         {at(kPictures, 0, 0), at(kFont, 50, 0), at(kPictures, 50, 5), at(kFont, 100, 0), at(kPictures, 200, 0)},
         {0, 1, 3, 2, 4}},
        {"a texture of its own is passed where it is not overlapped",
         {at(kPictures, 0, 0), at(kOwn, 50, 0), at(kPictures, 100, 0), at(kPictures, 52, 2)},
         {0, 2, 1, 3}},
        {"overlap with any item of a run stops it there",
         {at(kFont, 0, 0), at(kPictures, 100, 0), at(kPictures, 0, 100), at(kFont, 5, 95)},
         {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(batchedOrder(c.items), c.order);
    }
}

} // namespace
} // namespace engine
