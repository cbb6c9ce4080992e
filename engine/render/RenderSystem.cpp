/*
 * Runs a frame as one sequence: prepare textures if something changed, begin, draw through the
 * main camera, end, then drop the destroyed. Drawables and cameras join their lists when enabled
 * and are held by references that reveal their death, so they need not unregister. Drawing code
 * receives a RenderContext, which converts world points for the renderer and fetches textures
 * through the system's path cache. Preparation and drawing share that cache, so what the first
 * loads the second finds ready, until a new renderer empties it.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/TextureNeeds.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace Engine {

RenderContext::RenderContext(RenderSystem& system, IRenderer& renderer, const Camera& camera)
    : _system(system), _renderer(renderer), _camera(camera), _pixelsPerUnit(camera.PixelsPerUnit()) {}

Vector2 RenderContext::WorldToRenderer(Vector3 world) const {
    return ScreenToRenderer(_camera.WorldToScreenPoint(world).XY());
}

Vector2 RenderContext::ScreenToRenderer(Vector2 screen) const {
    // Screen y grows upwards and renderer y downwards: with a height of 1280, screen y 100 becomes
    // 1180.
    return {screen.X, static_cast<float>(_renderer.Height()) - screen.Y};
}

TextureHandle RenderContext::Texture(const std::string& path) const { return _system.Texture(path); }

RenderSystem::RenderSystem(Runtime& runtime) : _runtime(runtime) {
    _handler = runtime.Loop().AddHandler(FramePhase::Render, [this] { RenderFrame(); });
}

// The handler captured `this`, so it must not outlive the system.
RenderSystem::~RenderSystem() { _runtime.Loop().RemoveHandler(_handler); }

void RenderSystem::SetRenderer(std::unique_ptr<IRenderer> renderer) {
    _textures.clear();
    // Makes the next frame prepare again for the new renderer, even if the scene and the template
    // count are unchanged.
    _prepared = false;
    _renderer = std::move(renderer);
}

Camera* RenderSystem::MainCamera() const {
    for (const auto& camera : _cameras) {
        if (Camera* found = camera.TryGet(); found != nullptr && found->IsActiveAndEnabled()) return found;
    }
    return nullptr;
}

void RenderSystem::AddDrawable(Component& drawable) {
    auto* drawn = dynamic_cast<IDrawable*>(&drawable);
    if (drawn == nullptr) throw Exception(drawable.Describe() + " is not drawable.");
    Register(drawable, *drawn);
}

void RenderSystem::Register(Component& drawable, IDrawable& drawn) {
    // A drawable stays on the list until it dies, so the flag never needs clearing.
    if (drawn._registered) return;
    drawn._registered = true;
    // Drawn is a plain pointer into the owner, so it may be used only after Owner has been found
    // alive.
    _drawables.push_back({ObjectRef<Component>(drawable), &drawn});
}

void RenderSystem::AddCamera(Camera& camera) {
    const ObjectRef<Camera> ref(camera);
    // Cameras carry no registered flag, so the list is searched. One enabled again keeps its old
    // place, and with it its rank in MainCamera.
    if (std::find(_cameras.begin(), _cameras.end(), ref) == _cameras.end()) _cameras.push_back(ref);
}

TextureHandle RenderSystem::Texture(const std::string& path) {
    if (!_renderer || path.empty()) return {};
    if (auto found = _textures.find(path); found != _textures.end()) return found->second;
    const TextureHandle texture = _renderer->LoadTexture(path);
    // The result is kept even when the handle is invalid, so a path that gave none is not tried
    // again until the renderer changes.
    _textures.emplace(path, texture);
    return texture;
}

namespace {

void NameTexturesIn(const GameObject& object, TextureNeeds& needs) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        const auto* user = dynamic_cast<const ITextureUser*>(&object.ComponentAt(i));
        if (user == nullptr) continue;
        try {
            user->NameTextures(needs);
        } catch (...) {
            // Only a head start: the component reports its own failure when it wakes or draws.
        }
    }
    // Neither this walk nor the loop above asks whether an object is active, so hidden ones have
    // their textures named too.
    for (const GameObject& child : object.Children()) NameTexturesIn(child, needs);
}

}  // namespace

void RenderSystem::PrepareTextures() {
    const Scene* scene = _runtime.FindService<Scene>();
    const Resources* resources = _runtime.FindService<Resources>();
    // Recorded before anything is loaded: if a load throws, the next frame draws instead of
    // starting the same preparation again.
    _prepared = true;
    _preparedScene = scene != nullptr ? scene->ScenePath() : std::string();
    _preparedTemplates = resources != nullptr ? resources->TemplateCount() : 0;
    if (!_renderer) return;
    TextureNeeds needs;
    if (scene != nullptr) {
        for (const GameObject* root : scene->RootObjects()) NameTexturesIn(*root, needs);
    }
    if (resources != nullptr) resources->ForEachTemplate([&](const GameObject& root) { NameTexturesIn(root, needs); });
    const Camera* camera = MainCamera();
    const float pixels = camera != nullptr ? camera->PixelsPerUnit() : 0.0f;
    struct Prepared {
        TextureHandle Texture;
        float Width;
        float Height;
    };
    std::vector<Prepared> prepared;
    for (const TextureNeeds::Need& need : needs.All()) {
        const TextureHandle texture = Texture(need.Path);
        // The texture is already loaded and cached by now; only readying it for a size is skipped
        // when there is no camera scale or no area.
        if (!texture.Valid() || !(pixels > 0.0f) || need.WorldSize.X == 0.0f || need.WorldSize.Y == 0.0f) continue;
        // A mirrored object has a negative scale, hence the absolute values. A need of -2 by 3
        // units at 100 pixels per unit gives 200 by 300.
        prepared.push_back({texture, std::fabs(need.WorldSize.X) * pixels, std::fabs(need.WorldSize.Y) * pixels});
    }
    // Largest first: the background alone takes longer than the rest of the first frame's
    // sprites, so it starts before them.
    std::stable_sort(prepared.begin(), prepared.end(),
                     [](const Prepared& a, const Prepared& b) { return a.Width * a.Height > b.Width * b.Height; });
    for (const Prepared& texture : prepared) _renderer->PrepareTexture(texture.Texture, texture.Width, texture.Height);
}

bool RenderSystem::NeedsPreparing() const {
    if (!_prepared) return true;
    const Scene* scene = _runtime.FindService<Scene>();
    const Resources* resources = _runtime.FindService<Resources>();
    // A service that is absent does not count as a change.
    return (scene != nullptr && scene->ScenePath() != _preparedScene) ||
           (resources != nullptr && resources->TemplateCount() != _preparedTemplates);
}

void RenderSystem::RenderFrame() {
    if (!_renderer) return;
    if (NeedsPreparing()) PrepareTextures();
    Camera* camera = MainCamera();
    // Without a camera the frame is still begun, cleared to black, ended and counted.
    _renderer->BeginFrame(camera != nullptr ? camera->BackgroundColor : Color::Black());
    if (camera != nullptr) {
        RenderContext context(*this, *_renderer, *camera);
        // A drawable may enable others while drawing: they join past `count` and wait a frame.
        const std::size_t count = _drawables.size();
        // Walks by index because a Draw that enables another drawable can grow the vector, which
        // would invalidate iterators.
        for (std::size_t i = 0; i < count; ++i) {
            Component* component = _drawables[i].Owner.TryGet();
            if (component == nullptr || !component->IsActiveAndEnabled()) continue;
            try {
                _drawables[i].Drawn->Draw(context);
            } catch (...) {
                // A failure stays with its component: the rest still draw and EndFrame is still
                // reached.
                Log::Error(component->Describe() + " failed to draw: " + DescribeException(std::current_exception()));
            }
        }
    }
    _renderer->EndFrame();
    ++_framesDrawn;
    // Removal waits until drawing is over, since it shifts the entries the loop above indexes.
    std::erase_if(_drawables, [](const Drawable& drawable) { return !drawable.Owner.Exists(); });
    std::erase_if(_cameras, [](const ObjectRef<Camera>& ref) { return !ref.Exists(); });
}

}  // namespace Engine
