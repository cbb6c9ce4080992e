// One save of the player: the frame thread's share (snapshot, JSON, hand-over to the writer
// thread), and the writer's durable replace and the same replace without the thread, taken in
// turns with a bare write, flush, rename and folder flush of the same bytes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/support/FrameTimes.h"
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
        static_cast<Orvelt::MetaCore::IStaticDataRepository&>(*abilities)
            .ApplyRawData(ShippedConfig("abilities-config"));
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

// Frames a save benchmark records: every one it runs.
constexpr std::size_t SaveFrames = 100000;

// What a kill's save costs the frame: the snapshot (written over the kept record, as the
// repository does), its JSON and the hand-over; the writer thread meanwhile writes the newest
// waiting snapshot. Run on one core, the writer's own work lands inside the frames it preempts;
// a phone gives it a core of its own, so run this with two (the label says when there is one).
void BM_SaveFrameShare(benchmark::State& state) {
    SaveSetup setup;
    const Pellmar::MetaGame::Player& player = *setup.repository->Entity();
    Pellmar::MetaGame::PlayerTransferModel snapshot;
    Bench::FrameTimes frames(SaveFrames);
    for (auto _ : state) {
        frames.Time([&] {
            player.ToTransferModel(snapshot);
            setup.provider->SaveInBackground(snapshot, "player-data");
        });
    }
    setup.provider->WaitForSaves();
    frames.Report(state);
    cpu_set_t cores;
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) < 2)
        state.SetLabel("one core: the writer shares the frame's");
    state.counters["written"] = static_cast<double>(setup.runtime.Service<Engine::DurableWriter>().Written());
}
BENCHMARK(BM_SaveFrameShare)->Iterations(SaveFrames)->Unit(benchmark::kMicrosecond);

void BM_SerialisePlayer(benchmark::State& state) {
    SaveSetup setup;
    const Pellmar::MetaGame::Player& player = *setup.repository->Entity();
    for (auto _ : state) {
        std::string json = player.ToTransferModel()->ToJson();
        benchmark::DoNotOptimize(json);
    }
}
BENCHMARK(BM_SerialisePlayer)->Unit(benchmark::kMicrosecond);

// What the replace costs without the writer: write, flush, rename and folder flush by hand.
bool BareWriteFlushRenameFolderFlush(const SaveSetup& setup, const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    const bool flushed = written && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !flushed || ::rename(temporary.c_str(), path.c_str()) != 0) return false;
    const int folder = ::open(setup.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    const bool folderFlushed = ::fsync(folder) == 0;
    return ::close(folder) == 0 && folderFlushed;
}

// The writer's durable replace waited for (hand-over, the thread's wake-up, the replace), the
// same replace on the calling thread, and the bare write, taken in turns over one file so the
// disk's flush times, which drift from second to second, fall on all three alike. The order
// turns round every lap, so none of them always follows the same one.
void BM_ReplaceAgainstBare(benchmark::State& state) {
    SaveSetup setup;
    const std::string json = setup.Json();
    const std::string path = setup.Path();
    auto& writer = setup.runtime.Service<Engine::DurableWriter>();
    Bench::FrameTimes viaWriter(100000);
    Bench::FrameTimes onThisThread(100000);
    Bench::FrameTimes bare(100000);
    bool failed = false;
    const auto writerReplace = [&] {
        viaWriter.Time([&] {
            writer.Replace(path, json, "player-data");
            writer.WaitUntilDurable();
        });
    };
    const auto atomicReplace = [&] { onThisThread.Time([&] { Engine::Files::ReplaceAtomically(path, json); }); };
    const auto bareWrite = [&] { bare.Time([&] { failed |= !BareWriteFlushRenameFolderFlush(setup, path, json); }); };
    bool forward = true;
    for (auto _ : state) {
        if (forward) {
            writerReplace();
            atomicReplace();
            bareWrite();
        } else {
            bareWrite();
            atomicReplace();
            writerReplace();
        }
        forward = !forward;
    }
    if (failed || writer.Failures() != 0) {
        state.SkipWithError("a write failed");
        return;
    }
    const double bareMedian = bare.Percentile(0.5);
    const double writerMedian = viaWriter.Percentile(0.5);
    const double sameThreadMedian = onThisThread.Percentile(0.5);
    state.counters["writer_p50_us"] = writerMedian;
    state.counters["same_thread_p50_us"] = sameThreadMedian;
    state.counters["bare_p50_us"] = bareMedian;
    state.counters["writer_vs_bare"] = writerMedian / bareMedian;
    state.counters["same_thread_vs_bare"] = sameThreadMedian / bareMedian;
}
BENCHMARK(BM_ReplaceAgainstBare)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
