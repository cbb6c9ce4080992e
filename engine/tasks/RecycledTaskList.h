#pragma once

#include <vector>

#include "engine/core/RecyclingAllocator.h"
#include "engine/tasks/Task.h"

namespace Engine {

// A list of started flows in recycled memory, for lists made again and again (a wave's units).
using RecycledTaskList = std::vector<Task<>, RecyclingAllocator<Task<>>>;

// WhenAll(std::vector<Task<>>) over such a list: completes when every task has completed, then
// fails with the failure of the first faulted task in list order, if any (an empty task counts
// as a failed member).
Task<> WhenAll(RecycledTaskList tasks);

}  // namespace Engine
