#include "game/ui/CoinFlight.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tweens/Tweens.h"

namespace Pellmar::UI {

std::string MissingCoinFlightPart(const CoinFlightParts& parts) {
    if (parts.CoinPrefab == nullptr) return "the coin template";
    if (parts.Parent == nullptr) return "the screen's transform";
    if (parts.Camera == nullptr) return "a camera";
    if (parts.Target == nullptr) return "the currency icon";
    if (parts.Sprite == nullptr) return "the fallen unit's sprite";
    return {};
}

Engine::Vector3 RandomPosition(Engine::Random& random, const Engine::Bounds& bounds) {
    const Engine::Vector3 low = bounds.Min();
    const Engine::Vector3 high = bounds.Max();
    const float x = low.X + (high.X - low.X) * random.Value();
    const float y = low.Y + (high.Y - low.Y) * random.Value();
    const float z = low.Z + (high.Z - low.Z) * random.Value();
    // The bounds' closest point: the drawn point is inside already, this only guards rounding.
    return {std::clamp(x, low.X, high.X), std::clamp(y, low.Y, high.Y), std::clamp(z, low.Z, high.Z)};
}

int EmitCoins(const CoinFlightParts& parts, float duration, Engine::Random& random) {
    Engine::Runtime& runtime = Engine::Runtime::Current();
    Engine::Scene& scene = runtime.Service<Engine::Scene>();
    Engine::Tweens& tweens = runtime.Service<Engine::Tweens>();
    const int count = random.Range(1, 4);
    for (int i = 0; i < count; ++i) {
        Engine::GameObject& coin = scene.Instantiate(*parts.CoinPrefab, *parts.Parent, true);
        const Engine::Vector3 start =
            parts.Camera->WorldToScreenPoint(RandomPosition(random, parts.Sprite->WorldBounds()));
        const Engine::Vector3 end = parts.Target->Position();
        coin.GetTransform().SetPosition(start);
        const Engine::ObjectRef<Engine::GameObject> flying(coin);
        tweens.MoveTo(coin.GetTransform(), end, duration, Engine::Ease::InOutCubic, [flying] {
            if (Engine::GameObject* arrived = flying.TryGet())
                Engine::Runtime::Current().Service<Engine::Scene>().Destroy(*arrived);
        });
    }
    return count;
}

}  // namespace Pellmar::UI
