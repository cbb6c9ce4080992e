/*
 * Joins a recycled task list by moving it whole into detail::WhenAllOf.
 */
#include "engine/tasks/RecycledTaskList.h"

#include <utility>

#include "engine/tasks/detail/WhenAllOf.h"

namespace Engine {

Task<> WhenAll(RecycledTaskList tasks) { return detail::WhenAllOf(std::move(tasks)); }

}  // namespace Engine
