#pragma once

// The SDL renderer's glyphs and text images, for its own sources (see SdlRendererCore.h).

#include <SDL.h>

#include <memory>
#include <utility>

#include "engine/render/IRenderer.h"
#include "engine/render/TextImage.h"

namespace Engine::Sdl {

// A glyph of one font size, rendered white once and tinted where it is drawn; no texture or
// pixels for a space or a glyph the font cannot render, its advance all the same.
struct Glyph {
    SDL_Texture* Texture = nullptr;
    // The same white glyph (ARGB8888), kept for the text images made from it.
    SDL_Surface* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
    int Advance = 0;
};

class SdlRenderer;

// A text image's texture: given back to its renderer when the image goes, unless the renderer
// went first (SDL freed the texture then, with the renderer's others).
class SdlTextImage final : public TextImage {
public:
    SdlTextImage(const IRenderer* maker, TextureSize size, SDL_Texture* texture, std::weak_ptr<SdlRenderer*> owner)
        : TextImage(maker, size), _texture(texture), _owner(std::move(owner)) {}
    ~SdlTextImage() override;
    SdlTextImage(const SdlTextImage&) = delete;
    SdlTextImage& operator=(const SdlTextImage&) = delete;

    SDL_Texture* Texture() const { return _texture; }
    // Whether it was made by the renderer holding `owner` (not one gone before it at the same address).
    bool MadeBy(const std::shared_ptr<SdlRenderer*>& owner) const {
        return !_owner.owner_before(owner) && !owner.owner_before(_owner);
    }

private:
    SDL_Texture* _texture;
    std::weak_ptr<SdlRenderer*> _owner;
};

}  // namespace Engine::Sdl
