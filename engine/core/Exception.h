#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace Engine {

// The general failure of the engine and the game: a fixed English message.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    const char* Message() const noexcept { return what(); }
};

// A failure that wraps the failure that caused it (the framework's exception families derive
// from it). `inner` may be null when there was no cause.
class AggregateException : public Exception {
public:
    AggregateException(const std::string& message, std::exception_ptr inner)
        : Exception(message), _inner(std::move(inner)) {}

    std::exception_ptr InnerException() const noexcept { return _inner; }

private:
    std::exception_ptr _inner;
};

// The message of whatever `error` holds ("unknown failure" for a non-std exception).
std::string DescribeException(const std::exception_ptr& error);

}  // namespace Engine
