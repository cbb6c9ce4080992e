#pragma once

#include <unordered_map>

#include "engine/scene/Object.h"

namespace Engine {

// What Instantiate knows while it copies fields: each original object and component of the
// copied tree with its copy, so references into the tree can be pointed at the copies.
class CopyContext {
public:
    void Add(const Object& original, Object& copy) { _copies[&original] = &copy; }
    // The copy of `original`, or null when it is outside the copied tree.
    Object* CopyOf(const Object* original) const {
        auto found = _copies.find(original);
        return found == _copies.end() ? nullptr : found->second;
    }

private:
    std::unordered_map<const Object*, Object*> _copies;
};

}  // namespace Engine
