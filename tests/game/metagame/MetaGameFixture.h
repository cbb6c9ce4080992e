/*
 * Builds the player model for tests from config tables held as text, with saves going to a
 * temporary folder. MakeLocator parses the tables, MetaGame hands them with a RecordingProvider to
 * the repository, and Start restores the player and then registers it for rewards. A Runtime must
 * be running first, then a TempFolder must set the data path, and a test that wants an existing
 * save writes it before calling Start. RecordingProvider waits for each background save, so a test
 * can read the file as soon as the call that caused it returns.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/files/DurableWriter.h"
#include "engine/files/Files.h"
#include "framework/metacore/IStaticDataRepository.h"
#include "framework/metacore/JsonPersistentDataProvider.h"
#include "framework/metacore/StaticDataLocator.h"
#include "game/configs/AbilitiesConfigRepository.h"
#include "game/configs/PlayerConfigRepository.h"
#include "game/configs/RewardsRepository.h"
#include "game/metagame/PlayerFactory.h"
#include "game/metagame/PlayerRepository.h"
#include "game/metagame/RepositoryInitializer.h"
#include "game/metagame/RewardService.h"
#include "support/TempFolder.h"

namespace MetaGameTesting {

// A stat's value is base_value + step_value * (level - 1): hit_points at level 4 is 100 + 10 * 3 =
// 130.
inline constexpr const char* PlayerConfigText =
    R"({"stats_constants":{"constants":{)"
    R"("attack":{"stat_name":"attack","base_value":10,"step_value":2},)"
    R"("hit_points":{"stat_name":"hit_points","base_value":100,"step_value":10},)"
    R"("attack_speed":{"stat_name":"attack_speed","base_value":1,"step_value":0.1},)"
    R"("critical_hit_chance":{"stat_name":"critical_hit_chance","base_value":5,"step_value":1},)"
    R"("critical_hit_damage":{"stat_name":"critical_hit_damage","base_value":50,"step_value":5},)"
    R"("hit_points_recovery":{"stat_name":"hit_points_recovery","base_value":1,"step_value":0.5}}},)"
    R"("skin-id":"hero","id":"player"})";

// "not_an_ability" has a config but names no ability type, which is a different failure from an id
// with no config. The 4 for "kamikaze_bots" differs from the 5 its fixed slot carries, so a test
// can tell the two sources apart.
inline constexpr const char* AbilitiesConfigText =
    R"([{"id":"explosive_shell","cooldown":5},{"id":"kamikaze_bots","cooldown":4},{"id":"not_an_ability"}])";

// "nothing" and "zero" are valid rewards. "negative" puts a good item before the bad one, to show
// that the good one is not paid either.
inline constexpr const char* RewardsConfigText =
    R"([{"items":[{"type":"soft","count":5}],"id":"kill"},)"
    R"({"items":[{"type":"soft","count":1}],"id":"one"},)"
    R"({"items":[{"type":"soft","count":3},{"type":"hard","count":1}],"id":"two-items"},)"
    R"({"items":[],"id":"nothing"},)"
    R"({"items":[{"type":"soft","count":0}],"id":"zero"},)"
    R"({"items":[{"type":"soft","count":2},{"type":"soft","count":-1}],"id":"negative"},)"
    R"({"items":[{"type":"gold","count":1}],"id":"gold"},)"
    R"({"id":"no-items"}])";

// "stats_levels" with every stat at level 1, in the default order.
inline constexpr const char* SixStats =
    R"("stats_levels":[{"id":"attack","value":1},{"id":"hit_points","value":1},{"id":"attack_speed","value":1},)"
    R"({"id":"critical_hit_damage","value":1},{"id":"critical_hit_chance","value":1},{"id":"hit_points_recovery","value":1}])";

// The default record after a first kill paying 1 "soft".
inline constexpr const char* FirstRewardFile =
    R"({"stats_levels":[{"id":"attack","value":1},{"id":"hit_points","value":1},{"id":"attack_speed","value":1},)"
    R"({"id":"critical_hit_damage","value":1},{"id":"critical_hit_chance","value":1},{"id":"hit_points_recovery","value":1}],)"
    R"("money":{"soft":1.0,"hard":0.0},"acquired_properties":[],)"
    R"("equipped_abilities":{"0":"explosive_shell","1":"molotov_cocktail","2":"kamikaze_bots","3":"lightning_strike","4":null,"5":null},)"
    R"("ability_upgrade_tokens":[],"id":"default-id"})";

// Gives nullopt when the file can't be opened and an empty string for an empty file, so tests can
// tell the two apart.
inline std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces any earlier content. The stream closes on return, so the text is in place before the
// caller starts the game.
inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A fresh persistent data folder for one test (needs a running Runtime), removed afterwards.
class TempFolder {
public:
    // The folder member is constructed before this body runs, so its path is ready to hand over.
    TempFolder() { Engine::Runtime::Current().Service<Engine::Files>().SetPersistentDataPath(_folder.Path()); }

    std::filesystem::path Path() const { return _folder.Path(); }
    // Names the path without creating anything: a first run is a test that leaves it absent.
    std::filesystem::path SaveFile() const { return Path() / "player-data"; }

private:
    Support::TempFolder _folder;
};

// A provider that waits for each save the repository hands over and notes the ones that
// reached the disk, for checking the order of effects.
class RecordingProvider : public Orvelt::MetaCore::JsonPersistentDataProvider {
public:
    // Borrowed, and null when no notes are wanted; the vector must live as long as saves can still
    // happen.
    std::vector<std::string>* Effects = nullptr;
    int Saves = 0;

    void SaveInBackground(const Orvelt::MetaCore::TransferModel& model, const std::string& key) override {
        auto& writer = Engine::Runtime::Current().Service<Engine::DurableWriter>();
        // Read before the save is handed over. A count that has changed after the wait means the
        // write failed, and a failed write is neither counted nor noted.
        const std::size_t failures = writer.Failures();
        JsonPersistentDataProvider::SaveInBackground(model, key);
        // Turns the background save into a synchronous one, which gives "saved" a fixed place
        // among the other effects.
        WaitForSaves();
        if (writer.Failures() != failures) return;
        ++Saves;
        if (Effects != nullptr) Effects->push_back("saved");
    }
};

// Each call parses new tables, so a test that reloads one does not affect another test's game.
inline std::shared_ptr<Orvelt::MetaCore::StaticDataLocator> MakeLocator() {
    auto locator = std::make_shared<Orvelt::MetaCore::StaticDataLocator>();
    auto abilities = std::make_shared<Pellmar::Configs::AbilitiesConfigRepository>();
    auto player = std::make_shared<Pellmar::Configs::PlayerConfigRepository>();
    auto rewards = std::make_shared<Pellmar::Configs::RewardsRepository>();
    static_cast<Orvelt::MetaCore::IStaticDataRepository&>(*abilities).ApplyRawData(AbilitiesConfigText);
    static_cast<Orvelt::MetaCore::IStaticDataRepository&>(*player).ApplyRawData(PlayerConfigText);
    static_cast<Orvelt::MetaCore::IStaticDataRepository&>(*rewards).ApplyRawData(RewardsConfigText);
    locator->Register(abilities).Register(player).Register(rewards);
    return locator;
}

// The model as start-up wires it, over a temporary save folder.
struct MetaGame {
    // Members are initialised in declaration order: Repository takes both Locator and Provider, so
    // it must stay below them.
    std::shared_ptr<Orvelt::MetaCore::StaticDataLocator> Locator = MakeLocator();
    std::shared_ptr<RecordingProvider> Provider = std::make_shared<RecordingProvider>();
    std::shared_ptr<Pellmar::MetaGame::PlayerRepository> Repository =
        std::make_shared<Pellmar::MetaGame::PlayerRepository>(
            std::make_shared<Pellmar::MetaGame::PlayerFactory>(Locator), Provider);
    // Null until Start has restored a player; if the restore throws, it stays null.
    std::shared_ptr<Pellmar::MetaGame::RewardService> Rewards;

    // Restores the player and registers it for rewards.
    Pellmar::MetaGame::Player& Start() {
        // Must come first: the restore provides the entity that is registered and returned below.
        // The returned reference belongs to the repository, so it must not outlive it.
        Pellmar::MetaGame::RepositoryInitializer(Provider, Repository).Initialize();
        Rewards = std::make_shared<Pellmar::MetaGame::RewardService>(Locator);
        Rewards->Register(Repository->Entity());
        return *Repository->Entity();
    }
};

// Returns text because tests compare the scale too: "5" and "5.0" are equal amounts but different
// strings. "soft" must be present.
inline std::string Soft(const Pellmar::MetaGame::Player& player) {
    return player.Money().Currencies().At("soft")->CurrentAmount().ToString();
}

}  // namespace MetaGameTesting
