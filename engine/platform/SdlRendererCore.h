#pragma once

// The SDL renderer's own declarations, for its sources in engine/platform alone (SdlRenderer.cpp
// and SdlRenderer*.cpp); everyone else reaches it through SdlRenderer.h.

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/platform/SdlRenderer.h"
#include "engine/platform/SdlTextImage.h"
#include "engine/platform/SvgRasteriser.h"
#include "engine/render/Covering.h"
#include "engine/render/DrawList.h"
#include "engine/render/IRenderer.h"

namespace Engine::Sdl {

// A colour channel of [0, 1] as SDL's byte, rounded; outside the range clamped to it.
inline Uint8 ToByte(float channel) { return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }

// SDL_ttf counts its own initialisations; SDL_image needs one IMG_Init per process.
class Libraries {
public:
    // Starts `subsystems` (none: 0), SDL_image's PNG support and SDL_ttf; throws
    // Engine::Exception when SDL or SDL_ttf cannot start.
    explicit Libraries(Uint32 subsystems);
    ~Libraries();
    Libraries(const Libraries&) = delete;
    Libraries& operator=(const Libraries&) = delete;

private:
    Uint32 _subsystems;
};

// Both back ends, over one SDL_Renderer. Its sources: SdlRenderer.cpp (set-up, frames, read-back),
// SdlRendererTextures.cpp (textures and SVG rasters), SdlRendererText.cpp (fonts, glyphs, text
// images), SdlRendererDraw.cpp (quads and the copies they are drawn with).
class SdlRenderer final : public IRenderer {
public:
    // Headless: draws into an off-screen surface with the software renderer.
    explicit SdlRenderer(const RendererOptions& options);

    // Window mode.
    explicit SdlRenderer(const WindowOptions& options);

    ~SdlRenderer() override;

    // SDL's name of the renderer, "(off screen)" added for the headless one.
    std::string Name() const;

    // SVG rasters made so far, the files' own included; those read from the cache not.
    int Rasterisations() const { return _rasteriser->Rasterisations() + _ownRasterisations; }
    // Pixels of quads the last frame left undrawn under opaque quads drawn after them.
    long long HiddenPixels() const { return _hiddenPixels; }

    int Width() const override { return _options.Width; }
    int Height() const override { return _options.Height; }

    TextureHandle LoadTexture(std::string_view path) override;
    void PrepareTexture(TextureHandle texture, float width, float height) override;
    TextureSize GetTextureSize(TextureHandle texture) const override;

    void BeginFrame(Color clear) override {
        _drawList.Clear();
        _clear = clear;
    }

    void DrawQuad(const QuadCommand& quad) override { _drawList.Add(quad); }
    void DrawText(const TextCommand& text) override { _drawList.Add(text); }

    void EndFrame() override;

    TextSize MeasureText(std::string_view text, float fontSize) override;
    std::unique_ptr<TextImage> MakeTextImage(std::span<const TextImageRun> runs) override;

    // Frees a text image's texture and the copies made of it.
    void ReleaseTextImage(SDL_Texture* texture);

    Image ReadPixels() override;
    void SavePng(const std::string& path) override;

private:
    // An SVG rasterised at one size it is drawn at; until `Texture` is made, the raster is on
    // its way from `Job`.
    struct SizedTexture {
        int Width;
        int Height;
        SDL_Texture* Texture;
        bool Opaque;
        SvgRasteriser::Job* Job;
    };

    // What a quad draws: a texture and whether every pixel of it covers (then drawn without
    // blending, which is cheaper and looks the same).
    struct Raster {
        SDL_Texture* Texture = nullptr;
        bool Opaque = false;
    };

