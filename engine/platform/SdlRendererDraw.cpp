/*
 * Draws quad commands through an SDL renderer, trying to spend as few pixels and slow blits as it
 * can. DrawUncovered cuts a quad against the covers of later quads and calls Draw, under a clip,
 * for the parts that still show. Draw settles a quad's place, raster, mirroring, blend and copy
 * path, and hands the result to a solid fill, a copy in strips or pieces, or triangles.
 * UprightTarget gives both Draw and PlacementOf their pixels, so what is cut agrees with what is
 * drawn. Textures made from other textures are kept in _derived, while _opaqueRows tells which
 * rows of a texture can be copied without blending.
 */
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <utility>

#include "engine/platform/SdlRendererCore.h"

namespace Engine::Sdl {

// Texture ids are one-based, so an id equal to the texture count is still in range. A quad without
// a valid texture is not skipped: it is drawn as a solid colour, filled directly when upright and
// through _white when turned or upside down.
void SdlRenderer::Draw(const QuadCommand& quad) {
    if (quad.Texture.Valid() && quad.Texture.Id > _textures.size()) return;
    if (quad.Width == 0.0f || quad.Height == 0.0f || quad.Tint.A <= 0.0f) return;
    // Kept as an int because the sign checks below toggle bits with XOR: FlipX together with a
    // negative width cancels out and draws unmirrored.
    int flip = quad.FlipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    // A negative size is a mirrored quad.
    if (quad.Width < 0.0f) flip ^= SDL_FLIP_HORIZONTAL;
    if (quad.Height < 0.0f) flip ^= SDL_FLIP_VERTICAL;
    const float width = std::fabs(quad.Width);
    const float height = std::fabs(quad.Height);
    // This unrounded rectangle survives only for turned or upside-down quads; upright ones replace
    // it with whole pixels just below.
    SDL_FRect target{quad.CenterX - width * 0.5f, quad.CenterY - height * 0.5f, width, height};
    // Upright quads take the plain copy (the software renderer's turning copy makes
    // temporary surfaces on every call), on whole pixels (see UprightTarget).
    const bool upright = quad.RotationDegrees == 0.0f && (flip & SDL_FLIP_VERTICAL) == 0;
    if (upright) {
        const std::optional<PixelRect> placed = UprightTarget(quad);
        if (!placed) return;
        target = TargetOf(*placed);
    }
    if (!quad.Texture.Valid() && upright) {
        FillSolid(quad, target);
        return;
    }
    SDL_Texture* texture = _white;
    bool opaque = true;
    // A copy, because mirroring rewrites the source part while the rest of the function still
    // reads the quad as given.
    QuadCommand part = quad;
    if (quad.Texture.Valid()) {
        TextureEntry& entry = _textures[quad.Texture.Id - 1];
        // A quad showing part of its sprite draws the whole at its size over that part.
        const auto [rasterWidth, rasterHeight] = RasterSizeFor(quad);
        const Raster raster = AtDrawnSize(entry, rasterWidth, rasterHeight);
        if (raster.Texture == nullptr) return;
        texture = raster.Texture;
        opaque = raster.Opaque;
    }
    if (upright && flip == SDL_FLIP_HORIZONTAL) {
        // If no mirror image can be made, flip keeps its horizontal bit and Copy does the
        // mirroring instead.
        if (SDL_Texture* mirrored = DerivedOf(texture, Derivation::Mirrored)) {
            texture = mirrored;
            flip = SDL_FLIP_NONE;
            // The part is taken from the mirror image, so it is mirrored too.
            if (part.SourceWidth < 1.0f) part.SourceX = 1.0f - part.SourceX - part.SourceWidth;
        }
    }
    const SDL_BlendMode blend = BlendFor(quad, opaque);
    const SDL_Color tint{ToByte(quad.Tint.R), ToByte(quad.Tint.G), ToByte(quad.Tint.B), ToByte(quad.Tint.A)};
    // Copies of a texture (mirror image, silhouette, kinds) have its size, so one part serves all.
    SDL_Rect source{};
    const SDL_Rect* sourcePart = SourceRect(texture, part, source);
    CopyPath path = CopyPath::Triangles;
    // The software renderer stretches a copy that crosses the screen's edge through a
    // temporary surface: such a copy is handed over in pieces that lie on the screen.
    std::array<Piece, 9> pieces{};
    std::size_t pieceCount = 0;
    if (upright) {
        path = IsScaled(texture, sourcePart, target) ? CopyPath::Stretched : CopyPath::Plain;
        // Pieces are used only without a window and only for scaled copies that leave the screen.
        // They go out as plain copies that cannot flip, so a quad whose mirror image is missing
        // stays out.
        if (path == CopyPath::Stretched && flip == SDL_FLIP_NONE && _window == nullptr && !Inside(target)) {
            pieceCount = PiecesOnScreen(texture, sourcePart, target, pieces);
            if (pieceCount == 0) return;
        }
    }
    // Expects a texture that has just come from InDrawKind. The pieces carry no colour of their
    // own and rely on the modulation set on the texture; the colour argument matters only to the
    // triangle path.
    const auto copy = [&](SDL_Texture* drawn, SDL_Color colour) {
        if (pieceCount == 0) {
            Copy(drawn, sourcePart, target, quad.RotationDegrees, flip, colour);
            return;
        }
        for (std::size_t i = 0; i < pieceCount; ++i) {
            SDL_RenderCopyF(_renderer, drawn, &pieces[i].Source, &pieces[i].Target);
        }
    };
    // CopyWithOpaqueRows stands last because it draws when it succeeds, so it must run only once
    // the other conditions hold. Full alpha is needed since the middle strip is copied without
    // blending, which would ignore a translucent tint.
    const bool inStrips = pieceCount == 0 && path == CopyPath::Plain && flip == SDL_FLIP_NONE &&
                          blend == SDL_BLENDMODE_BLEND && tint.a == 255 &&
                          CopyWithOpaqueRows(texture, sourcePart, target, tint);
    if (!inStrips) copy(InDrawKind(texture, blend, tint, path), tint);
    if (quad.Flash > 0.0f) {
        // The flash is the drawn texture's white silhouette blended over it.
        SDL_Texture* silhouette = quad.Texture.Valid() ? DerivedOf(texture, Derivation::Silhouette) : _white;
        if (silhouette == nullptr) return;
        const SDL_Color white{255, 255, 255, ToByte(quad.Flash * quad.Tint.A)};
        copy(InDrawKind(silhouette, SDL_BLENDMODE_BLEND, white, path), white);
    }
}

std::optional<PixelRect> SdlRenderer::UprightTarget(const QuadCommand& quad) {
    if (quad.Width == 0.0f || quad.Height == 0.0f || quad.Tint.A <= 0.0f) return std::nullopt;
    if (quad.RotationDegrees != 0.0f || quad.Height < 0.0f) return std::nullopt;
    // The software renderer cuts a fractional rectangle down, and one a pixel off its
    // texture's size takes the slow scaling blit. The size is rounded on its own, so a moving
    // sprite keeps the raster it was given.
    const float width = std::round(std::fabs(quad.Width));
    const float height = std::round(std::fabs(quad.Height));
    if (width <= 0.0f || height <= 0.0f) return std::nullopt;
    const auto left = static_cast<int>(std::round(quad.CenterX - width * 0.5f));
    const auto top = static_cast<int>(std::round(quad.CenterY - height * 0.5f));
    return PixelRect{left, top, left + static_cast<int>(width), top + static_cast<int>(height)};
}

SDL_FRect SdlRenderer::TargetOf(const PixelRect& rect) {
    return {static_cast<float>(rect.Left), static_cast<float>(rect.Top), static_cast<float>(rect.Right - rect.Left),
            static_cast<float>(rect.Bottom - rect.Top)};
}

// Tests only the command itself, before any raster is looked up. Additive, translucent, turned and
// untextured quads are ruled out, as is a quad whose area is below Covering::MinHidden;
// PlacementOf still has to find opaque rows.
bool SdlRenderer::MayCover(const QuadCommand& quad) {
    return quad.Texture.Valid() && quad.Blend == BlendMode::Normal && ToByte(quad.Tint.A) == 255 &&
           quad.RotationDegrees == 0.0f && std::fabs(quad.Width * quad.Height) >= Covering::MinHidden;
}

// Works out where a quad lands and which part of it hides what lies beneath. Cuttable is set only
// for an unscaled upright copy, and Cover only when enough opaque rows are in view, so a quad can
// be cuttable without covering anything. Each early return leaves the remaining fields at their
// defaults.
SdlRenderer::Placement SdlRenderer::PlacementOf(const QuadCommand& quad) {
    Placement placement;
    if (!quad.Texture.Valid() || quad.Texture.Id > _textures.size()) return placement;
    const std::optional<PixelRect> whole = UprightTarget(quad);
    if (!whole) return placement;
    const SDL_FRect target = TargetOf(*whole);
    const auto [rasterWidth, rasterHeight] = RasterSizeFor(quad);
    const Raster raster = AtDrawnSize(_textures[quad.Texture.Id - 1], rasterWidth, rasterHeight);
    if (raster.Texture == nullptr) return placement;
    // A mirrored quad is cut as one only where its mirror image is a texture of its own: the
    // flipped copy goes through triangles.
    const bool mirrored = quad.FlipX != (quad.Width < 0.0f);
    if (mirrored && DerivedOf(raster.Texture, Derivation::Mirrored) == nullptr) return placement;
    SDL_Rect source{};
    const SDL_Rect* sourcePart = SourceRect(raster.Texture, quad, source);
    if (IsScaled(raster.Texture, sourcePart, target)) return placement;
    const int top = whole->Top;
    placement.Cuttable = true;
    placement.Target = *whole;
    if (!MayCover(quad)) return placement;
    const auto rows = _opaqueRows.find(raster.Texture);
    SDL_Rect from{};
    if (rows == _opaqueRows.end() || !PartOf(raster.Texture, sourcePart, from)) return placement;
    // Keeps the opaque rows that the source part shows. Since the copy is unscaled, a source row
    // is a screen row: with the part starting at row 0, opaque rows 10 to 50 and the quad's top at
    // 100, the cover runs from 110 to 150. Mirroring left to right does not move rows, so the
    // unmirrored raster's entry serves.
    const int first = std::max(from.y, rows->second.Top);
    const int last = std::min(from.y + from.h, rows->second.Bottom);
    if (last - first < MinOpaqueStrip) return placement;
    placement.Cover = {placement.Target.Left, top + (first - from.y), placement.Target.Right, top + (last - from.y)};
    return placement;
}

// Draws the quad at position index in the draw order, leaving out what later quads hide. The check
// on the last cover relies on _covers being sorted by ascending index: if even the last one is not
// after this quad, none is.
void SdlRenderer::DrawUncovered(const QuadCommand& quad, std::size_t index) {
    // Most quads have no cover after them, or none over them: they are drawn without a
    // placement.
    const std::optional<PixelRect> whole =
        _covers.empty() || _covers.back().first <= index ? std::nullopt : UprightTarget(quad);
    if (!whole) {
        Draw(quad);
        return;
    }
    std::array<PixelRect, 32> covers;
    std::size_t count = 0;
    for (const auto& [at, cover] : _covers) {
        // Covers at or before this quad lie beneath it and hide nothing of it. Covers beyond the
        // array's 32 are ignored, which only means that some hidden pixels are drawn anyway.
        if (at <= index || count == covers.size() || cover.Intersection(*whole).Empty()) continue;
        covers[count++] = cover;
    }
    const Placement placement = count > 0 ? PlacementOf(quad) : Placement{};
    if (!placement.Cuttable) {
        Draw(quad);
        return;
    }
    Covering::Parts parts;
    const std::size_t partCount = Covering::UncoveredParts(placement.Target, std::span(covers.data(), count), parts);
    if (partCount == 1 && parts[0] == placement.Target) {
        Draw(quad);
        return;
    }
    // Counts the whole quad as hidden, then takes back each part that is drawn. A 100 by 50 quad
    // with its lower 20 rows covered adds 5000 and subtracts 3000, leaving 2000. With no parts
    // left the loop draws nothing and the full area counts.
    _hiddenPixels += placement.Target.Area();
    for (std::size_t i = 0; i < partCount; ++i) {
        const PixelRect& part = parts[i];
        _hiddenPixels -= part.Area();
        const SDL_Rect clip{part.Left, part.Top, part.Right - part.Left, part.Bottom - part.Top};
        SDL_RenderSetClipRect(_renderer, &clip);
        // The full quad is drawn for each part and the clip trims it, so the sampling stays the
        // same as uncut. The parts must not overlap, or a blended quad would be mixed in twice
        // there.
        Draw(quad);
    }
    // Removes clipping altogether rather than restoring an earlier clip, so a caller cannot keep
    // one of its own across this call.
    SDL_RenderSetClipRect(_renderer, nullptr);
}

// Splits an unscaled copy into a blended strip, an unblended opaque strip and another blended
// strip. It returns false before drawing anything, so the caller can still make the ordinary copy.
// Scaling would break it, because target rows are offset one for one by source rows.
bool SdlRenderer::CopyWithOpaqueRows(SDL_Texture* texture, const SDL_Rect* part, const SDL_FRect& target,
                                     SDL_Color tint) {
    if (_window != nullptr) return false;
    const auto found = _opaqueRows.find(texture);
    if (found == _opaqueRows.end()) return false;
    SDL_Rect from{};
    if (!PartOf(texture, part, from)) return false;
    const int top = std::max(from.y, found->second.Top);
    const int bottom = std::min(from.y + from.h, found->second.Bottom);
    if (bottom - top < MinOpaqueStrip) return false;
    const auto strip = [&](int first, int last, SDL_BlendMode blend) {
        if (last <= first) return;
        const SDL_Rect source{from.x, first, from.w, last - first};
        const SDL_FRect to{target.x, target.y + static_cast<float>(first - from.y), target.w,
                           static_cast<float>(last - first)};
        SDL_RenderCopyF(_renderer, InDrawKind(texture, blend, tint, CopyPath::Plain), &source, &to);
    };
    // With a part of rows 0 to 64 and opaque rows 10 to 50, the strips are 0 to 10, 10 to 50 and
    // 50 to 64. An empty strip is skipped, as when the opaque rows reach the part's edge.
    strip(from.y, top, SDL_BLENDMODE_BLEND);
    strip(top, bottom, SDL_BLENDMODE_NONE);
    strip(bottom, from.y + from.h, SDL_BLENDMODE_BLEND);
    return true;
}

void SdlRenderer::FillSolid(const QuadCommand& quad, const SDL_FRect& target) {
    // A solid colour counts as opaque, so blending is needed only for additive quads or a tint
    // alpha below one.
    SDL_SetRenderDrawBlendMode(_renderer, BlendFor(quad, true));
    SDL_SetRenderDrawColor(_renderer, ToByte(quad.Tint.R), ToByte(quad.Tint.G), ToByte(quad.Tint.B),
                           ToByte(quad.Tint.A));
    SDL_RenderFillRectF(_renderer, &target);
    if (quad.Flash <= 0.0f) return;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    // The flash fades with the quad: a flash of 0.5 on a tint alpha of 0.5 lays white over it at
    // 0.25.
    SDL_SetRenderDrawColor(_renderer, 255, 255, 255, ToByte(quad.Flash * quad.Tint.A));
    SDL_RenderFillRectF(_renderer, &target);
}

// Additive comes first because it must add even when texture and tint are fully opaque. Copying
// without blending is allowed only when neither the texture nor the tint lets anything through.
SDL_BlendMode SdlRenderer::BlendFor(const QuadCommand& quad, bool opaque) {
    if (quad.Blend == BlendMode::Additive) return SDL_BLENDMODE_ADD;
    return opaque && quad.Tint.A >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

// Turns SDL's convention that a null part means the whole texture into an actual rectangle. False
// means the size could not be read, and rect must then not be used.
bool SdlRenderer::PartOf(SDL_Texture* texture, const SDL_Rect* part, SDL_Rect& rect) {
    if (part != nullptr) {
        rect = *part;
        return true;
    }
    rect = {0, 0, 0, 0};
    return SDL_QueryTexture(texture, nullptr, nullptr, &rect.w, &rect.h) == 0;
}

bool SdlRenderer::Inside(const SDL_FRect& target) const {
    return target.x >= 0.0f && target.y >= 0.0f && target.x + target.w <= static_cast<float>(_options.Width) &&
           target.y + target.h <= static_cast<float>(_options.Height);
}

// Combines up to three column spans with up to three row spans, hence at most nine pieces. Zero
// means that nothing is visible or the texture's size could not be read, and Draw then skips the
// quad.
std::size_t SdlRenderer::PiecesOnScreen(SDL_Texture* texture, const SDL_Rect* part, const SDL_FRect& target,
                                        std::array<Piece, 9>& pieces) const {
    SDL_Rect from{};
    if (!PartOf(texture, part, from)) return 0;
    std::array<Span, 3> across{};
    std::array<Span, 3> down{};
    const std::size_t columns =
        SpansOnScreen(target.x, target.w, static_cast<float>(_options.Width), from.x, from.w, across);
    const std::size_t rows =
        SpansOnScreen(target.y, target.h, static_cast<float>(_options.Height), from.y, from.h, down);
    std::size_t count = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t column = 0; column < columns; ++column) {
            const Span& x = across[column];
            const Span& y = down[row];
            pieces[count++] = {{x.Source, y.Source, x.SourceSize, y.SourceSize}, {x.Start, y.Start, x.Size, y.Size}};
        }
    }
    return count;
}

