#pragma once

#include <deque>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Task.h"

namespace Pellmar::GamePlay {

// The battle's backdrop: an endless strip of identical tiles under this object. Initialize lays
// out three tiles from world x 0; Scroll slides the object to the left, moving a tile that has
// passed one tile width left of the world origin to the right end, and adding a tile when the
// right end comes within one width of the object. Tiles are children of this object and are
// never destroyed; effects and dead bodies placed under it scroll with it.
class ScrollingBackground : public Engine::Component {
public:
    static constexpr std::string_view SerializedName = "Pellmar.GamePlay.ScrollingBackground";

    static void DescribeFields(Engine::FieldTable<ScrollingBackground> fields);

    // The template of one tile (editor-set): it or one of its active children carries a sprite
    // renderer whose world width is the tile width. Deactivated by Initialize.
    Engine::ObjectRef<Engine::GameObject> BackgroundTilePrefab;

    // Measures the tile, creates tiles at world x 0, width and 2 x width, then deactivates the
    // template. Throws Engine::Exception when the template is missing, carries no sprite
    // renderer or its width is not above 0. Call once per scene.
    void Initialize();

    // Moves the background left at `speed` world units per second for `time` seconds of scaled
    // game time: the first step within the call, one step per frame after it. Completes when the
    // time is used up, or at the next step once the component is gone.
    Engine::Task<> Scroll(float speed, float time);

    // The background's own transform.
    Engine::Transform& ObjectHolder() const { return GetTransform(); }

    // The tiles, left to right.
    const std::deque<Engine::ObjectRef<Engine::GameObject>>& Tiles() const { return _backgroundTiles; }
    float TileWidth() const { return _tileWidth; }

private:
    static Engine::Task<> RunScroll(Engine::ObjectRef<ScrollingBackground> self, float speed, float time);
    void Step(float shift);
    void CreateBackgroundTile(float xPosition);

    std::deque<Engine::ObjectRef<Engine::GameObject>> _backgroundTiles;
    float _tileWidth = 0.0f;
};

}  // namespace Pellmar::GamePlay
