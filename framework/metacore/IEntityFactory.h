#pragma once

#include <memory>

namespace Orvelt::MetaCore {

// Makes a new entity for a record; the record itself is applied by the repository afterwards.
template <class TEntity, class TTransferModel, class TCreationContext>
class IEntityFactory {
public:
    virtual ~IEntityFactory() = default;
    virtual std::shared_ptr<TEntity> Create(const TTransferModel& transferModel) = 0;
};

}  // namespace Orvelt::MetaCore
