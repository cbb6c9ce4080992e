#include "fuzz/FuzzSupport.h"

#include <string>

#include "engine/core/RecyclingAllocator.h"
#include "engine/files/Files.h"
#include "game/configs/AbilitiesConfigRepository.h"
#include "game/configs/EnemiesRepository.h"
#include "game/configs/LevelsConfigRepository.h"
#include "game/configs/PlayerConfigRepository.h"
#include "game/configs/RewardsRepository.h"

// Carved blocks lie in chunks the address sanitizer does not check (and whose objects it reports as
// leaked at exit): the fuzz build must see its sanitizer as the GCC one does.
static_assert(!Engine::BlockRecycler::CarvesBlocks, "The fuzz build must take every recycled block from the heap.");

namespace Fuzz {

namespace {

template <class Repository>
std::shared_ptr<Repository> Loaded(const std::string& name) {
    auto repository = std::make_shared<Repository>();
    const std::string text = Engine::Files::ReadAllText(std::string(PELLMAR_RESOURCES_DIR) + "/Configs/main/" + name);
    static_cast<Orvelt::MetaCore::IStaticDataRepository&>(*repository).ApplyRawData(text);
    return repository;
}

}  // namespace

std::shared_ptr<Orvelt::MetaCore::StaticDataLocator> ShippedConfigs() {
    auto locator = std::make_shared<Orvelt::MetaCore::StaticDataLocator>();
    locator->Register(Loaded<Pellmar::Configs::AbilitiesConfigRepository>("abilities-config"))
        .Register(Loaded<Pellmar::Configs::PlayerConfigRepository>("player-config"))
        .Register(Loaded<Pellmar::Configs::RewardsRepository>("rewards-config"))
        .Register(Loaded<Pellmar::Configs::EnemiesRepository>("enemies-config"))
        .Register(Loaded<Pellmar::Configs::LevelsConfigRepository>("levels-config"));
    return locator;
}

}  // namespace Fuzz
