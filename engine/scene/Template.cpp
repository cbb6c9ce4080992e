/*
 * Creates a template's root object at construction and frees it with the template.
 */
#include "engine/scene/Template.h"

namespace Engine {

Template::Template(std::string rootName, std::string path)
    : _root(new GameObject(std::move(rootName), nullptr)), _path(std::move(path)) {}

Template::~Template() = default;

}  // namespace Engine
