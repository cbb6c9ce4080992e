#pragma once

#include <memory>
#include <string>

#include "engine/scene/GameObject.h"

namespace Engine {

// A tree of objects kept outside every scene, to be copied with Instantiate: no lifecycle
// hook runs on it, whatever its active flags. Resources makes them from template files and
// keeps them for the runtime's life; code (tests, tools) may build one by hand.
class Template {
public:
    // A template whose root is a new active object named `rootName`.
    explicit Template(std::string rootName, std::string path = {});
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;
    ~Template();

    GameObject& Root() const { return *_root; }
    // The resource path it was read from (empty for templates built in code).
    const std::string& Path() const { return _path; }

private:
    std::unique_ptr<GameObject> _root;
    std::string _path;
};

}  // namespace Engine
