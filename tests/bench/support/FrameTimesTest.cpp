#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameTimes.h"

namespace {

// Called through a volatile pointer, so the compiler cannot fold an allocation and its free away.
template <class Function>
Function* Opaque(Function* function) {
    Function* volatile kept = function;
    return kept;
}

// Each allocating entry of the C library and of operator new, with how it gives its block back.
// The raw entry points are what the counter hooks, so they are called raw.
// NOLINTBEGIN(cppcoreguidelines-owning-memory,cppcoreguidelines-no-malloc): the raw calls are the subject
TEST(AllocationCounter, EveryWayOfAllocatingCounts) {
    struct Case {
        const char* Name;
        std::function<void()> AllocateAndFree;
    };
    const Case cases[] = {
        {"malloc", [] { std::free(Opaque(&std::malloc)(24)); }},
        {"calloc", [] { std::free(Opaque(&std::calloc)(3, 8)); }},
        {"realloc", [] { std::free(Opaque(&std::realloc)(nullptr, 24)); }},
        {"reallocarray", [] { std::free(Opaque(&reallocarray)(nullptr, 3, 8)); }},
        {"posix_memalign",
         [] {
             void* block = nullptr;
             ASSERT_EQ(Opaque(&posix_memalign)(&block, 64, 24), 0);
             std::free(block);
         }},
        {"aligned_alloc", [] { std::free(Opaque(&aligned_alloc)(64, 128)); }},
        {"memalign", [] { std::free(Opaque(&memalign)(64, 24)); }},
        {"valloc", [] { std::free(Opaque(&valloc)(24)); }},
        {"pvalloc", [] { std::free(Opaque(&pvalloc)(24)); }},
        {"operator new", [] { delete std::make_unique<std::string>(100, 'x').release(); }},
        {"aligned operator new",
         [] {
             struct alignas(64) Wide {
                 char Bytes[64];
             };
             delete std::make_unique<Wide>().release();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::size_t before = Bench::AllocationCount();
        c.AllocateAndFree();
        EXPECT_GE(Bench::AllocationCount(), before + 1);
    }
}
// NOLINTEND(cppcoreguidelines-owning-memory,cppcoreguidelines-no-malloc)

// A record with room for two frames, given four that each allocate: the figures are those of
// the two it recorded, and the two past its room are reported apart.
TEST(FrameTimes, CountsOnlyTheFramesItRecords) {
    Bench::FrameTimes times(2);
    int ran = 0;
    for (int i = 0; i < 4; ++i) {
        times.Time([&] {
            ++ran;
            // A counted allocation, made raw as the counter hooks it.
            // NOLINTNEXTLINE(cppcoreguidelines-owning-memory,cppcoreguidelines-no-malloc)
            std::free(Opaque(&std::malloc)(16));
        });
    }
    EXPECT_EQ(ran, 4);
    EXPECT_EQ(times.Frames(), 2u);
    EXPECT_EQ(times.Unrecorded(), 2u);
    EXPECT_EQ(times.Allocations(), 2u);
}

}  // namespace
