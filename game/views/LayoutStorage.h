#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Asset.h"
#include "engine/scene/FieldCodecs.h"
#include "game/views/GameObjectProvider.h"

namespace Pellmar::MVVM {

// An editor-authored table of the templates of pooled views, each under a string key (an asset
// file of type "Pellmar.MVVM.LayoutStorage" with its entries in "_prefabs").
class LayoutStorage : public Engine::Asset {
public:
    static constexpr std::string_view SerializedName = "Pellmar.MVVM.LayoutStorage";

    // One authored entry: the key and its template (possibly none).
    struct PrefabInfo {
        std::string Key;
        Engine::ObjectRef<Engine::GameObject> Prefab;

        static void DescribeFields(Engine::FieldTable<PrefabInfo> fields) {
            fields.Add("Key", &PrefabInfo::Key);
            fields.Add("Prefab", &PrefabInfo::Prefab);
        }
    };

    static void DescribeFields(Engine::FieldTable<LayoutStorage> fields) {
        fields.Add("_prefabs", &LayoutStorage::_prefabs);
    }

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
