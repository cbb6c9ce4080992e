/*
 * Names types for this namespace's error messages through the engine's DottedTypeName.
 */
#include "framework/mvvm/CastErrors.h"

#include "engine/types/TypeName.h"

namespace Orvelt::MVVM {

std::string FullTypeName(const std::type_info& type) { return Engine::DottedTypeName(type); }

}  // namespace Orvelt::MVVM
