#include <gtest/gtest.h>

#include "engine/core/Immortal.h"
#include "tests/support/Counted.h"

namespace {

using Engine::Immortal;
using Support::Counted;
using Support::Tally;

TEST(Immortal, MakesItsValueInPlaceAndNeverDestroysIt) {
    Tally tally;
    {
        // A short name stays inside the string, so the value left behind holds no heap memory.
        Immortal<Counted> kept(tally, "kept");
        EXPECT_EQ(kept->Name(), "kept");
        EXPECT_EQ(tally.Constructed, 1) << "made once, in place";
    }
    EXPECT_EQ(tally.Destroyed, 0);
    EXPECT_TRUE(tally.DestructionOrder.empty());
}

}  // namespace