    struct TextureEntry {
        // The file's own raster: a PNG's, made at once; an SVG's only when a quad needs it
        // (a size with no raster of its own), since SVGs are drawn from rasters at their size.
        SDL_Texture* Texture = nullptr;
        bool BaseTried = false;
        int Width = 0;
        int Height = 0;
        std::string Path;
        bool Svg = false;
        bool Opaque = false;
        // The pixels of `Texture` (an SVG's may be larger than its file size).
        int RasterWidth = 0;
        int RasterHeight = 0;
        SvgRasteriser::Source From;
        std::vector<SizedTexture> Sizes;
        bool SizesFull = false;
    };

    // Part of a stretched copy: `Source` pixels drawn to `Target`.
    struct Piece {
        SDL_Rect Source;
        SDL_FRect Target;
    };

    // One axis of a piece: `Size` screen pixels from `Start` show `SourceSize` source pixels.
    struct Span {
        float Start;
        float Size;
        int Source;
        int SourceSize;
    };

    // How a quad reaches the screen: as it is, stretched, or as triangles (turned or flipped).
    enum class CopyPath { Plain, Stretched, Triangles };

    enum class Derivation { Mirrored, Silhouette };

    // The textures made from one texture's pixels, once each.
    struct Derived {
        SDL_Texture* Mirrored = nullptr;
        SDL_Texture* Silhouette = nullptr;
        bool MirroredTried = false;
        bool SilhouetteTried = false;
        // Copies by kind of drawing (see InDrawKind); the texture itself serves `HomeKind`.
        int HomeKind = -1;
        std::array<SDL_Texture*, 64> KindCopies{};
        std::uint64_t KindsTried = 0;
    };

    // A glyph of a text image, at its place in the image, in its run's colour.
    struct PlacedGlyph {
        const Glyph* Shape;
        int X;
        int Y;
        SDL_Color Tint;
    };

    // Sizes an SVG is rasterised at beyond its first; past this, it is stretched from the
    // nearest one instead (a sprite whose drawn size keeps changing).
    static constexpr std::size_t MaxSizesPerTexture = 8;
    static constexpr int LargestRasterSide = 2048;
    // Fewer opaque rows than this are blended with the rest of the quad.
    static constexpr int MinOpaqueStrip = 8;

    // Set-up and frames (SdlRenderer.cpp).

    // Makes the solid-colour texture and the rasteriser once the renderer is made; throws
    // Engine::Exception when SDL cannot make that texture.
    void Setup();

    // Reads the finished frame, the whole window's, into `_lastFrame` (window mode).
    void KeepFrame();

    // Textures (SdlRendererTextures.cpp).

    static bool IsSvg(const std::string& path) {
        return path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
    }

    // A texture of `surface`'s pixels, blended and scaled as this renderer draws; takes the
    // surface. Null when SDL cannot make it.
    SDL_Texture* MakeTexture(SDL_Surface* surface);
    // The same for a surface whose opaque rows `rows` were found where it was made.
    SDL_Texture* MakeTexture(SDL_Surface* surface, OpaqueRows rows);

    // Whether every pixel of `texture` (`height` rows) is fully opaque, from the rows MakeTexture
    // found, so a file's pixels are scanned once.
    bool WhollyOpaque(SDL_Texture* texture, int height) const;

    // Where `entry` stands for a raster of `width` x `height` logical pixels.
    struct SizeAt {
        // The size on whole pixels.
        int Width = 0;
        int Height = 0;
        // A raster may be made at it: neither empty nor past LargestRasterSide.
        bool InRange = false;
        // The file's own raster has that size.
        bool IsBase = false;
        // The entry's raster of that size among its Sizes; -1: none.
        int Index = -1;
    };
    static SizeAt SizeOf(const TextureEntry& entry, float width, float height);

    // The raster of `entry` for a quad of `width` x `height` logical pixels: an SVG is
    // rasterised at that size once and kept, so it is neither stretched nor rasterised again.
    Raster AtDrawnSize(TextureEntry& entry, float width, float height);

    // The size in whole pixels a raster of `entry` for `width` x `height` would be made at, when
    // it has none there yet and may have another.
    static std::optional<std::pair<int, int>> NewSize(const TextureEntry& entry, float width, float height);

