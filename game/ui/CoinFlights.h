#pragma once

#include <cstddef>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRef.h"
#include "engine/tweens/Tweens.h"
#include "game/ui/CoinFlight.h"

namespace Engine {
class Random;
}

namespace Pellmar::UI {

// The coins flying on one screen. A coin that lands is put away inactive and sent again by a
// later flight, so once as many coins have flown at once as a flight needs, a kill's coins
// allocate nothing.
class CoinFlights final : public Engine::Component, public Engine::ITicked {
public:
    // Starts one to three coins (a uniform draw in [1, 4)), each at the screen point of a random
    // point of the sprite's bounds, flying to the target's position as it was when the coin
    // started over `duration` seconds (eased in and out). Each coin is a new copy of the
    // template under Parent, or a landed copy of it there, made again what a new copy would be:
    // named as the template, last of the parent's children, turned and scaled as the template.
    // A coin goes inactive in the Tweens phase it lands in, so it is not drawn in that frame.
    // Every part must be present (see MissingCoinFlightPart). Returns how many started.
    int Emit(const CoinFlightParts& parts, float duration, Engine::Random& random);
    // Makes landed copies of `coinTemplate` under `parent` until `count` wait, so that the
    // first flights make no coins either.
    void Reserve(const Engine::GameObject& coinTemplate, Engine::Transform& parent, std::size_t count);

    // The flights of `screen` (the coins' parent), added to it on first use.
    static CoinFlights& Of(Engine::GameObject& screen);

    std::size_t Flying() const { return _flying.size(); }
    // Landed coins waiting for a flight.
    std::size_t Landed() const { return _landed.size(); }

    void Tick(float deltaTime) override;

private:
    struct Flight {
        Engine::ObjectRef<Engine::GameObject> Coin;
        Engine::TweenHandle Tween;
    };

    Engine::GameObject& TakeCoin(const CoinFlightParts& parts);
    // Drops the landed coins when they are copies of another template.
    void UseTemplate(const Engine::GameObject& coinTemplate);

    std::vector<Flight> _flying;
    std::vector<Engine::ObjectRef<Engine::GameObject>> _landed;
    // The template the landed coins are copies of.
    Engine::ObjectRef<const Engine::GameObject> _template;
};

}  // namespace Pellmar::UI
