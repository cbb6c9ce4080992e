#pragma once

namespace Orvelt::MetaCore {

// The base of what an entity needs at creation (repositories, configs).
class EntityCreationContext {
public:
    virtual ~EntityCreationContext() = default;
};

}  // namespace Orvelt::MetaCore