// Cuts one axis of a stretched copy at the screen's edges. Source rectangles hold whole pixels, so
// a source pixel cut by an edge becomes a span of its own, and the whole pixels between form one
// span. With start -3, size 40, a wide screen and 10 source pixels, each source pixel is 4 wide
// and the visible stretch is 0.75 to 10. Pixel 0 then fills screen 0 to 1, and pixels 1 to 9 fill
// 1 to 37.
std::size_t SdlRenderer::SpansOnScreen(float start, float size, float screen, int sourceStart, int sourceSize,
                                       std::array<Span, 3>& spans) {
    if (sourceSize <= 0 || size <= 0.0f) return 0;
    const float perPixel = size / static_cast<float>(sourceSize);
    // The visible stretch in source pixels.
    const float from = std::max(0.0f, -start) / perPixel;
    const float to = std::min(size, screen - start) / perPixel;
    if (to <= from) return 0;
    std::size_t count = 0;
    // On whole screen pixels, so that neighbouring spans meet: the renderer cuts a fractional
    // place down.
    const auto add = [&](float first, float last, int pixel, int pixels) {
        const float left = std::round(start + first * perPixel);
        const float right = std::round(start + last * perPixel);
        // A span that rounds to no width is dropped, so the count can be lower than the number of
        // calls.
        if (right > left) spans[count++] = {left, right - left, sourceStart + pixel, pixels};
    };
    const float wholeFrom = std::ceil(from);
    const float wholeTo = std::floor(to);
    // The minimum handles a view that lies within one source pixel: from 0.2 to 0.6, the span must
    // end at 0.6 and not at 1.
    if (from < wholeFrom) add(from, std::min(to, wholeFrom), static_cast<int>(std::floor(from)), 1);
    if (wholeFrom < wholeTo) {
        add(wholeFrom, wholeTo, static_cast<int>(wholeFrom), static_cast<int>(wholeTo - wholeFrom));
    }
    // The second condition keeps that single pixel from being added twice. From 0.2 to 0.6,
    // wholeTo is 0 and wholeFrom is 1, so nothing more is added.
    if (wholeTo < to && wholeTo >= wholeFrom) add(wholeTo, to, static_cast<int>(wholeTo), 1);
    return count;
}

