#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Bench {

// A fresh folder for the save file of one benchmark, removed afterwards.
class SaveFolder {
public:
    SaveFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pellmar-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        _path = pattern;
    }
    ~SaveFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

// A lap of the battle is a battle and a boss fight, and each of them starts with the ability
// runner's OnBattleStart (the battle world's AbilityRunner().Starts counts them).
constexpr int StartsPerLap = 2;

// Laps played before the shipped level's later laps are measured. The pools fill during the first
// lap, after its busiest moments, and objects share their blocks' sizes with the units, so the
// first lap with full pools is the one that sets how many recycled blocks are in use at once.
constexpr int WarmLaps = 2;

}  // namespace Bench
