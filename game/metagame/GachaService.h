#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/metacore/IStaticDataLocator.h"
#include "game/configs/AbilitiesConfigRepository.h"
#include "game/metagame/IRewardService.h"
#include "game/metagame/Money.h"
#include "game/metagame/UpgradeToken.h"

namespace Pellmar::MetaGame {

class Player;

// An offer of ability upgrade tokens for a price.
class GachaOffer {
public:
    GachaOffer(std::string id, int amount, std::shared_ptr<const IReadOnlyMoney> price)
        : _id(std::move(id)), _amount(amount), _price(std::move(price)) {}

    const std::string& Id() const { return _id; }
    // Tokens per purchase.
    int Amount() const { return _amount; }
    const IReadOnlyMoney& Price() const { return *_price; }

private:
    std::string _id;
    int _amount;
    std::shared_ptr<const IReadOnlyMoney> _price;
};

class IGachaService {
public:
    virtual ~IGachaService() = default;
    virtual const std::vector<GachaOffer>& Offers() const = 0;
    virtual void Initialize() = 0;
    virtual std::vector<std::shared_ptr<UpgradeToken>> ApplyOffer(const GachaOffer& offer) = 0;
};

// Sells random upgrade tokens. Not wired into the game: nothing binds or calls it, its prices
// are in a currency the wallet never holds, and no applier takes token items.
class GachaService final : public IGachaService {
public:
    GachaService(std::shared_ptr<IRewardService> rewardService,
                 std::shared_ptr<Orvelt::MetaCore::IStaticDataLocator> staticDataLocator);

    // "x15-ability-tokens" (15 for 100 "sc") and "x30-ability-tokens" (30 for 200 "sc").
    const std::vector<GachaOffer>& Offers() const override { return _offers; }
    // Takes the abilities table from the locator.
    void Initialize() override;
    // Not implemented: throws Engine::Exception.
    std::vector<std::shared_ptr<UpgradeToken>> ApplyOffer(const GachaOffer& offer) override;
    // Spends the price from the player's wallet (which saves), draws the tokens and offers them
    // as a reward. Throws Engine::Exception "Player can't afford gacha." when not covered.
    std::vector<std::shared_ptr<UpgradeToken>> ApplyOffer(const GachaOffer& offer, Player& player);

private:
    std::vector<std::shared_ptr<UpgradeToken>> GenerateTokens(const GachaOffer& offer);

    std::vector<GachaOffer> _offers;
    std::shared_ptr<IRewardService> _rewardService;
    std::shared_ptr<Orvelt::MetaCore::IStaticDataLocator> _staticDataLocator;
    std::shared_ptr<Configs::AbilitiesConfigRepository> _abilityConfigRepository;
};

}  // namespace Pellmar::MetaGame