bool SdlRenderer::IsScaled(SDL_Texture* texture, const SDL_Rect* part, const SDL_FRect& target) {
    SDL_Rect read{};
    // An unreadable size counts as scaled, which keeps the texture away from the paths that assume
    // one source pixel per screen pixel.
    if (!PartOf(texture, part, read)) return true;
    return static_cast<float>(read.w) != target.w || static_cast<float>(read.h) != target.h;
}

// Returns the texture to draw with, its blend and modulation set. In software mode each
// combination of blend, tint and path is a kind: the first kind seen uses the texture itself, and
// others get a copy so that one texture is not switched back and forth. The caller must draw with
// the returned texture, before anything reads it back.
SDL_Texture* SdlRenderer::InDrawKind(SDL_Texture* texture, SDL_BlendMode blend, SDL_Color tint, CopyPath path) {
    if (_software) {
        const int blendBits = blend == SDL_BLENDMODE_NONE    ? 0
                              : blend == SDL_BLENDMODE_BLEND ? 1
                              : blend == SDL_BLENDMODE_ADD   ? 2
                                                             : 3;
        // The blend takes the lowest two bits, a coloured tint adds 4, a translucent one adds 8,
        // and the path sits above them. A blended copy with a coloured, translucent tint gives 1 +
        // 4 + 8 = 13 plus the path's share. The AND of the channels is 255 only when all three
        // are. Kinds must stay below 64 to fit the KindsTried mask.
        const int kind = blendBits | ((tint.r & tint.g & tint.b) != 255 ? 4 : 0) | (tint.a != 255 ? 8 : 0) |
                         (static_cast<int>(path) << 4);
        Derived& derived = _derived[texture];
        if (derived.HomeKind < 0) derived.HomeKind = kind;
        if (kind != derived.HomeKind) {
            SDL_Texture*& copy = derived.KindCopies[static_cast<std::size_t>(kind)];
            if (copy == nullptr && (derived.KindsTried & (std::uint64_t{1} << kind)) == 0) {
                // Marked before the attempt, so a copy that cannot be made is not tried again on
                // every draw.
                derived.KindsTried |= std::uint64_t{1} << kind;
                if (SDL_Surface* pixels = ReadBack(texture)) copy = MakeTexture(pixels);
            }
            // Without a copy the texture itself draws, as on any other renderer.
            if (copy != nullptr) texture = copy;
        }
    }
    // Set after any read-back, because ReadBack resets the blend and modulation of the texture it
    // reads.
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    return texture;
}

