#pragma once

#include <string>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/IRenderer.h"

namespace Engine {

class Camera;
class RenderSystem;

// What a drawable sees while the frame is drawn: the renderer, and the camera's projection
// into renderer space (logical pixels, origin top-left, y down). Valid for one Draw call.
class RenderContext {
public:
    RenderContext(RenderSystem& system, IRenderer& renderer, const Camera& camera);

    IRenderer& Renderer() const { return _renderer; }
    const Camera& ViewCamera() const { return _camera; }
    // World point to renderer space.
    Vector2 WorldToRenderer(Vector3 world) const;
    // Screen point (origin bottom-left, y up) to renderer space.
    Vector2 ScreenToRenderer(Vector2 screen) const;
    // Screen pixels per world unit.
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    // The texture for a sprite path (cached; empty when it cannot be loaded).
    TextureHandle Texture(const std::string& path) const;

private:
    RenderSystem& _system;
    IRenderer& _renderer;
    const Camera& _camera;
    float _pixelsPerUnit;
};

// A component that draws itself. It registers with the RenderSystem while it is active and
// enabled; the Render phase calls Draw for each, in the order they registered, and the
// renderer orders their commands by sorting order.
class IDrawable {
public:
    virtual ~IDrawable() = default;
    virtual void Draw(RenderContext& context) = 0;

private:
    friend class RenderSystem;
    bool _registered = false;  // on the render system's list, so adding again costs no search
};

}  // namespace Engine
