#pragma once

#include <string>

#include "engine/math/Bounds.h"

namespace Engine {
class Camera;
class GameObject;
class Random;
class SpriteRenderer;
class Transform;
}  // namespace Engine

namespace Pellmar::UI {

// What one flight of coins needs (see CoinFlights); pointers are non-owning and valid for the call.
struct CoinFlightParts {
    // The template of one coin, copied under Parent keeping its world placement.
    const Engine::GameObject* CoinPrefab = nullptr;
    // A screen-space UI object: its world units are screen pixels.
    Engine::Transform* Parent = nullptr;
    // Projects the fallen unit's sprite to the screen.
    const Engine::Camera* Camera = nullptr;
    // Where the coins fly to, read as each coin starts.
    const Engine::Transform* Target = nullptr;
    // The fallen unit's sprite; its bounds are read for each coin.
    const Engine::SpriteRenderer* Sprite = nullptr;
};

// The name of the first part missing, or empty when the flight can be made.
std::string MissingCoinFlightPart(const CoinFlightParts& parts);

// A point drawn uniformly in `bounds` (x, then y, then z, both ends included).
Engine::Vector3 RandomPosition(Engine::Random& random, const Engine::Bounds& bounds);

}  // namespace Pellmar::UI