void SdlRenderer::Copy(SDL_Texture* texture, const SDL_Rect* part, const SDL_FRect& target, float rotationDegrees,
                       int flip, SDL_Color tint) {
    if (rotationDegrees == 0.0f && flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(_renderer, texture, part, &target);
    } else if (_window == nullptr) {
        // Without a window, turned or flipped copies are built as triangles instead of going
        // through SDL's rotating copy.
        CopyTurned(texture, part, target, rotationDegrees, flip, tint);
    } else {
        SDL_RenderCopyExF(_renderer, texture, part, &target, rotationDegrees, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
}

void SdlRenderer::CopyTurned(SDL_Texture* texture, const SDL_Rect* part, const SDL_FRect& target, float rotationDegrees,
                             int flip, SDL_Color tint) {
    float left = 0.0f;
    float top = 0.0f;
    float right = 1.0f;
    float bottom = 1.0f;
    int width = 0;
    int height = 0;
    // If the size cannot be read, the coordinates stay at 0 to 1 and the whole texture is drawn. A
    // part at x 16 with width 16 in a texture 64 wide gives 0.25 to 0.5.
    if (part != nullptr && SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) == 0 && width > 0 &&
        height > 0) {
        left = static_cast<float>(part->x) / static_cast<float>(width);
        right = static_cast<float>(part->x + part->w) / static_cast<float>(width);
        top = static_cast<float>(part->y) / static_cast<float>(height);
        bottom = static_cast<float>(part->y + part->h) / static_cast<float>(height);
    }
    // Swapping the texture coordinates mirrors the image while the corners keep their places, so
    // flipping happens before turning.
    if ((flip & SDL_FLIP_HORIZONTAL) != 0) std::swap(left, right);
    if ((flip & SDL_FLIP_VERTICAL) != 0) std::swap(top, bottom);
    const double radians = static_cast<double>(rotationDegrees) * (std::numbers::pi / 180.0);
    const auto cosine = static_cast<float>(std::cos(radians));
    const auto sine = static_cast<float>(std::sin(radians));
    const float centreX = target.x + target.w * 0.5f;
    const float centreY = target.y + target.h * 0.5f;
    const float halfWidth = target.w * 0.5f;
    const float halfHeight = target.h * 0.5f;
    const auto corner = [&](float x, float y, float u, float v) {
        // With y pointing down, positive angles turn clockwise: at 90 degrees the top left corner
        // moves to the top right. The tint goes into the vertices because SDL_RenderGeometry
        // ignores the texture's colour and alpha modulation.
        return SDL_Vertex{{centreX + x * cosine - y * sine, centreY + x * sine + y * cosine}, tint, {u, v}};
    };
    const SDL_Vertex corners[4] = {
        corner(-halfWidth, -halfHeight, left, top),
        corner(halfWidth, -halfHeight, right, top),
        corner(halfWidth, halfHeight, right, bottom),
        corner(-halfWidth, halfHeight, left, bottom),
    };
    static constexpr int Triangles[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(_renderer, texture, corners, 4, Triangles, 6);
}

// Makes a mirror image or white silhouette on first request and returns the stored result
// afterwards. A failure is stored as well: tried is set before the work, so later calls return
// null without reading the texture back again.
SDL_Texture* SdlRenderer::DerivedOf(SDL_Texture* texture, Derivation kind) {
    Derived& derived = _derived[texture];
    SDL_Texture*& made = kind == Derivation::Mirrored ? derived.Mirrored : derived.Silhouette;
    bool& tried = kind == Derivation::Mirrored ? derived.MirroredTried : derived.SilhouetteTried;
    if (tried) return made;
    tried = true;
    SDL_Surface* pixels = ReadBack(texture);
    if (pixels == nullptr) return nullptr;
    SDL_LockSurface(pixels);
    for (int y = 0; y < pixels->h; ++y) {
        // Rows are stepped by the pitch, which may be larger than the width times four bytes.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels->pixels) +
                                              static_cast<std::ptrdiff_t>(y) * pixels->pitch);
        if (kind == Derivation::Mirrored) {
            std::reverse(row, row + pixels->w);
        } else {
            // In RGBA32 the bytes lie in memory as red, green, blue, alpha on every platform, so
            // setting the first three to 255 whitens the pixel and keeps its alpha.
            for (int x = 0; x < pixels->w; ++x) std::memset(reinterpret_cast<Uint8*>(row + x), 255, 3);
        }
    }
    SDL_UnlockSurface(pixels);
    made = MakeTexture(pixels);
    return made;
}

// Gets a texture's pixels by drawing it onto a temporary target and reading that back. The caller
// owns the returned surface, or gets null on failure. The source texture is left with no blending
// and neutral modulation, so its draw state has to be set again before its next use.
SDL_Surface* SdlRenderer::ReadBack(SDL_Texture* texture) {
    int width = 0;
    int height = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) return nullptr;
    SDL_Texture* canvas = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (canvas == nullptr) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
    bool read = surface != nullptr && SDL_SetRenderTarget(_renderer, canvas) == 0;
    if (read) {
        // Blending and modulation are switched off so that colours and alpha arrive unchanged, not
        // mixed with the canvas or the last tint.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        read = SDL_RenderCopy(_renderer, texture, nullptr, nullptr) == 0 &&
               SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0;
        // Restored even when the copy or the read failed, so later drawing does not land on the
        // canvas, which is destroyed next.
        SDL_SetRenderTarget(_renderer, previous);
    }
    SDL_DestroyTexture(canvas);
    if (!read && surface != nullptr) {
        SDL_FreeSurface(surface);
        surface = nullptr;
    }
    return surface;
}

