#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/render/Color.h"

namespace Engine {

// A texture owned by a renderer. The empty handle (Id 0) draws as a solid quad.
struct TextureHandle {
    std::uint32_t Id = 0;

    bool Valid() const { return Id != 0; }
    constexpr bool operator==(const TextureHandle&) const = default;
};

struct TextureSize {
    int Width = 0;
    int Height = 0;
};

// How a quad's colour combines with what is already drawn.
enum class BlendMode : std::uint8_t {
    Normal,    // alpha blending
    Additive,  // adds light: used for glows and the hit flash
};

// One textured or solid quad in renderer space: logical pixels, origin at the top-left
// corner, y growing downwards.
struct QuadCommand {
    TextureHandle Texture;
    float CenterX = 0.0f;
    float CenterY = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    // Clockwise on screen, about the centre.
    float RotationDegrees = 0.0f;
    bool FlipX = false;
    Color Tint = Color::White();
    BlendMode Blend = BlendMode::Normal;
    // 0..1: how far the quad is pushed towards white (a flash drawn over it).
    float Flash = 0.0f;
    // The part of the texture drawn, normalised to it: origin at its top-left corner, y down.
    // The whole texture by default; a partly filled image shows only its filled part.
    float SourceX = 0.0f;
    float SourceY = 0.0f;
    float SourceWidth = 1.0f;
    float SourceHeight = 1.0f;
    // Lower orders draw first; equal orders keep their submission order.
    int SortingOrder = 0;
};

// A rectangle in renderer space: X, Y its top-left corner.
struct RendererRect {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    constexpr bool operator==(const RendererRect&) const = default;
};

class TextImage;

enum class HorizontalAlign : std::uint8_t { Left, Center, Right };
enum class VerticalAlign : std::uint8_t { Top, Middle, Bottom };

// One line of UTF-8 text placed at an anchor point in renderer space. The text is a view:
// it must stay valid through the DrawText call, and the renderer copies what it keeps.
struct TextCommand {
    std::string_view Text;
    float X = 0.0f;
    float Y = 0.0f;
    // Em size in logical pixels (a line is a little taller).
    float FontSize = 32.0f;
    Color Tint = Color::White();
    HorizontalAlign Horizontal = HorizontalAlign::Center;
    VerticalAlign Vertical = VerticalAlign::Middle;
    int SortingOrder = 0;
    // Drawn instead of Text when set (IRenderer::MakeTextImage): one copy with its top-left
    // corner at X, Y, tinted; the alignment is not used. It must stay alive until EndFrame.
    const TextImage* Image = nullptr;
    // Nothing of the text is drawn outside it; none: not clipped.
    std::optional<RendererRect> Clip;
};

struct TextSize {
    float Width = 0.0f;
    float Height = 0.0f;
};

}  // namespace Engine
