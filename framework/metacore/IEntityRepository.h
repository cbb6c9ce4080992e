#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Orvelt::MetaCore {

// Owns one entity and keeps its saved record up to date.
template <class TEntity, class TTransferModel, class TCreationContext>
class IEntityRepository {
public:
    virtual ~IEntityRepository() = default;

    // The key the entity's record is saved under.
    virtual std::string EntityStorageKey() const = 0;
    // The entity; null until the first ApplyUpdates.
    virtual const std::shared_ptr<TEntity>& Entity() const = 0;
    // Creates the entity on the first call, then applies the record to it. Does not save.
    virtual void ApplyUpdates(const TTransferModel& transferModel) = 0;
};

// A repository of many entities (nothing in the game has one yet).
template <class TEntity, class TTransferModel, class TCreationContext>
class IEntityCollectionRepository {
public:
    virtual ~IEntityCollectionRepository() = default;
    virtual std::vector<std::shared_ptr<TEntity>> All() const = 0;
};

}  // namespace Orvelt::MetaCore
