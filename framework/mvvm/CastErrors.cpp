#include "framework/mvvm/CastErrors.h"

#include "engine/types/TypeName.h"

namespace Orvelt::MVVM {

std::string FullTypeName(const std::type_info& type) {
    std::string name = Engine::TypeName(type);
    std::string dotted;
    dotted.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

}  // namespace Orvelt::MVVM
