// The class-wide Instance convention: which component wins under each rule,
// and that the instance reads as empty once its component is destroyed.
#include <gtest/gtest.h>

#include "engine/core/class_instance.h"
#include "engine/core/world.h"

namespace {

using engine::ClassInstance;
using engine::World;

struct Manager : engine::Component {};

// Each Manager gets an object of its own, so destroying one object leaves the other Manager alive.
Manager& add(World& w, const char* name) { return *w.createObject(name).addComponent<Manager>(); }

TEST(ClassInstance, ClaimFirstKeepsTheLiveOneAndFreesItsPlaceWhenItGoes) {
    World w;
    ClassInstance<Manager> instance;
    Manager& first = add(w, "First");
    Manager& second = add(w, "Second");
    EXPECT_TRUE(instance.claimFirst(first));
    EXPECT_TRUE(instance.claimFirst(first)) << "claiming again is not a duplicate";
    EXPECT_FALSE(instance.claimFirst(second));
    EXPECT_EQ(instance.get(), &first);

    w.destroy(first.gameObject());
    w.step(1.0f / 60.0f);
    EXPECT_EQ(instance.get(), nullptr) << "a destroyed instance must not dangle";
    // The refusal of second above is not remembered: once first is gone, the same component may
    // claim the place.
    EXPECT_TRUE(instance.claimFirst(second)) << "the next one created after the first is gone wins";
    EXPECT_EQ(instance.get(), &second);
}

TEST(ClassInstance, ClaimLastTakesOverAndTheReplacedOneIsNotFoundAgain) {
    World w;
    ClassInstance<Manager> instance;
    Manager& older = add(w, "Older");
    Manager& newer = add(w, "Newer");
    instance.claimLast(older);
    instance.claimLast(newer);
    EXPECT_EQ(instance.get(), &newer);
    w.destroy(newer.gameObject());
    w.step(1.0f / 60.0f);
    // Older is still alive at this point, so null here shows that being replaced really drops it.
    EXPECT_EQ(instance.get(), nullptr) << "claimLast never falls back to an older one";
    instance = nullptr;
    EXPECT_FALSE(instance);
}

TEST(ClassInstance, FindInCachesTheFirstActiveOneAndSearchesAgainWhenItIsGone) {
    World w;
    ClassInstance<Manager> instance;
    EXPECT_EQ(instance.findIn(w), nullptr);
    Manager& hidden = add(w, "Hidden");
    // Hidden is created first, so it would be the natural match if inactive objects were not
    // skipped.
    hidden.gameObject().setActive(false);
    EXPECT_EQ(instance.findIn(w), nullptr) << "an inactive one is not found";
    Manager& shown = add(w, "Shown");
    EXPECT_EQ(instance.findIn(w), &shown);
    hidden.gameObject().setActive(true);
    // Both are active now. Getting Shown again shows that the cached result is used before any new
    // search.
    EXPECT_EQ(instance.findIn(w), &shown) << "the cached one stays while it lives";
    w.destroy(shown.gameObject());
    w.step(1.0f / 60.0f);
    // With the cached component destroyed, the search runs again and finds Hidden, which was
    // refused while inactive.
    EXPECT_EQ(instance.findIn(w), &hidden);
}

} // namespace
