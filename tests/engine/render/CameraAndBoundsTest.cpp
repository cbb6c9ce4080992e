/*
 * Checks the orthographic camera's mapping between world units and screen pixels, the render
 * system's choice of main camera, and the world bounds of sprites and colliders under a
 * transformed parent. Each test creates its own Runtime and takes the scene, and where needed the
 * render system, from it as services. The expected numbers are worked out by hand from positions,
 * scales and a quarter turn.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {

using Engine::Vector3;

// Compares axis by axis with a small tolerance, as rotation and division in floats need not give
// exact results.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.X, expected.X, 1e-3f);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-3f);
    EXPECT_NEAR(actual.Z, expected.Z, 1e-3f);
}

TEST(Camera, ProjectsWorldToScreenPixelsAndBack) {
    Engine::Runtime runtime;
    auto& camera = runtime.Service<Engine::Scene>().CreateObject("Camera").AddComponent<Engine::Camera>();
    camera.OrthographicSize = 5.0f;  // 1280 px tall over 10 units: 128 px per unit
    camera.GetTransform().SetPosition({2.0f, 1.0f, -10.0f});
    struct Case {
        Vector3 World;
        Vector3 Screen;
    };
    // The screen is 720 x 1280 with y growing upwards from the bottom. The point (3, 3, 0) is 1
    // unit right of the camera and 2 above it: 360 + 128 = 488 and 640 + 256 = 896. The third
    // value is the distance along z from the camera, 0 - (-10) = 10.
    const Case cases[] = {
        {{2.0f, 1.0f, 0.0f}, {360.0f, 640.0f, 10.0f}},             // the camera's own point: the centre
        {{3.0f, 3.0f, 0.0f}, {488.0f, 896.0f, 10.0f}},             // up and right
        {{2.0f - 2.8125f, 1.0f - 5.0f, 4.0f}, {0.0f, 0.0f, 14.0f}},  // bottom-left corner
        {{2.0f + 2.8125f, 6.0f, -10.0f}, {720.0f, 1280.0f, 0.0f}},   // top-right corner, at the camera's depth
    };
    for (const Case& c : cases) {
        ExpectNear(camera.WorldToScreenPoint(c.World), c.Screen);
        ExpectNear(camera.ScreenToWorldPoint(c.Screen), c.World);
    }
    EXPECT_FLOAT_EQ(camera.PixelsPerUnit(), 128.0f);
    camera.OrthographicSize = 10.0f;
    // Twice the size halves the scale to 64 px per unit, so the same point is at 360 + 64 and 640
    // + 128. The new size counts at once, without a step.
    ExpectNear(camera.WorldToScreenPoint({3.0f, 3.0f, 0.0f}), {424.0f, 768.0f, 10.0f});
}

TEST(Camera, MainCameraIsTheFirstEnabledOne) {
    Engine::Runtime runtime;
    auto& scene = runtime.Service<Engine::Scene>();
    auto& render = runtime.Service<Engine::RenderSystem>();
    EXPECT_EQ(render.MainCamera(), nullptr);
    auto& first = scene.CreateObject("A").AddComponent<Engine::Camera>();
    auto& second = scene.CreateObject("B").AddComponent<Engine::Camera>();
    EXPECT_EQ(render.MainCamera(), &first);
    first.GetGameObject().SetActive(false);
    EXPECT_EQ(render.MainCamera(), &second);
    scene.Destroy(second.GetGameObject());
    // The check comes after a full step, so it says nothing about the moment right after Destroy.
    // With the first camera inactive and the second destroyed, none is left.
    runtime.Step(0.25f);
    EXPECT_EQ(render.MainCamera(), nullptr);
    first.GetGameObject().SetActive(true);
    EXPECT_EQ(render.MainCamera(), &first);
}

TEST(Bounds, SpriteAndColliderBoundsFollowTheTransformEvenWhenInactive) {
    Engine::Runtime runtime;
    auto& scene = runtime.Service<Engine::Scene>();
    Engine::GameObject& parent = scene.CreateObject("Parent");
    parent.GetTransform().SetPosition({1.0f, 1.0f, 0.0f});
    parent.GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    Engine::GameObject& body = parent.CreateChild("Body");
    // The parent's scale of 2 applies to this offset: 1 + 2 * 1 = 3 and 1 + 2 * 0.5 = 2 in the
    // world, with z left at 3.
    body.GetTransform().SetLocalPosition({1.0f, 0.5f, 3.0f});
    body.GetTransform().SetLocalRotation(90.0f);

    auto& sprite = body.AddComponent<Engine::SpriteRenderer>();
    auto& collider = body.AddComponent<Engine::BoxCollider2D>();
    collider.Size = {2.0f, 1.0f};
    collider.Offset = {0.5f, 0.0f};
    collider.Depth = 2.0f;

    // Without a size or a renderer the sprite is a point at its centre.
    ExpectNear(sprite.WorldBounds().Center, {3.0f, 2.0f, 3.0f});
    ExpectNear(sprite.WorldBounds().Extents, {0.0f, 0.0f, 0.0f});
    sprite.SetSize({1.0f, 2.0f});
    ExpectNear(sprite.WorldBounds().Center, {3.0f, 2.0f, 3.0f});
    // The 1 x 2 sprite becomes 2 x 1 when turned and 4 x 2 when scaled; extents are half of that.
    ExpectNear(sprite.WorldBounds().Extents, {2.0f, 1.0f, 0.0f});

    // Turned a quarter: the 2 x 1 box (offset 0.5 along its own x) stands up, doubled by the parent.
    parent.SetActive(false);
    ExpectNear(sprite.WorldBounds().Extents, {2.0f, 1.0f, 0.0f});
    const Engine::Bounds box = collider.WorldBounds();
    // The offset (0.5, 0) turns to (0, 0.5) and doubles to (0, 1), which moves the centre from y 2
    // to y 3. With these extents the box spans x 2 to 4, y 1 to 5 and z 2 to 4, the limits probed
    // below.
    ExpectNear(box.Center, {3.0f, 3.0f, 3.0f});
    ExpectNear(box.Extents, {1.0f, 2.0f, 1.0f});
    EXPECT_TRUE(box.Contains({2.0f, 1.0f, 2.0f}));    // a corner, inclusive
    EXPECT_TRUE(box.Contains({4.0f, 5.0f, 4.0f}));
    EXPECT_FALSE(box.Contains({3.0f, 3.0f, 4.01f}));  // beyond the depth
    EXPECT_FALSE(box.Contains({4.01f, 3.0f, 3.0f}));
}

}  // namespace