    // The file's own raster, made the first time it is wanted.
    Raster Base(TextureEntry& entry);

    // The texture of `sized`, its raster taken (or waited for) when it is still on its way.
    Raster Ready(SizedTexture& sized);

    // Makes `sized`'s texture of the finished raster `made` (none when it has no surface).
    void Adopt(SizedTexture& sized, const SvgRasteriser::Raster& made);

    // The rasters this frame draws that are not made yet all go to the workers at once, ahead
    // of the rest: a frame that needs many (the first) draws them on every core, taking each in
    // turn as it draws.
    void AskForMissingRasters(const std::vector<const DrawList::Command*>& commands);

    // Queues the raster of `entry` for quads of `width` x `height` when it has none there yet.
    void Ask(TextureHandle texture, TextureEntry& entry, float width, float height, bool urgent);

    // The size in logical pixels the raster for `quad` is made at: its drawn size (upright
    // quads on whole pixels), and for a quad showing part of its sprite the whole at that size.
    static std::pair<float, float> RasterSizeFor(const QuadCommand& quad);

    // A raster the workers have finished becomes a texture here, one a frame: the start's
    // first frames stay light, and a sprite first drawn before its turn takes its own.
    void AdoptFinishedRaster();

    // The bytes of the resource file `path`, read once for all that an SVG's loading needs;
    // null when it cannot be read.
    std::shared_ptr<const std::string> ReadResource(const std::string& path) const;

    // An SVG of the file's `bytes` whose size they declare, with no raster yet; nullopt when
    // they do not say (then it is loaded as any other picture).
    static std::optional<TextureEntry> DeclaredSvg(const std::string& path,
                                                   const std::shared_ptr<const std::string>& bytes);

    // The rasteriser's source for an SVG already loaded whole (one whose file names no size),
    // of its file's `bytes` (null: none could be read).
    static SvgRasteriser::Source SourceOf(std::shared_ptr<const std::string> bytes, int width, int height);

    // The smallest raster at least `w` wide, else the largest.
    Raster Nearest(TextureEntry& entry, int w, int h);

    // The image of a resource file, of its `bytes` when they were read already (an SVG's; null:
    // read here); `width` and `height` get its own size in pixels. Small SVGs are rasterised larger
    // than that (up to 8 times, towards 512 px), so they stay sharp when drawn big; the
    // reported size stays the file's.
    SDL_Surface* LoadSurface(const std::string& path, const std::string* bytes, int& width, int& height);

    // Quads (SdlRendererDraw.cpp).

    // Where a quad lands, for cutting away what later quads hide (see DrawUncovered).
    struct Placement {
        // An upright quad copied one to one on whole pixels: a copy of any part of it shows
        // there what the whole copy shows.
        bool Cuttable = false;
        PixelRect Target;
        // The pixels it replaces whatever is under them: its opaque rows at full opacity.
        // Empty: none.
        PixelRect Cover;
    };

    // The placement of `quad`, its raster made or waited for as Draw would.
    Placement PlacementOf(const QuadCommand& quad);

    // Whether `quad` may be a cover worth cutting around, from the command alone: most quads
    // are not, and skip the placement.
    static bool MayCover(const QuadCommand& quad);

    // Where an upright quad lands on whole pixels, as Draw puts it; nullopt for other quads
    // and for one that rounds to no pixels.
    static std::optional<PixelRect> UprightTarget(const QuadCommand& quad);

    // `rect` as the target SDL copies to.
    static SDL_FRect TargetOf(const PixelRect& rect);

    // Draws `quad`, the frame's `index`th command, but for the parts that opaque quads drawn
    // after it replace whole (the field's background under the battle screen's panel). Each
    // part left is the same copy clipped to it, so the frame's pixels do not change. Off screen
    // only: on a window's scaled screen SDL rounds a clip rectangle's size down, which would
    // lose a part's last column or row.
    void DrawUncovered(const QuadCommand& quad, std::size_t index);

