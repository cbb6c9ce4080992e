// Start-up: the game binary from process start to its first battle frame (`--headless --frames
// 6`, then exit), against a bare process start (/bin/true) in the same run, each with a fresh
// data folder. "cold" starts with an empty sprite cache, "warm" with one a start before it
// filled. Other builds given as `--anchor NAME=PATH` (or PELLMAR_ANCHOR=PATH) run in turn with
// this one, so every figure comes from the same sitting. Times are p50 / p99 / worst
// milliseconds of wall time over the runs; "rss" is the peak resident size (wait4's ru_maxrss),
// p50 and worst. `--long` adds one run of 36,000 headless frames per binary for its peak RSS.
//
//   build/bench/bench_startup [--runs 30] [--long] [--anchor old=/path/to/pellmar]...
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/SaveFolder.h"

extern char** environ;

namespace {

struct Run {
    double Milliseconds = 0.0;
    double PeakMegabytes = 0.0;
};

// Spawns `binary` with `arguments` and the data and cache folders given, and waits for it.
Run Spawn(const std::string& binary, const std::vector<std::string>& arguments, const std::string& dataFolder,
          const std::string& cacheFolder) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        if (entry.starts_with("XDG_DATA_HOME=") || entry.starts_with("XDG_CACHE_HOME=")) continue;
        environment.push_back(entry);
    }
    environment.push_back("XDG_DATA_HOME=" + dataFolder);
    environment.push_back("XDG_CACHE_HOME=" + cacheFolder);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> words{binary};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The game's log lines would drown the table.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int failed = posix_spawn(&child, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("could not start " + binary);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) throw std::runtime_error("lost " + binary);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(binary + " failed");
    return {std::chrono::duration<double, std::milli>(end - start).count(),
            static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double Percentile(std::vector<double> values, double rank) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(std::llround(rank * static_cast<double>(values.size() - 1)));
    return values[at];
}

struct Binary {
    std::string Name;
    std::string Path;
    std::vector<Run> Cold;
    std::vector<Run> Warm;
    Bench::SaveFolder WarmCache;
};

void Print(const std::string& name, const std::string& kind, const std::vector<Run>& runs) {
    std::vector<double> times;
    std::vector<double> sizes;
    for (const Run& run : runs) {
        times.push_back(run.Milliseconds);
        sizes.push_back(run.PeakMegabytes);
    }
    std::printf("%-10s %-6s %9.1f %9.1f %9.1f %10.1f %10.1f\n", name.c_str(), kind.c_str(), Percentile(times, 0.5),
                Percentile(times, 0.99), Percentile(times, 1.0), Percentile(sizes, 0.5), Percentile(sizes, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 30;
    bool longRun = false;
    std::vector<std::unique_ptr<Binary>> binaries;
    const auto add = [&](std::string name, std::string path) {
        auto binary = std::make_unique<Binary>();
        binary->Name = std::move(name);
        binary->Path = std::move(path);
        binaries.push_back(std::move(binary));
    };
    add("this", PELLMAR_GAME_BINARY);
    if (const char* anchor = std::getenv("PELLMAR_ANCHOR"); anchor != nullptr && *anchor != '\0') add("anchor", anchor);
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--long") {
            longRun = true;
        } else if (argument == "--anchor" && i + 1 < argc) {
            const std::string named = argv[++i];
            const std::size_t equals = named.find('=');
            if (equals == std::string::npos) {
                add("anchor", named);
            } else {
                add(named.substr(0, equals), named.substr(equals + 1));
            }
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--long] [--anchor NAME=PATH]...\n", argv[0]);
            return 2;
        }
    }
    // No seed: older builds have no such option, and start-up does not depend on it.
    const std::vector<std::string> firstBattleFrame{"--headless", "--frames", "6"};
    std::vector<Run> bare;
    try {
        for (auto& binary : binaries) {
            const Bench::SaveFolder data;
            Spawn(binary->Path, firstBattleFrame, data.Path(), binary->WarmCache.Path());
        }
        // In turns, so a busy moment of the machine falls on every binary alike.
        for (int i = 0; i < runs; ++i) {
            for (auto& binary : binaries) {
                const Bench::SaveFolder data;
                const Bench::SaveFolder cache;
                bare.push_back(Spawn("/bin/true", {}, data.Path(), cache.Path()));
                binary->Cold.push_back(Spawn(binary->Path, firstBattleFrame, data.Path(), cache.Path()));
                const Bench::SaveFolder warmData;
                binary->Warm.push_back(
                    Spawn(binary->Path, firstBattleFrame, warmData.Path(), binary->WarmCache.Path()));
            }
        }
        std::printf("%d runs each; milliseconds from process start to exit, peak RSS in MB\n", runs);
        std::printf("%-10s %-6s %9s %9s %9s %10s %10s\n", "binary", "start", "p50", "p99", "worst", "rss p50",
                    "rss worst");
        Print("/bin/true", "bare", bare);
        for (const auto& binary : binaries) {
            Print(binary->Name, "cold", binary->Cold);
            Print(binary->Name, "warm", binary->Warm);
        }
        if (longRun) {
            std::printf("36,000 headless frames, warm cache: peak RSS in MB, seconds\n");
            for (const auto& binary : binaries) {
                const Bench::SaveFolder data;
                const Run run =
                    Spawn(binary->Path, {"--headless", "--frames", "36000"}, data.Path(), binary->WarmCache.Path());
                std::printf("%-10s %10.1f %9.1f\n", binary->Name.c_str(), run.PeakMegabytes, run.Milliseconds / 1000.0);
            }
        }
        for (const auto& binary : binaries) std::printf("%-10s %s\n", binary->Name.c_str(), binary->Path.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_startup: %s\n", e.what());
        return 1;
    }
    return 0;
}
