/*
 * Sells bundles of randomly drawn ability tokens. A purchase passes through the ApplyOffer
 * overload that takes a player: it takes the price from the player, draws the tokens, hands them
 * to the reward service and returns the same list to the caller. Initialize has to run first,
 * because the draw reads the abilities table it fetches.
 */
#include "game/metagame/GachaService.h"

#include <utility>

#include "engine/core/Exception.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "game/metagame/Player.h"

namespace Pellmar::MetaGame {

GachaService::GachaService(std::shared_ptr<IRewardService> rewardService,
                           std::shared_ptr<Orvelt::MetaCore::IStaticDataLocator> staticDataLocator)
    : _rewardService(std::move(rewardService)), _staticDataLocator(std::move(staticDataLocator)) {
    _offers.emplace_back("x15-ability-tokens", 15, Money::Of("sc", Engine::Decimal(100)));
    _offers.emplace_back("x30-ability-tokens", 30, Money::Of("sc", Engine::Decimal(200)));
}

void GachaService::Initialize() {
    _abilityConfigRepository = _staticDataLocator->Get<Configs::AbilitiesConfigRepository>();
}

std::vector<std::shared_ptr<UpgradeToken>> GachaService::ApplyOffer(const GachaOffer&) {
    throw Engine::Exception("The method or operation is not implemented.");
}

std::vector<std::shared_ptr<UpgradeToken>> GachaService::ApplyOffer(const GachaOffer& offer, Player& player) {
    // The cover test runs first, so a spend is attempted only for a price the wallet holds; a
    // refusal by either call ends the purchase before any token is drawn.
    if (!player.Money().IsCover(offer.Price()) || !player.TrySpentMoney(offer.Price())) {
        throw Engine::Exception("Player can't afford gacha.");
    }
    std::vector<std::shared_ptr<UpgradeToken>> tokens = GenerateTokens(offer);
    _rewardService->ApplyReward(tokens);
    return tokens;
}

std::vector<std::shared_ptr<UpgradeToken>> GachaService::GenerateTokens(const GachaOffer& offer) {
    if (!_abilityConfigRepository) throw Engine::Exception("The gacha service was not initialized.");
    std::vector<std::shared_ptr<UpgradeToken>> tokens;
    // A zero or negative amount yields no tokens, and returns before the table is read, so an
    // empty table is no error here.
    if (offer.Amount() <= 0) return tokens;
    const auto records = _abilityConfigRepository->All();
    if (records.empty()) throw Engine::Exception("The abilities table is empty.");
    auto& random = Engine::Runtime::Current().Service<Engine::Random>();
    for (int i = 0; i < offer.Amount(); ++i) {
        // The index is drawn anew on each pass, so one ability can come up several times. An offer
        // of 15 gives 15 separate token objects, not one per ability with a count.
        const auto& record = records[static_cast<std::size_t>(random.Range(0, static_cast<int>(records.size())))];
        tokens.push_back(std::make_shared<UpgradeToken>(record->Id.value_or(""), 1));
    }
    return tokens;
}

}  // namespace Pellmar::MetaGame
