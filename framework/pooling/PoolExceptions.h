#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "engine/core/Exception.h"

namespace Orvelt::Pooling {

// Base of every failure the pool raises; always carries the failure that caused it.
class PoolException : public Engine::AggregateException {
protected:
    PoolException(const std::string& message, std::exception_ptr inner)
        : Engine::AggregateException(message, std::move(inner)) {}
};

// No object of `requestedType` (its full name) could be had for `key`; `inner` says why.
class KeyNotResolvedException : public PoolException {
public:
    KeyNotResolvedException(std::string_view requestedType, std::string_view key, std::exception_ptr inner);
};

// Any pool access while a pre-warming runs.
class InvalidPoolAccess : public PoolException {
public:
    InvalidPoolAccess();
};

// The prototype of `key` could not be had while pre-warming; `inner` is the lookup's failure.
class PoolWarmingException : public PoolException {
public:
    PoolWarmingException(std::string_view key, std::exception_ptr inner);
};

// A release named `key`, which has no stack in the pool.
class PoolReleasingException : public PoolException {
public:
    PoolReleasingException(std::string_view key, std::exception_ptr inner);
};

// A cause with nothing to say of its own, for failures that have no deeper reason.
std::exception_ptr FreshEmptyException();

}  // namespace Orvelt::Pooling
