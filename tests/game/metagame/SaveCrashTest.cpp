#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Decimal.h"
#include "engine/files/DurableWriter.h"
#include "engine/json/Json.h"
#include "tests/game/metagame/MetaGameFixture.h"

using namespace MetaGameTesting;

namespace {

// Hands every save to the writer and, after each `Batch` of them, waits until they are on the
// disk and reports the "soft" amount of the last one, one line each, down a pipe. With a batch
// above one, the saves between two waits queue up behind the write in flight and take each
// other's place, so most kills land while a write is waiting.
class ReportingProvider final : public RecordingProvider {
public:
    ReportingProvider(int fd, int batch) : _fd(fd), _batch(batch) {}
    void SaveInBackground(const Orvelt::MetaCore::TransferModel& model, const std::string& key) override {
        // Past the recording provider on purpose: it would wait for each save, and these queue up.
        JsonPersistentDataProvider::SaveInBackground(model, key);  // NOLINT(bugprone-parent-virtual-call)
        const auto& saved = static_cast<const Pellmar::MetaGame::PlayerTransferModel&>(model);
        _lastHandedOver = saved.Money->At("soft").ToString() + "\n";
        if (++_handedOver % _batch != 0) return;
        auto& writer = Engine::Runtime::Current().Service<Engine::DurableWriter>();
        WaitForSaves();
        if (writer.Failures() != 0) _exit(5);
        if (::write(_fd, _lastHandedOver.data(), _lastHandedOver.size()) < 0) _exit(3);
    }

private:
    int _fd;
    int _batch;
    int _handedOver = 0;
    std::string _lastHandedOver;
};

// The child: restores the player from the file, as a restarted game does, then pays kill
// rewards until it is killed.
[[noreturn]] void RunChild(int fd, int batch) {
    MetaGame game;
    game.Provider = std::make_shared<ReportingProvider>(fd, batch);
    game.Repository = std::make_shared<Pellmar::MetaGame::PlayerRepository>(
        std::make_shared<Pellmar::MetaGame::PlayerFactory>(game.Locator), game.Provider);
    try {
        game.Start();
        while (true) game.Rewards->ApplyReward("one");
    } catch (...) {
        _exit(4);
    }
}

// Reads from `fd` into `all` until a whole line has arrived (true), or until the child has been
// silent for five seconds or closed the pipe (false).
bool WaitForALine(int fd, std::string& all) {
    while (all.find('\n') == std::string::npos) {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, 5000) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        all.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// The last complete line of what the child reported, after reading the rest of the pipe.
std::optional<Engine::Decimal> LastReported(int fd, std::string all) {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<std::size_t>(n));
    const std::size_t end = all.rfind('\n');
    if (end == std::string::npos) return std::nullopt;
    const std::size_t start = all.rfind('\n', end - 1);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    return Engine::Decimal::Parse(all.substr(from, end - from));
}

// Runs 200 rounds of: start a saving child, kill it after its first completed save, check the file.
void SurviveKills(const TempFolder& folder, int batch) {
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> pause(0, 2000);  // microseconds
    Engine::Decimal lastCompleted;
    int kills = 0;
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            RunChild(fds[1], batch);
        }
        ::close(fds[1]);
        // Killed at a random moment after its first completed save, so every kill lands among
        // saves in flight, however slow the disk is.
        std::string reports;
        const bool saving = WaitForALine(fds[0], reports);
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
        ++kills;
        const std::optional<Engine::Decimal> reported = LastReported(fds[0], std::move(reports));
        ::close(fds[0]);
        ASSERT_TRUE(saving && reported) << "round " << round << ": the child never completed a save";
        lastCompleted = *reported;

        const std::optional<std::string> text = ReadFile(folder.SaveFile());
        ASSERT_TRUE(text) << "round " << round << ": the file vanished after a completed save";
        Pellmar::MetaGame::PlayerTransferModel saved;
        ASSERT_NO_THROW(saved.PopulateFromJson(*text)) << "round " << round << ": " << *text;
        ASSERT_TRUE(saved.Money);
        const Engine::Decimal inFile = saved.Money->At("soft");
        ASSERT_GE(inFile, lastCompleted) << "round " << round;
        lastCompleted = inFile;
    }
    EXPECT_EQ(kills, 200);
    ::testing::Test::RecordProperty("kills", kills);
    std::printf("batch %d: killed %d times, each after a completed save; final soft %s\n", batch, kills,
                lastCompleted.ToString().c_str());
}

}  // namespace

// Kills a process that keeps saving at random moments: the file must always parse and never
// hold less than the last save that completed. Once with every save awaited, once with saves
// queued behind the writer when the kill lands.
TEST(SaveFile, SurvivesBeingKilledMidWrite) {
    struct Case {
        const char* Name;
        int Batch;
    };
    for (const Case& c : {Case{"each save awaited", 1}, Case{"saves queued behind the writer", 20}}) {
        SCOPED_TRACE(c.Name);
        Engine::Runtime runtime;
        TempFolder folder;
        SurviveKills(folder, c.Batch);
    }
}
