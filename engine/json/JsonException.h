#pragma once

#include <string>

#include "engine/core/Exception.h"

namespace Engine::Json {

// A failure to read or write JSON: text that is not JSON, or JSON whose shape does not fit the
// record (the message then names the path of the offending member, as in "$.waves[2].enemies").
class JsonException : public Exception {
public:
    explicit JsonException(const std::string& message) : Exception(message) {}
};

}  // namespace Engine::Json
