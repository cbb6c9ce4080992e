/*
 * Stateless helpers for a coin flight: one names a missing part, the other draws a starting point
 * inside a box.
 */
#include "game/ui/CoinFlight.h"

#include <algorithm>

#include "engine/core/Random.h"

namespace Pellmar::UI {

std::string MissingCoinFlightPart(const CoinFlightParts& parts) {
    // The order decides what is reported: with both camera and sprite missing, only the camera is
    // named.
    if (parts.CoinPrefab == nullptr) return "the coin template";
    if (parts.Parent == nullptr) return "the screen's transform";
    if (parts.Camera == nullptr) return "a camera";
    if (parts.Target == nullptr) return "the currency icon";
    if (parts.Sprite == nullptr) return "the fallen unit's sprite";
    return {};
}

// Each axis takes its own draw: from 2 to 6, a draw of 0.25 gives 3.
Engine::Vector3 RandomPosition(Engine::Random& random, const Engine::Bounds& bounds) {
    const Engine::Vector3 low = bounds.Min();
    const Engine::Vector3 high = bounds.Max();
    const float x = low.X + (high.X - low.X) * random.Value();
    const float y = low.Y + (high.Y - low.Y) * random.Value();
    const float z = low.Z + (high.Z - low.Z) * random.Value();
    // The bounds' closest point: the drawn point is inside already, this only guards rounding.
    return {std::clamp(x, low.X, high.X), std::clamp(y, low.Y, high.Y), std::clamp(z, low.Z, high.Z)};
}

}  // namespace Pellmar::UI