    // Draws `quad` now: skipped when it has no size, no opacity or a texture this renderer
    // does not have.
    void Draw(const QuadCommand& quad);

    // A blended one-to-one copy of `part` of `texture` (null: all of it) to `target`, off screen,
    // in strips: the rows of the part that are wholly opaque replace what is under them, which
    // shows the same pixels for the price of a plain copy instead of a blend of every pixel; the
    // rows above and below blend. A panel or a row of the battle screen is opaque but for its
    // rounded corners. False, with nothing drawn, when the part has too few opaque rows to be
    // worth the extra copies.
    bool CopyWithOpaqueRows(SDL_Texture* texture, const SDL_Rect* part, const SDL_FRect& target, SDL_Color tint);

    // An upright quad without a texture, and its flash, as filled rectangles: the one-pixel
    // white texture, stretched in every tint, would keep relinking its blit map on the software
    // renderer, and cost it a temporary surface wherever it crosses the screen's edge.
    void FillSolid(const QuadCommand& quad, const SDL_FRect& target);

    // Additive quads add; quads of an opaque texture (or none) at full opacity replace what is
    // under them, which is cheaper and looks the same; the rest blend.
    static SDL_BlendMode BlendFor(const QuadCommand& quad, bool opaque);

    // The pixels of `texture` a copy of `part` (null: all of it) reads; false when the texture
    // cannot tell its size.
    static bool PartOf(SDL_Texture* texture, const SDL_Rect* part, SDL_Rect& rect);

    // Whether `target` lies wholly on the off-screen surface.
    bool Inside(const SDL_FRect& target) const;

    // A stretched upright copy of `part` of `texture` (null: all of it) to `target`, cut into
    // pieces that lie on the screen and show what the whole copy shows there: the source pixels
    // wholly on the screen, and on each side the one the edge cuts through, stretched over the
    // part of it that shows. The number of pieces, 0 when none of the copy shows.
    std::size_t PiecesOnScreen(SDL_Texture* texture, const SDL_Rect* part, const SDL_FRect& target,
                               std::array<Piece, 9>& pieces) const;

    // One axis of PiecesOnScreen: `size` screen pixels from `start` show `sourceSize` source
    // pixels from `sourceStart`; the spans cover what of it lies in [0, screen).
    static std::size_t SpansOnScreen(float start, float size, float screen, int sourceStart, int sourceSize,
                                     std::array<Span, 3>& spans);

    // Whether an upright copy of `part` of `texture` (null: all of it) to `target` stretches it.
    static bool IsScaled(SDL_Texture* texture, const SDL_Rect* part, const SDL_FRect& target);

    // The software renderer links a texture's blit map anew, a small allocation, whenever the
    // kind of drawing changes for that texture (blending, white or tinted, opaque or faded,
    // stretched or not): a sprite that flashes or fades would allocate on every such change.
    // There a texture keeps the kind of its first draw, and gets a copy for each other kind it
    // is drawn in, made once. Returns the texture to draw, its blending and modulation set.
    SDL_Texture* InDrawKind(SDL_Texture* texture, SDL_BlendMode blend, SDL_Color tint, CopyPath path);

    // `tint` is the modulation already set on the texture, which triangles take per corner.
    void Copy(SDL_Texture* texture, const SDL_Rect* part, const SDL_FRect& target, float rotationDegrees, int flip,
              SDL_Color tint);

    // A turned or flipped copy as two triangles: the off-screen renderer's turning copy makes
    // two temporary surfaces on every call, its triangles none. The quad turns clockwise on the
    // screen about its centre, as the turning copy does; triangles ignore the texture's own
    // modulation, so the corners carry the tint.
    void CopyTurned(SDL_Texture* texture, const SDL_Rect* part, const SDL_FRect& target, float rotationDegrees,
                    int flip, SDL_Color tint);

