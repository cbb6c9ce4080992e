/*
 * Binds the bundle's editor names to its members; ConfigFields.h is included for the codecs that
 * read the unit and level records.
 */
#include "game/battle/scenes/ConfigBundle.h"

#include "game/battle/scenes/ConfigFields.h"

namespace Pellmar::Video {

void ConfigBundle::DescribeFields(Engine::FieldTable<ConfigBundle> fields) {
    fields.Add("PlayerConfig", &ConfigBundle::PlayerConfig)
        .Add("Skins", &ConfigBundle::Skins)
        .Add("Enemies", &ConfigBundle::Enemies)
        .Add("Level", &ConfigBundle::Level)
        .Add("AbilityDamage", &ConfigBundle::AbilityDamage);
}

}  // namespace Pellmar::Video
