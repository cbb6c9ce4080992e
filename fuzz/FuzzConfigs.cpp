// The config readers: any text as each of the five config files. A bad file must fail with an
// exception and leave the table in force as it was.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "game/configs/AbilitiesConfigRepository.h"
#include "game/configs/EnemiesRepository.h"
#include "game/configs/LevelsConfigRepository.h"
#include "game/configs/PlayerConfigRepository.h"
#include "game/configs/RewardsRepository.h"

namespace {

template <class Repository>
void Read(const std::string& text) {
    Repository repository;
    try {
        static_cast<Orvelt::MetaCore::IStaticDataRepository&>(repository).ApplyRawData(text);
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Read<Pellmar::Configs::AbilitiesConfigRepository>(text);
    Read<Pellmar::Configs::PlayerConfigRepository>(text);
    Read<Pellmar::Configs::RewardsRepository>(text);
    Read<Pellmar::Configs::EnemiesRepository>(text);
    Read<Pellmar::Configs::LevelsConfigRepository>(text);
    return 0;
}
