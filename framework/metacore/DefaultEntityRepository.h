#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "framework/metacore/Entity.h"
#include "framework/metacore/IEntityFactory.h"
#include "framework/metacore/IEntityRepository.h"
#include "framework/metacore/IPersistentDataProvider.h"

namespace Orvelt::MetaCore {

// A repository of one entity that saves the entity's whole snapshot after every update. The
// snapshot is taken in the update; the provider writes it in the background.
//
// A failed save is logged and swallowed: the update came from game play (a kill's reward, an
// upgrade) that must go on, the stored record stays the previous one, and the next update
// writes the whole state again.
template <class TEntity, class TTransferModel, class TCreationContext>
class DefaultEntityRepository : public virtual IEntityRepository<TEntity, TTransferModel, TCreationContext> {
public:
    using Factory = IEntityFactory<TEntity, TTransferModel, TCreationContext>;

    ~DefaultEntityRepository() override {
        if (_entity) AsEntity()._updated.Remove(_updatedHandler);
    }

    const std::shared_ptr<TEntity>& Entity() const override { return _entity; }

    void ApplyUpdates(const TTransferModel& transferModel) override {
        if (!_entity) {
            std::shared_ptr<TEntity> made = _entityFactory->Create(transferModel);
            if (!made) throw Engine::Exception("The entity factory made no entity.");
            _entity = std::move(made);
            _updatedHandler = AsEntity()._updated.Add([this](MetaCore::Entity& entity) { OnEntityUpdated(entity); });
        }
        AsEntity().ApplyUpdate(transferModel);
    }

protected:
    DefaultEntityRepository(std::shared_ptr<Factory> entityFactory,
                            std::shared_ptr<IPersistentDataProvider> persistentDataProvider)
        : _entityFactory(std::move(entityFactory)), _persistentDataProvider(std::move(persistentDataProvider)) {
        if (!_entityFactory || !_persistentDataProvider) {
            throw Engine::Exception("An entity repository needs a factory and a data provider.");
        }
    }

private:
    MetaCore::Entity& AsEntity() const { return *_entity; }

    void OnEntityUpdated(MetaCore::Entity&) {
        const std::string key = this->EntityStorageKey();
        try {
            // One record, refilled for every save: a kill's save allocates nothing once warm.
            if (!_snapshot) _snapshot = std::make_unique<TTransferModel>();
            AsEntity().ToTransferModel(*_snapshot);
            _persistentDataProvider->SaveInBackground(*_snapshot, key);
        } catch (const std::exception& error) {
            Engine::Log::Error("Can't save \"" + key + "\": " + error.what());
        }
    }

    std::shared_ptr<TEntity> _entity;
    std::shared_ptr<Factory> _entityFactory;
    std::shared_ptr<IPersistentDataProvider> _persistentDataProvider;
    Engine::EventHandlerId _updatedHandler = 0;
    std::unique_ptr<TTransferModel> _snapshot;
};

}  // namespace Orvelt::MetaCore
