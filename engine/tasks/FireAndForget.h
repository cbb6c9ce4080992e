#pragma once

#include <utility>

#include "engine/tasks/Task.h"

namespace Engine {

// Lets `task` run on by itself. Its frame is freed when it finishes; a failure ends up in the
// engine log and in Scheduler::UnobservedFailures() of the running runtime. This is what
// dropping a Task does anyway: Forget says so on purpose (and silences [[nodiscard]]).
template <class T>
void Forget(Task<T> task) {
    Task<T> dropped = std::move(task);
}

}  // namespace Engine
