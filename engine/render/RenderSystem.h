#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/render/Color.h"
#include "engine/render/Drawable.h"
#include "engine/render/IRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"

namespace Engine {

class Camera;
class Component;
class Runtime;

// Draws the frame in the Render phase (Runtime service): every registered drawable through
// the main camera into the renderer, when there are both a renderer and an active camera.
// Without a renderer (plain logic tests) nothing is drawn and projections use the default
// 720 x 1280 screen.
class RenderSystem {
public:
    static constexpr int DefaultScreenWidth = 720;
    static constexpr int DefaultScreenHeight = 1280;

    explicit RenderSystem(Runtime& runtime);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Takes the renderer (null: none). Cached textures belong to the old one and are dropped.
    void SetRenderer(std::unique_ptr<IRenderer> renderer);
    IRenderer* Renderer() const { return _renderer.get(); }

    // The logical screen in pixels.
    int ScreenWidth() const { return _renderer ? _renderer->Width() : DefaultScreenWidth; }
    int ScreenHeight() const { return _renderer ? _renderer->Height() : DefaultScreenHeight; }

    // The first enabled camera of an active object, in the order cameras were enabled; null
    // when there is none.
    Camera* MainCamera() const;
    // Frames drawn so far.
    std::uint64_t FramesDrawn() const { return _framesDrawn; }

    // Called by drawable components and cameras when they are enabled. Disabled, inactive
    // and destroyed ones are skipped, and the destroyed ones dropped, at each frame.
    // Throws Engine::Exception when `drawable` is not an IDrawable.
    void AddDrawable(Component& drawable);
    // The same for a caller whose type is drawable already, as every drawable's OnEnable is: it
    // needs no cast across the hierarchy, which costs more than the rest of the call.
    template <class T>
        requires std::derived_from<T, Component> && std::derived_from<T, IDrawable>
    void AddDrawable(T& drawable) {
        Register(drawable, drawable);
    }
    void AddCamera(Camera& camera);

    TextureHandle Texture(const std::string& path);

    // Loads every texture named (ITextureUser) by the scene's objects and by the templates
    // loaded so far, each readied for the size it is drawn at through the main camera, so the
    // first frame showing a template's copy (the first boss) draws as fast as the others. The
    // Render phase does this before it draws the first frame of a scene, and again after
    // templates were loaded.
    void PrepareTextures();
    bool NeedsPreparing() const;

    // Draws one frame now (the Render phase does this every frame).
    void RenderFrame();

private:
    void Register(Component& drawable, IDrawable& drawn);
    Runtime& _runtime;
    PhaseHandlerId _handler = 0;
    std::unique_ptr<IRenderer> _renderer;
    struct Drawable {
        ObjectRef<Component> Owner;
        IDrawable* Drawn;
    };
    std::vector<Drawable> _drawables;
    std::vector<ObjectRef<Camera>> _cameras;
    std::unordered_map<std::string, TextureHandle> _textures;
    // What the last PrepareTextures saw: the scene's path and the number of templates loaded.
    bool _prepared = false;
    std::string _preparedScene;
    std::size_t _preparedTemplates = 0;
    std::uint64_t _framesDrawn = 0;
};

}  // namespace Engine
