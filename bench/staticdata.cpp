// Time per operation of the static-data path: the five shipped config files loaded and parsed
// into their repositories, and a save-sized record read and written through the JSON layer.

#include <benchmark/benchmark.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/core/Decimal.h"
#include "engine/json/Json.h"
#include "game/configs/AbilitiesConfigRepository.h"
#include "game/configs/EnemiesRepository.h"
#include "game/configs/LevelsConfigRepository.h"
#include "game/configs/PlayerConfigRepository.h"
#include "game/configs/RewardsRepository.h"

namespace {

namespace Json = Engine::Json;
using Engine::Decimal;

// A file that cannot be opened gives an empty string, not an error, so a wrong path first shows up
// in whatever parses the text.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The order matters: ApplyAll pairs text i with repository i, so "levels-config" at index 2 goes
// to the third repository. Reorder or extend both lists together.
const char* const ConfigIds[] = {"abilities-config", "enemies-config", "levels-config", "player-config",
                                 "rewards-config"};

std::string ConfigPath(const char* id) { return std::string(PELLMAR_RESOURCES_DIR) + "/Configs/main/" + id; }

// Expects at least five texts, in the order of ConfigIds. The repositories are locals, so their
// construction and destruction count in the time of both config benchmarks, and no parsed state
// carries over between iterations.
void ApplyAll(const std::vector<std::string>& texts) {
    Pellmar::Configs::AbilitiesConfigRepository abilities;
    Pellmar::Configs::EnemiesRepository enemies;
    Pellmar::Configs::LevelsConfigRepository levels;
    Pellmar::Configs::PlayerConfigRepository player;
    Pellmar::Configs::RewardsRepository rewards;
    Orvelt::MetaCore::IStaticDataRepository* repositories[] = {&abilities, &enemies, &levels, &player, &rewards};
    for (int i = 0; i < 5; ++i) repositories[i]->ApplyRawData(texts[i]);
    // Uses a parsed result, so the compiler cannot drop the work as dead; the lookup itself is
    // timed too.
    benchmark::DoNotOptimize(rewards.Get("boss"));
}

// Reading the five files from disk and parsing them into fresh repositories.
void BM_LoadAndParseConfigs(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::string> texts;
        // Opening and reading stay inside the timed loop. After the first iteration the system
        // usually serves the files from its page cache, so this is rarely the cost of a cold disk.
        for (const char* id : ConfigIds) texts.push_back(ReadFile(ConfigPath(id)));
        ApplyAll(texts);
    }
}
BENCHMARK(BM_LoadAndParseConfigs);

// Parsing only, with the texts already in memory.
void BM_ParseConfigs(benchmark::State& state) {
    std::vector<std::string> texts;
    // Read before the loop, so the difference from BM_LoadAndParseConfigs is the cost of the file
    // reads.
    for (const char* id : ConfigIds) texts.push_back(ReadFile(ConfigPath(id)));
    for (auto _ : state) ApplyAll(texts);
}
BENCHMARK(BM_ParseConfigs);

// A record shaped like the save file: six stat levels, a wallet, acquired abilities, six slots,
// upgrade tokens, the inherited id last.
struct IdValue {
    std::string Id;
    int Value = 0;
    static const Json::Record<IdValue>& JsonRecord() {
        // The function-local static is built on the first call and then shared by reference, so
        // the binding is not rebuilt for each element or iteration.
        static const auto record = Json::Record<IdValue>().Member("id", &IdValue::Id).Member("value", &IdValue::Value);
        return record;
    }
};

struct SaveBase {
    std::string Id = "default-id";
    static const Json::Record<SaveBase>& JsonRecord() {
        static const auto record = Json::Record<SaveBase>().Member("id", &SaveBase::Id);
        return record;
    }
};

struct SaveRecord : SaveBase {
    std::optional<std::vector<IdValue>> StatsLevels;
    std::optional<Engine::OrderedMap<std::string, Decimal>> Money;
    std::optional<std::vector<IdValue>> AcquiredAbilities;
    std::optional<Engine::OrderedMap<std::string, std::optional<std::string>>> EquippedAbilities;
    std::optional<std::vector<IdValue>> AbilityUpgradeTokens;

    static const Json::Record<SaveRecord>& JsonRecord() {
        // The strings are the JSON keys and need not match the field names: AcquiredAbilities is
        // stored under "acquired_properties".
        static const auto record = Json::Record<SaveRecord>()
                                       .Inherits(SaveBase::JsonRecord())
                                       .Member("stats_levels", &SaveRecord::StatsLevels)
                                       .Member("money", &SaveRecord::Money)
                                       .Member("acquired_properties", &SaveRecord::AcquiredAbilities)
                                       .Member("equipped_abilities", &SaveRecord::EquippedAbilities)
                                       .Member("ability_upgrade_tokens", &SaveRecord::AbilityUpgradeTokens);
        return record;
    }
};

SaveRecord MakeSave() {
    SaveRecord save;
    save.StatsLevels = std::vector<IdValue>{{"attack", 12},
                                            {"hit_points", 9},
                                            {"attack_speed", 4},
                                            {"critical_hit_damage", 3},
                                            {"critical_hit_chance", 5},
                                            {"hit_points_recovery", 2}};
    // The optional starts empty, so the map must be created before Set is called through it.
    save.Money.emplace();
    save.Money->Set("soft", Decimal::Parse("1234.0"));
    save.Money->Set("hard", Decimal::Parse("0.0"));
    save.AcquiredAbilities = std::vector<IdValue>{{"explosive_shell", 2}, {"molotov_cocktail", 1}};
    save.EquippedAbilities.emplace();
    const char* slots[] = {"explosive_shell", "molotov_cocktail", "kamikaze_bots", "lightning_strike"};
    for (int i = 0; i < 4; ++i) save.EquippedAbilities->Set(std::to_string(i), std::string(slots[i]));
    // Slots 4 and 5 are set without a value, not left out: the map holds six keys, "0" to "3" with
    // an ability and two empty.
    save.EquippedAbilities->Set("4", std::nullopt);
    save.EquippedAbilities->Set("5", std::nullopt);
    save.AbilityUpgradeTokens = std::vector<IdValue>{{"kamikaze_bots", 1}};
    return save;
}

void BM_WriteSaveRecord(benchmark::State& state) {
    const SaveRecord save = MakeSave();
    // Every iteration writes the same record, so the size kept from the last one holds for all.
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = Json::Write(save);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteSaveRecord);

void BM_ReadSaveRecord(benchmark::State& state) {
    // The input comes from the same layer's writer, once, outside the timing. Each iteration then
    // fills and destroys a new SaveRecord.
    const std::string text = Json::Write(MakeSave());
    for (auto _ : state) {
        SaveRecord save = Json::Read<SaveRecord>(text);
        benchmark::DoNotOptimize(save);
    }
}
BENCHMARK(BM_ReadSaveRecord);

// Baseline: RapidJSON's own DOM parse and write of the same text, without record binding.
void BM_RapidJsonDomRoundTrip(benchmark::State& state) {
    const std::string text = Json::Write(MakeSave());
    for (auto _ : state) {
        rapidjson::Document document;
        // With this flag numbers skip conversion and are kept as strings, so a 12 in the text
        // comes back out as "12" in quotes. The output therefore differs from the input; only the
        // time is of use.
        document.Parse<rapidjson::kParseNumbersAsStringsFlag>(text.c_str());
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
}
BENCHMARK(BM_RapidJsonDomRoundTrip);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
