#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "engine/core/Exception.h"

namespace Orvelt::MVVM {

// Base of the layout factories' failures ("facade" in names and messages means a layout).
class LayoutFactoryException : public Engine::AggregateException {
protected:
    LayoutFactoryException(const std::string& message, std::exception_ptr inner)
        : Engine::AggregateException(message, std::move(inner)) {}
};

// No layout of `facadeType` (its full name) for `key`. Kept for layout factories that resolve keys
// themselves; the pooling factory reports the pool's own failure instead.
class KeyNotResolvedException : public LayoutFactoryException {
public:
    KeyNotResolvedException(std::string_view facadeType, std::string_view key);
};

// The instance fetched for `key` carries no layout of `facadeType` on its root object.
class FacadeNotFoundException : public LayoutFactoryException {
public:
    FacadeNotFoundException(std::string_view facadeType, std::string_view key, std::exception_ptr inner);
};

// Base of the view-logic factories' failures.
class ViewLogicFactoryException : public Engine::AggregateException {
protected:
    ViewLogicFactoryException(const std::string& message, std::exception_ptr inner)
        : Engine::AggregateException(message, std::move(inner)) {}
};

// A view logic type, a layout and a view model that do not fit together (full type names; "null"
// for a missing layout or view model). `inner` is what went wrong while building.
class IncompatibleParametersException : public ViewLogicFactoryException {
public:
    IncompatibleParametersException(std::string_view logicType, std::string_view facadeType,
                                    std::string_view viewModelType, std::exception_ptr inner);
};

}  // namespace Orvelt::MVVM
