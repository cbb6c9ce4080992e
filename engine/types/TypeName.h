#pragma once

#include <string>
#include <typeinfo>

namespace Engine {

// The readable C++ name of a type ("Pellmar::Services::ReflectionService"), for messages.
std::string TypeName(const std::type_info& type);

// The same name with "." for "::" ("Pellmar.Services.ReflectionService"), the form the game's
// messages use.
std::string DottedTypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}

}  // namespace Engine
