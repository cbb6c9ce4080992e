#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/views/GameObjectProvider.h"

namespace Pellmar::MVVM {

// An editor-authored table of the templates of pooled views, each under a string key.
class LayoutStorage {
public:
    // One authored entry: the key and its template (possibly none).
    struct PrefabInfo {
        std::string Key;
        Engine::ObjectRef<Engine::GameObject> Prefab;
    };

    LayoutStorage() = default;

    // Builds Prefabs anew from the entries, in order. A key given twice throws
    // std::invalid_argument at its second entry; Prefabs then holds the entries before it.
    void Initialize();

    // Built by Initialize; null before the first call. Shared with the providers given it.
    std::shared_ptr<Pooling::PrototypeTable> Prefabs;

    // The authored entries (set by the asset loader and by tests).
    std::vector<PrefabInfo> _prefabs;
};

}  // namespace Pellmar::MVVM
