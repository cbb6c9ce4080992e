/*
 * Sends coins from a sprite to a target and reuses them after they land. Emit takes each coin from
 * TakeCoin, places it, starts its tween and records both in _flying; Tick later moves coins whose
 * tween has ended to _landed, from where TakeCoin picks them up again. UseTemplate ties the
 * waiting coins to one template and runs before they are counted or taken.
 */
#include "game/ui/CoinFlights.h"

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace Pellmar::UI {

int CoinFlights::Emit(const CoinFlightParts& parts, float duration, Engine::Random& random) {
    Engine::Tweens& tweens = Engine::Runtime::Current().Service<Engine::Tweens>();
    // Tick is what puts landed coins away, so this component must be registered for ticks whenever
    // coins fly.
    tweens.AddTicker(*this);
    const int count = random.Range(1, 4);
    for (int i = 0; i < count; ++i) {
        Engine::GameObject& coin = TakeCoin(parts);
        const Engine::Vector3 start =
            parts.Camera->WorldToScreenPoint(RandomPosition(random, parts.Sprite->WorldBounds()));
        const Engine::Vector3 end = parts.Target->Position();
        coin.GetTransform().SetPosition(start);
        const Engine::TweenHandle tween = tweens.MoveTo(coin.GetTransform(), end, duration, Engine::Ease::InOutCubic);
        // The tween handle is kept with the coin because Tick asks it whether the flight is over.
        _flying.push_back({Engine::ObjectRef<Engine::GameObject>(coin), tween});
    }
    return count;
}

// One component per screen object, so successive flights draw on the same waiting coins.
CoinFlights& CoinFlights::Of(Engine::GameObject& screen) {
    if (CoinFlights* flights = screen.GetComponent<CoinFlights>()) return *flights;
    return screen.AddComponent<CoinFlights>();
}

void CoinFlights::Reserve(const Engine::GameObject& coinTemplate, Engine::Transform& parent, std::size_t count) {
    // Comes before the count, or waiting copies of a different template would be taken as part of
    // the reserve.
    UseTemplate(coinTemplate);
    Engine::Scene& scene = Engine::Runtime::Current().Service<Engine::Scene>();
    // Flying coins don't count: with 2 waiting and a count of 6, four more are made.
    while (_landed.size() < count) {
        Engine::GameObject& coin = scene.Instantiate(coinTemplate, parent, true);
        coin.SetActive(false);
        _landed.emplace_back(coin);
    }
}

void CoinFlights::UseTemplate(const Engine::GameObject& coinTemplate) {
    // Templates are compared by identity, so an equal-looking but different object still empties
    // the waiting list.
    if (_template.TryGet() == &coinTemplate) return;
    Engine::Scene& scene = Engine::Runtime::Current().Service<Engine::Scene>();
    for (const auto& landed : _landed) {
        if (Engine::GameObject* coin = landed.TryGet()) scene.Destroy(*coin);
    }
    _landed.clear();
    _template = Engine::ObjectRef<const Engine::GameObject>(coinTemplate);
}

Engine::GameObject& CoinFlights::TakeCoin(const CoinFlightParts& parts) {
    UseTemplate(*parts.CoinPrefab);
    while (!_landed.empty()) {
        Engine::GameObject* coin = _landed.back().TryGet();
        // Removed before it is examined, so a coin that turns out to be unusable also leaves the
        // list and the loop is sure to end.
        _landed.pop_back();
        // The coin may have been destroyed or moved to another parent while it waited; the search
        // then goes on with the next one.
        if (coin == nullptr || coin->GetTransform().Parent() != parts.Parent) continue;
        if (coin->Name() != parts.CoinPrefab->Name()) coin->SetName(parts.CoinPrefab->Name());
        Engine::Transform& transform = coin->GetTransform();
        transform.SetAsLastSibling();
        // As a new copy keeping the world placement: the canvas may have been scaled (a resized
        // window) since the coin was made.
        transform.SetRotation(parts.CoinPrefab->GetTransform().Rotation());
        transform.SetLossyScale(parts.CoinPrefab->GetTransform().LossyScale());
        // Activated with its rotation and scale already restored; the position is set by Emit.
        coin->SetActive(true);
        return *coin;
    }
    return Engine::Runtime::Current().Service<Engine::Scene>().Instantiate(*parts.CoinPrefab, *parts.Parent, true);
}

// Compacts _flying in place, with kept as the next slot to write. If the first and third of three
// coins still fly, the third moves to the second slot and the list shrinks to two.
void CoinFlights::Tick(float) {
    const Engine::Tweens& tweens = Engine::Runtime::Current().Service<Engine::Tweens>();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _flying.size(); ++i) {
        Engine::GameObject* coin = _flying[i].Coin.TryGet();
        // A coin destroyed in flight is neither kept nor put away, so its entry disappears with
        // the final resize.
        if (coin == nullptr) continue;
        if (tweens.IsPlaying(_flying[i].Tween)) {
            // Skips moving an entry onto itself, which could leave its reference empty.
            if (kept != i) _flying[kept] = std::move(_flying[i]);
            ++kept;
            continue;
        }
        coin->SetActive(false);
        _landed.push_back(std::move(_flying[i].Coin));
    }
    _flying.resize(kept);
}

}  // namespace Pellmar::UI
