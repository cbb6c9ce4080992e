#pragma once

#include <exception>
#include <utility>

#include "engine/core/Exception.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tasks/Task.h"

namespace Engine {

// Lets `task` run on by itself. Its frame is freed when it finishes; a failure ends up in the
// engine log and in Scheduler::UnobservedFailures() of the running runtime. This is what
// dropping a Task does anyway: Forget says so on purpose (and silences [[nodiscard]]).
template <class T>
void Forget(Task<T> task) {
    Task<T> dropped = std::move(task);
}

namespace detail {

template <class T>
Task<> WatchEssential(Task<T> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        // The host reports a fatal failure itself; as an unobserved one too it would be said twice.
        Scheduler* scheduler = Scheduler::FindCurrent();
        if (scheduler == nullptr) throw;
        scheduler->ReportFatalFailure(DescribeException(std::current_exception()));
    }
}

}  // namespace detail

// Forget for a flow the run cannot go on without (the game's start-up): its failure becomes
// the scheduler's FatalFailure(), on which the host ends the run and reports that failure (it
// is not also an unobserved failure; without a live scheduler it is one).
template <class T>
void ForgetEssential(Task<T> task) {
    Forget(detail::WatchEssential(std::move(task)));
}

}  // namespace Engine
