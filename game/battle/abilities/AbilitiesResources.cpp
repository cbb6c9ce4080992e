/*
 * Ties the three nested levels of the ability template data (asset, ability, single template) to
 * the names of their serialized fields. Each name is a plain string, so renaming a member in C++
 * leaves it as it was.
 */
#include "game/battle/abilities/AbilitiesResources.h"

#include "engine/scene/FieldCodecs.h"

namespace Pellmar::GamePlay {

void AbilitiesResources::IdGoPair::DescribeFields(Engine::FieldTable<IdGoPair> fields) {
    fields.Add("Id", &IdGoPair::Id).Add("GameObject", &IdGoPair::GameObject);
}

void AbilitiesResources::AbilityResourcesPair::DescribeFields(Engine::FieldTable<AbilityResourcesPair> fields) {
    fields.Add("AbilityId", &AbilityResourcesPair::AbilityId).Add("Pairs", &AbilityResourcesPair::Pairs);
}

void AbilitiesResources::DescribeFields(Engine::FieldTable<AbilitiesResources> fields) {
    fields.Add("Resources", &AbilitiesResources::Resources);
}

}  // namespace Pellmar::GamePlay
