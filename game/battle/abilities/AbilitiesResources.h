#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Asset.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRef.h"

namespace Pellmar::GamePlay {

// Editor data: the templates each ability scenario draws its effects from, per ability id and
// resource id (an asset file of type "Pellmar.GamePlay.AbilitiesResources").
class AbilitiesResources : public Engine::Asset {
public:
    static constexpr std::string_view SerializedName = "Pellmar.GamePlay.AbilitiesResources";

    // One template of one ability: its resource id ("projectile", ...) and the template.
    struct IdGoPair {
        std::string Id;
        Engine::ObjectRef<Engine::GameObject> GameObject;

        static void DescribeFields(Engine::FieldTable<IdGoPair> fields);
    };

    // The templates of one ability id.
    struct AbilityResourcesPair {
        std::string AbilityId;
        std::vector<IdGoPair> Pairs;

        static void DescribeFields(Engine::FieldTable<AbilityResourcesPair> fields);
    };

    static void DescribeFields(Engine::FieldTable<AbilitiesResources> fields);

    std::vector<AbilityResourcesPair> Resources;
};

}  // namespace Pellmar::GamePlay
