/*
 * Checks how a config embedded in an asset is read: a helper wraps a JSON fragment in an asset
 * document and parses it, and the tests look either at the resulting config or at the text of the
 * exception that parsing throws.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Exception.h"
#include "engine/resources/TemplateFiles.h"
#include "engine/scene/FieldCodecs.h"
#include "game/battle/scenes/ConfigBundle.h"
#include "game/battle/scenes/ConfigFields.h"

// The field codecs' headers are included by many game and framework files: RapidJSON stays
// behind the engine's JSON layer.
#ifdef RAPIDJSON_RAPIDJSON_H_
#error "engine/scene/FieldCodecs.h or game/battle/ConfigFields.h pulls in RapidJSON"
#endif

namespace {

using Pellmar::Video::ConfigBundle;

// The fragment is pasted in unescaped, so it must be a complete JSON object. The static cast does
// no check of its own; it relies on the document naming the same type that is asked for.
std::shared_ptr<ConfigBundle> ReadBundle(const std::string& fields) {
    Engine::RegisterAsset<ConfigBundle>();
    const std::string json = R"({"type": "Pellmar.Video.ConfigBundle", "fields": )" + fields + "}";
    return std::static_pointer_cast<ConfigBundle>(
        Engine::ParseAsset(json, "Bundle.json", Engine::AssetTypeOf<ConfigBundle>(), nullptr));
}

// A config held in an asset reads through the config records, as the config files do.
TEST(ConfigFields, AConfigInAnAssetReadsAsInTheConfigFiles) {
    const auto bundle =
        ReadBundle(R"({"PlayerConfig": {"id": "hero", "attack": 7, "ATTACK_SPEED": 2, "unknown": true}})");
    EXPECT_EQ(bundle->PlayerConfig.Id, "hero");
    EXPECT_EQ(bundle->PlayerConfig.Attack, 7);
    EXPECT_EQ(bundle->PlayerConfig.AttackSpeed, 2);
    // The JSON gives no skin, so this is the default; the unknown key above is skipped without an
    // error.
    EXPECT_EQ(bundle->PlayerConfig.SkinId, "default-unit");
}

TEST(ConfigFields, AMisfitNamesTheFieldAndTheMember) {
    struct Case {
        const char* fields;
        const char* message;
    };
    const Case cases[] = {
        {R"({"PlayerConfig": [1]})",
         "Bundle.json: asset Pellmar.Video.ConfigBundle > field 'PlayerConfig': expected a config object, found an array"},
        {R"({"PlayerConfig": {"attack": 1.5}})",
         "Bundle.json: asset Pellmar.Video.ConfigBundle > field 'PlayerConfig': JSON does not fit at $.attack: expected an "
         "integer, found a number (1.5)"},
    };
    for (const Case& c : cases) {
        try {
            ReadBundle(c.fields);
            // Reached only when parsing did not throw; the failure is recorded and the loop goes
            // on to the next case.
            ADD_FAILURE() << "accepted: " << c.fields;
        } catch (const Engine::Exception& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

}  // namespace
