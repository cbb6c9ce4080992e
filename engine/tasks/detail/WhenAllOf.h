#pragma once

#include <exception>

#include "engine/tasks/Task.h"

namespace Engine::detail {

// WhenAll over any list of Task<>: awaiting in list order gives "the first failure in list
// order" for free, and a member that finishes early just waits in its own frame until its turn.
template <class List>
Task<> WhenAllOf(List tasks) {
    std::exception_ptr firstFailure;
    for (Task<>& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
}

}  // namespace Engine::detail
