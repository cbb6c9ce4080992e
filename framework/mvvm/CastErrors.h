#pragma once

#include <string>

#include "engine/core/Exception.h"

namespace Orvelt::MVVM {

// An object used as a kind it is not (a layout or view model of the wrong type).
class InvalidCastException : public Engine::Exception {
public:
    explicit InvalidCastException(const std::string& message) : Engine::Exception(message) {}
};

// Something needed is missing (a view logic without its layout).
class NullReferenceException : public Engine::Exception {
public:
    explicit NullReferenceException(const std::string& message) : Engine::Exception(message) {}
};

// The dotted full name of a C++ type ("Orvelt.MVVM.Layout"), as messages name types.
std::string FullTypeName(const std::type_info& type);

}  // namespace Orvelt::MVVM
