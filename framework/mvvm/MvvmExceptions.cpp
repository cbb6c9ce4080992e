/*
 * Composes the message texts of the view framework's exceptions from type names and keys, then
 * passes each text with its cause to the base class constructor.
 */
#include "framework/mvvm/MvvmExceptions.h"

namespace Orvelt::MVVM {

namespace {

// The views are read only during the call and the result owns its text, so callers may pass
// temporaries.
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (auto part : parts) text += part;
    return text;
}

}  // namespace

// The caller supplies no cause here, so the constructor makes an engine exception itself and the
// base still receives a non-null inner pointer.
KeyNotResolvedException::KeyNotResolvedException(std::string_view facadeType, std::string_view key)
    : LayoutFactoryException(Join({"Can't resolve facade of type: ", facadeType, " with key: ", key, "."}),
                             std::make_exception_ptr(Engine::Exception(""))) {}

FacadeNotFoundException::FacadeNotFoundException(std::string_view facadeType, std::string_view key,
                                                 std::exception_ptr inner)
    : LayoutFactoryException(Join({"Can't find Layout with type: ", facadeType, " and key: ", key, "."}),
                             std::move(inner)) {}

IncompatibleParametersException::IncompatibleParametersException(std::string_view logicType,
                                                                 std::string_view facadeType,
                                                                 std::string_view viewModelType,
                                                                 std::exception_ptr inner)
    : ViewLogicFactoryException(
          Join({"Parameters with types: ", logicType, ", ", facadeType, ", ", viewModelType, " are incompatible."}),
          std::move(inner)) {}

}  // namespace Orvelt::MVVM