    // A texture made once from another one's pixels: its mirror image, or its white
    // silhouette (the flash). Null when the renderer cannot read the pixels back.
    SDL_Texture* DerivedOf(SDL_Texture* texture, Derivation kind);

    // The pixels of `texture` (RGBA32), copied through a target texture; null when the
    // renderer has no target textures.
    SDL_Surface* ReadBack(SDL_Texture* texture);

    // The quad's part of `texture` in its own pixels (SVGs are rasterised larger than their
    // file's size), or null for the whole texture.
    static const SDL_Rect* SourceRect(SDL_Texture* texture, const QuadCommand& quad, SDL_Rect& rect);

    // Destroys the textures made from one texture.
    static void DestroyCopies(Derived& derived);

    // Text (SdlRendererText.cpp).

    // Draws `text` now, its image or its glyphs one by one; skipped when it has no opacity, an
    // image another renderer made or no font.
    void Draw(const TextCommand& text);

    // A glyph's or a text image's texture blended to `target` in `tint`; only the pixels wholly
    // inside `clip` when there is one.
    void CopyText(SDL_Texture* texture, const SDL_FRect& target, SDL_Color tint,
                  const std::optional<RendererRect>& clip);

    // Lays a glyph's coverage over `image` (both ARGB8888) in its colour, with straight alpha
    // (the over operator): blending the image then leaves what blending its glyphs one by one
    // would, exactly where they do not overlap.
    static void LayOver(SDL_Surface* image, const PlacedGlyph& placed);

    // The font's size in whole pixels for `fontSize`, in [1, 512].
    static int PixelSize(float fontSize) { return std::clamp(static_cast<int>(std::lround(fontSize)), 1, 512); }

    // The font at `fontSize`, opened once; null when it cannot be opened (logged once).
    TTF_Font* FontFor(float fontSize);

    // Glyphs are rendered white once per size and tinted when drawn.
    const Glyph& GlyphFor(TTF_Font* font, float fontSize, char32_t code);

    Libraries _libraries;
    RendererOptions _options;
    bool _keepLastFrame = false;
    // Off screen, nearest-pixel scaling: exact and cheap.
    SDL_ScaleMode _scaleMode = SDL_ScaleModeNearest;
    SDL_Window* _window = nullptr;
    SDL_Surface* _target = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _white = nullptr;
    SDL_Surface* _lastFrame = nullptr;
    bool _software = false;
    std::vector<TextureEntry> _textures;
    // Made in Setup, once SDL is up; goes before the textures, waiting for its workers.
    std::unique_ptr<SvgRasteriser> _rasteriser;
    int _ownRasterisations = 0;
    std::unordered_map<std::string, TextureHandle> _texturePaths;
    // The opaque rows of each texture made from a surface that has any.
    std::unordered_map<SDL_Texture*, OpaqueRows> _opaqueRows;
    // By the texture they were made from (a file's, one of its sizes, a mirror image, a glyph, a
    // text image: which takes its entry with it when it goes, as SDL may reuse its address).
    std::unordered_map<SDL_Texture*, Derived> _derived;
    std::map<int, TTF_Font*> _fonts;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
    // Kept from line to line, so drawing and measuring text allocates nothing once warm.
    std::u32string _measuredCodes;
    std::u32string _drawnCodes;
    std::vector<const Glyph*> _lineGlyphs;
    std::vector<PlacedGlyph> _imageGlyphs;
    bool _fontFailureLogged = false;
    // What the text images hold to give their textures back; gone with the renderer.
    std::shared_ptr<SdlRenderer*> _imageOwner = std::make_shared<SdlRenderer*>(this);
    DrawList _drawList;
    // The frame's covers with the index of their command: kept from frame to frame, so a warm
    // frame allocates nothing.
    std::vector<std::pair<std::size_t, PixelRect>> _covers;
    long long _hiddenPixels = 0;
    Color _clear = Color::Black();
    bool _hasFrame = false;
};

}  // namespace Engine::Sdl