// Converts the quad's fractional source part to pixels. Null stands for the whole texture, and is
// also returned when the size cannot be read.
const SDL_Rect* SdlRenderer::SourceRect(SDL_Texture* texture, const QuadCommand& quad, SDL_Rect& rect) {
    if (quad.SourceX <= 0.0f && quad.SourceY <= 0.0f && quad.SourceWidth >= 1.0f && quad.SourceHeight >= 1.0f) {
        return nullptr;
    }
    int width = 0;
    int height = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) return nullptr;
    const auto edge = [](float at, int size) {
        return static_cast<int>(std::lround(std::clamp(at, 0.0f, 1.0f) * static_cast<float>(size)));
    };
    rect.x = edge(quad.SourceX, width);
    rect.y = edge(quad.SourceY, height);
    // Both edges are rounded and the width is their difference, so neighbouring parts meet without
    // gap or overlap. In a texture 10 wide, 0.25 to 0.5 becomes pixels 3 to 5 and 0.5 to 0.75
    // becomes 5 to 8. A very thin part still gets one pixel.
    rect.w = std::max(1, edge(quad.SourceX + quad.SourceWidth, width) - rect.x);
    rect.h = std::max(1, edge(quad.SourceY + quad.SourceHeight, height) - rect.y);
    return &rect;
}

// Frees the textures held by this one entry but leaves its pointers and tried flags as they are,
// so the entry must be dropped or reset before it is used again.
void SdlRenderer::DestroyCopies(Derived& derived) {
    if (derived.Mirrored != nullptr) SDL_DestroyTexture(derived.Mirrored);
    if (derived.Silhouette != nullptr) SDL_DestroyTexture(derived.Silhouette);
    for (SDL_Texture* copy : derived.KindCopies) {
        if (copy != nullptr) SDL_DestroyTexture(copy);
    }
}

}  // namespace Engine::Sdl
