#pragma once

// Reading failures back in tests: what a thrown exception, a stored one or a faulted task says.

#include <exception>
#include <functional>
#include <string>

#include "engine/core/Exception.h"
#include "engine/tasks/Task.h"

namespace Support {

// The message `error` carries ("no failure" for none).
inline std::string MessageOf(const std::exception_ptr& error) { return Engine::DescribeException(error); }

// The message of the E that `action` throws, or "no failure" when it returns; anything else it
// throws passes through and fails the test.
template <class E = std::exception>
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const E& e) {
        return e.what();
    }
    return "no failure";
}

// The message `task` failed with ("no failure" while it has not).
inline std::string FailureOf(const Engine::Task<>& task) { return Engine::DescribeException(task.Exception()); }

// True when `error` holds an E.
template <class E>
bool Holds(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The cause an aggregate failure carries (null for anything else).
inline std::exception_ptr CauseOf(const std::exception_ptr& error) {
    if (!error) return nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const Engine::AggregateException& e) {
        return e.InnerException();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace Support
