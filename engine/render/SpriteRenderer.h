#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/InternedString.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/render/Color.h"
#include "engine/render/Drawable.h"
#include "engine/render/Fadable.h"
#include "engine/render/Material.h"
#include "engine/render/TextureNeeds.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"

namespace Engine {

// Draws one sprite (a PNG or SVG under resources/) centred on its object, through the main
// camera, while active and enabled.
class SpriteRenderer : public Component, public IDrawable, public IFadable, public ITextureUser {
public:
    static constexpr std::string_view SerializedName = "Engine.SpriteRenderer";

    static void DescribeFields(FieldTable<SpriteRenderer> fields);

    ~SpriteRenderer() override;

    // Counts the renderers destroyed so far (in any runtime): a holder of one that sees the
    // count unchanged knows its renderer lives without reading the renderer's handle. The
    // counter lasts as long as the program.
    static const std::uint64_t& DestroyedCount() noexcept { return _destroyedCount; }

    // Path under resources/; empty draws nothing.
    const std::string& Sprite() const { return _sprite.Text(); }
    // Paths are shared handles: an animator showing a frame hands on a pointer, and neither
    // copies nor compares the text.
    void SetSprite(InternedString path) { _sprite = path; }
    Engine::Color GetColor() const { return _color; }
    void SetColor(Engine::Color color) { _color = color; }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    const Engine::Material& GetMaterial() const { return _material; }
    void SetMaterial(const Engine::Material& material) { _material = material; }
    bool FlipX() const { return _flipX; }
    void SetFlipX(bool flip) { _flipX = flip; }

    // World units before the transform's scale; (0, 0) takes it from the texture.
    Vector2 Size() const { return _size; }
    void SetSize(Vector2 size) { _size = size; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    void SetPixelsPerUnit(float pixels) { _pixelsPerUnit = pixels; }

    // The sprite's size in its object's local space: the Size field when set, else the
    // texture's pixels over PixelsPerUnit (zero while no renderer can load it).
    Vector2 LocalSize() const;
    // The axis-aligned box around the transformed sprite; valid whether or not the object is
    // active (coins fly from a hidden corpse).
    Bounds WorldBounds() const;

    float Alpha() const override { return _color.A; }
    void SetAlpha(float alpha) override { _color.A = alpha; }
    void Draw(RenderContext& context) override;
    void NameTextures(TextureNeeds& needs) const override;

protected:
    void OnEnable() override;

private:
    InternedString _sprite;
    Engine::Color _color = Engine::Color::White();
    int _sortingOrder = 0;
    Engine::Material _material = Engine::Material::Normal();
    bool _flipX = false;
    // World units; (0, 0) takes the size from the texture.
    Vector2 _size;
    float _pixelsPerUnit = 100.0f;
    inline static std::uint64_t _destroyedCount = 0;
};

}  // namespace Engine
