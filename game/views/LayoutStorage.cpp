/*
 * Turns the authored list into the keyed table used for template lookups.
 */
#include "game/views/LayoutStorage.h"

#include <stdexcept>

namespace Pellmar::MVVM {

void LayoutStorage::Initialize() {
    // A new table, not a cleared one: providers that hold the previous table keep its entries
    // until they are given this one.
    Prefabs = std::make_shared<Pooling::PrototypeTable>();
    for (const PrefabInfo& entry : _prefabs) {
        if (!Prefabs->emplace(entry.Key, entry.Prefab).second)
            throw std::invalid_argument("An item with the same key has already been added. Key: " + entry.Key);
    }
}

}  // namespace Pellmar::MVVM
