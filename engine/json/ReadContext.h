#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Strings.h"
#include "engine/json/Value.h"

namespace Engine::Json {

// Where a reader is inside the document, for failure messages ("$.waves[2].enemies").
class ReadContext {
public:
    // A member name from the file goes into the path as an excerpt (engine/core/Strings.h).
    void PushMember(std::string_view name) { _path.push_back("." + Excerpt(name)); }
    void PushIndex(std::size_t index) { _path.push_back("[" + std::to_string(index) + "]"); }
    void Pop() { _path.pop_back(); }

    std::string Path() const;

    // Throws JsonException "JSON does not fit at <path>: <what>".
    [[noreturn]] void Fail(std::string_view what) const;
    // Fails with "expected <expected>, found <kind of value>".
    [[noreturn]] void FailKind(std::string_view expected, const Value& value) const;

private:
    std::vector<std::string> _path;
};

}  // namespace Engine::Json
