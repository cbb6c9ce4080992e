#include "engine/tasks/RecycledTaskList.h"

#include <exception>

namespace Engine {

Task<> WhenAll(RecycledTaskList tasks) {
    std::exception_ptr firstFailure;
    // As the plain WhenAll: awaiting in list order gives the first failure in list order.
    for (Task<>& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
}

}  // namespace Engine
