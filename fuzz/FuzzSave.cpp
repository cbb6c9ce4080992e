// The save reader: any text as "player-data". What it accepts must restore a player, survive a
// kill reward and a stat upgrade, and be written back in a form the reader takes again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "engine/core/Decimal.h"
#include "fuzz/FuzzSupport.h"
#include "game/metagame/Player.h"
#include "game/metagame/PlayerFactory.h"
#include "game/metagame/PlayerRepository.h"
#include "game/metagame/PlayerTransferModel.h"
#include "game/metagame/RewardItem.h"

namespace {

// Keeps nothing: each save is written and read straight back.
class RoundTripProvider : public Orvelt::MetaCore::IPersistentDataProvider {
public:
    void Save(const Orvelt::MetaCore::TransferModel& model, const std::string&) override {
        const std::string text = model.ToJson();
        Pellmar::MetaGame::PlayerTransferModel again;
        try {
            again.PopulateFromJson(text);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "The game wrote a save it refuses: %s\n%s\n", error.what(), text.c_str());
            std::abort();
        }
    }

protected:
    bool TryRead(const std::string&, Orvelt::MetaCore::TransferModel&) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto locator = Fuzz::ShippedConfigs();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Pellmar::MetaGame::PlayerTransferModel record;
    try {
        record.PopulateFromJson(text);
    } catch (const std::exception&) {
        return 0;
    }
    auto repository = std::make_shared<Pellmar::MetaGame::PlayerRepository>(
        std::make_shared<Pellmar::MetaGame::PlayerFactory>(locator), std::make_shared<RoundTripProvider>());
    try {
        repository->ApplyUpdates(record);
    } catch (const std::exception&) {
        return 0;  // refused at start, as a bad save must be
    }
    Pellmar::MetaGame::Player& player = *repository->Entity();
    try {
        player.TryApply(Pellmar::MetaGame::MoneyRewardItem("soft", Engine::Decimal(5)));
        player.UpgradeStat(Pellmar::MetaGame::StatType::Attack);
        (void)player.Attack();
        (void)player.HitPointsRecovery();
    } catch (const std::exception& error) {
        // A wallet past the decimal range fails its payment; anything else is a finding.
        if (std::string(error.what()).find("Decimal overflow") == std::string::npos) {
            std::fprintf(stderr, "A restored player failed in play: %s\n", error.what());
            std::abort();
        }
    }
    return 0;
}
