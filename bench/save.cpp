// One save of the player: building the snapshot and its JSON, and the atomic replace, side by
// side with a bare write, flush and rename of the same bytes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/Runtime.h"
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

namespace {

std::string ShippedConfig(const std::string& id) {
    std::ifstream in(std::string(PELLMAR_RESOURCES_DIR) + "/Configs/main/" + id, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A restored player over a fresh save folder, as the game has it after start-up.
struct SaveSetup {
    Engine::Runtime runtime;
    std::filesystem::path folder;
    std::shared_ptr<Orvelt::MetaCore::JsonPersistentDataProvider> provider =
        std::make_shared<Orvelt::MetaCore::JsonPersistentDataProvider>();
    std::shared_ptr<Pellmar::MetaGame::PlayerRepository> repository;

    SaveSetup() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pellmar-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        folder = pattern;
        runtime.Service<Engine::Files>().SetPersistentDataPath(folder.string());

        auto locator = std::make_shared<Orvelt::MetaCore::StaticDataLocator>();
        auto abilities = std::make_shared<Pellmar::Configs::AbilitiesConfigRepository>();
        auto player = std::make_shared<Pellmar::Configs::PlayerConfigRepository>();
        static_cast<Orvelt::MetaCore::IStaticDataRepository&>(*abilities).ApplyRawData(ShippedConfig("abilities-config"));
        static_cast<Orvelt::MetaCore::IStaticDataRepository&>(*player).ApplyRawData(ShippedConfig("player-config"));
        locator->Register(abilities).Register(player);
        repository = std::make_shared<Pellmar::MetaGame::PlayerRepository>(
            std::make_shared<Pellmar::MetaGame::PlayerFactory>(locator), provider);
        Pellmar::MetaGame::RepositoryInitializer(provider, repository).Initialize();
    }
    ~SaveSetup() { std::filesystem::remove_all(folder); }

    std::string Path() const { return (folder / "player-data").string(); }
    std::string Json() const { return repository->Entity()->ToTransferModel()->ToJson(); }
};

void BM_SavePlayer(benchmark::State& state) {
    SaveSetup setup;
    const Pellmar::MetaGame::Player& player = *setup.repository->Entity();
    for (auto _ : state) {
        const auto snapshot = player.ToTransferModel();
        setup.provider->Save(*snapshot, "player-data");
    }
    state.SetLabel(std::to_string(setup.Json().size()) + " bytes");
}
BENCHMARK(BM_SavePlayer)->Unit(benchmark::kMicrosecond);

void BM_SerialisePlayer(benchmark::State& state) {
    SaveSetup setup;
    const Pellmar::MetaGame::Player& player = *setup.repository->Entity();
    for (auto _ : state) {
        std::string json = player.ToTransferModel()->ToJson();
        benchmark::DoNotOptimize(json);
    }
}
BENCHMARK(BM_SerialisePlayer)->Unit(benchmark::kMicrosecond);

void BM_AtomicReplace(benchmark::State& state) {
    SaveSetup setup;
    const std::string json = setup.Json();
    const std::string path = setup.Path();
    for (auto _ : state) Engine::Files::ReplaceAtomically(path, json);
}
BENCHMARK(BM_AtomicReplace)->Unit(benchmark::kMicrosecond);

void BM_BareWriteFlushRename(benchmark::State& state) {
    SaveSetup setup;
    const std::string json = setup.Json();
    const std::string path = setup.Path();
    const std::string temporary = path + ".tmp";
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, json.data(), json.size()) != static_cast<ssize_t>(json.size()) || ::fsync(fd) != 0 ||
            ::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_BareWriteFlushRename)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
