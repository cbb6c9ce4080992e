/*
 * Checks that ActionDisposable runs its callable at most once and only through Dispose, not on
 * destruction, by counting runs in a captured integer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Disposable.h"

namespace {

TEST(ActionDisposable, RunsItsActionOnTheFirstDisposeOnly) {
    int runs = 0;
    Engine::ActionDisposable disposable([&] { ++runs; });
    EXPECT_FALSE(disposable.IsDisposed());
    disposable.Dispose();
    disposable.Dispose();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(disposable.IsDisposed());
}

TEST(ActionDisposable, DestroyingWithoutDisposeRunsNothing) {
    int runs = 0;
    {
        Engine::ActionDisposable disposable([&] { ++runs; });
    }
    EXPECT_EQ(runs, 0);
}

TEST(ActionDisposable, ActionMayDestroyItsOwnDisposable) {
    std::unique_ptr<Engine::IDisposable> owner;
    int runs = 0;
    owner = std::make_unique<Engine::ActionDisposable>([&] {
        // Destroys the disposable while its Dispose is still running; the increment after it uses
        // a capture, so the callable must outlive its owner.
        owner.reset();
        ++runs;
    });
    owner->Dispose();
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(runs, 1);
}

}  // namespace
