#pragma once

#include <string>

#include "engine/core/Exception.h"

namespace Engine {

// The failure of a wait whose cancellation token was cancelled.
class OperationCanceledException : public Exception {
public:
    OperationCanceledException() : Exception("The operation was canceled.") {}
    explicit OperationCanceledException(const std::string& message) : Exception(message) {}
};

}  // namespace Engine
