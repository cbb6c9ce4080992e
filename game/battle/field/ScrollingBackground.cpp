/*
 * Builds and moves an endless strip of tiles. Initialize must come first, because it measures the
 * tile width that Step needs for recycling and spacing. Scroll then runs a frame loop that calls
 * Step, which shifts the parent object and so its child tiles, and keeps the deque in
 * left-to-right order by moving the front tile to the back.
 */
#include "game/battle/field/ScrollingBackground.h"

#include "engine/core/Exception.h"
#include "engine/core/Runtime.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Awaitables.h"

namespace Pellmar::GamePlay {

namespace {

// The first sprite renderer on `object` or, depth first, on its active children. The template
// itself may be inactive (a second Initialize, or an inactive template file).
Engine::SpriteRenderer* FindTileRenderer(const Engine::GameObject& object) {
    if (auto* renderer = object.GetComponent<Engine::SpriteRenderer>()) return renderer;
    for (const Engine::GameObject& child : object.Children()) {
        // An inactive child is skipped with everything below it.
        if (!child.ActiveSelf()) continue;
        if (auto* renderer = FindTileRenderer(child)) return renderer;
    }
    return nullptr;
}

}  // namespace

void ScrollingBackground::DescribeFields(Engine::FieldTable<ScrollingBackground> fields) {
    fields.Add("BackgroundTilePrefab", &ScrollingBackground::BackgroundTilePrefab);
}

void ScrollingBackground::Initialize() {
    if (!BackgroundTilePrefab.Exists()) {
        throw Engine::Exception("The scrolling background '" + GetGameObject().Name() + "' has no tile template.");
    }
    Engine::GameObject& prefab = BackgroundTilePrefab.Get();
    const Engine::SpriteRenderer* renderer = FindTileRenderer(prefab);
    if (renderer == nullptr) {
        throw Engine::Exception("The background tile '" + prefab.Name() + "' has no sprite renderer to measure.");
    }
    const float width = renderer->WorldBounds().Size().X;
    // A tile without width would pile every tile on one spot and extend the strip every frame.
    if (!(width > 0.0f)) {
        // The negated test above also brings a NaN width here, which a plain check for zero or
        // less would let through.
        throw Engine::Exception("The background tile '" + prefab.Name() + "' has no width to lay out.");
    }
    _tileWidth = width;
    CreateBackgroundTile(0.0f);
    CreateBackgroundTile(_tileWidth);
    CreateBackgroundTile(2.0f * _tileWidth);
    prefab.SetActive(false);
}

Engine::Task<> ScrollingBackground::Scroll(float speed, float time) {
    // The coroutine gets a weak reference instead of using this, so it can notice after a frame
    // that the component has gone.
    return RunScroll(Engine::ObjectRef<ScrollingBackground>(*this), speed, time);
}

Engine::Task<> ScrollingBackground::RunScroll(Engine::ObjectRef<ScrollingBackground> self, float speed, float time) {
    Engine::FrameLoop& loop = Engine::Runtime::Current().Loop();
    float elapsed = 0.0f;
    // Time is counted in whole frames, so the last step may overshoot: with time 0.1 and frames of
    // 0.04 it steps at elapsed 0, 0.04 and 0.08 and moves for 0.12 seconds. A time of 0 or less
    // moves nothing.
    while (time - elapsed > 0.0f && self.Exists()) {
        const float deltaTime = loop.DeltaTime();
        self->Step(-speed * deltaTime);
        elapsed += deltaTime;
        co_await Engine::NextFrame();
    }
}

void ScrollingBackground::Step(float shift) {
    Engine::Transform& transform = GetTransform();
    Engine::Vector3 position = transform.Position();
    position.X += shift;
    transform.SetPosition(position);

    // With width 10 and tiles at -10, 0 and 10, the front tile is moved to 10 + 10 = 20. Two tiles
    // are needed, since the new place is measured from the tile before it.
    if (_backgroundTiles.size() >= 2 && _backgroundTiles.front()->GetTransform().Position().X <= -_tileWidth) {
        // Copied before pop_front, which destroys the deque's own reference.
        Engine::ObjectRef<Engine::GameObject> tile = _backgroundTiles.front();
        _backgroundTiles.pop_front();
        _backgroundTiles.push_back(tile);
        const float secondToLast = _backgroundTiles[_backgroundTiles.size() - 2]->GetTransform().Position().X;
        tile->GetTransform().SetPosition({secondToLast + _tileWidth, position.Y, position.Z});
    }
    if (!_backgroundTiles.empty()) {
        const float lastX = _backgroundTiles.back()->GetTransform().Position().X;
        if (lastX <= position.X + _tileWidth) CreateBackgroundTile(lastX + _tileWidth);
    }
}

void ScrollingBackground::CreateBackgroundTile(float xPosition) {
    Engine::Transform& transform = GetTransform();
    Engine::GameObject& tile = Engine::CurrentScene().Instantiate(BackgroundTilePrefab.Get(), transform);
    const Engine::Vector3 position = transform.Position();
    tile.GetTransform().SetPosition({xPosition, position.Y, position.Z});
    // The template is hidden once laid out, and a copy takes its flag: tiles added while
    // scrolling would be invisible.
    tile.SetActive(true);
    _backgroundTiles.emplace_back(tile);
}

}  // namespace Pellmar::GamePlay
