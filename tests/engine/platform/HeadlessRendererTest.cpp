#include <gtest/gtest.h>

#include <SDL.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/platform/WindowEvents.h"
#include "support/TempFolder.h"

namespace {

Engine::RendererOptions SmallScreen() {
    Engine::RendererOptions options;
    options.Width = 64;
    options.Height = 32;
    options.ResourcesRoot = (std::filesystem::path(__FILE__).parent_path() / "data").string();
    options.FontPath = std::string(PELLMAR_RESOURCES_DIR) + "/Fonts/DejaVuSans.ttf";
    return options;
}

Engine::QuadCommand Solid(float x, float y, float w, float h, Engine::Color color, int order = 0) {
    Engine::QuadCommand quad;
    quad.CenterX = x;
    quad.CenterY = y;
    quad.Width = w;
    quad.Height = h;
    quad.Tint = color;
    quad.SortingOrder = order;
    return quad;
}

constexpr Engine::Pixel Red{255, 0, 0, 255};
constexpr Engine::Pixel Blue{0, 0, 255, 255};
constexpr Engine::Pixel Green{0, 255, 0, 255};
constexpr Engine::Pixel Black{0, 0, 0, 255};

TEST(HeadlessRenderer, DrawsSolidQuadsInSortingOrder) {
    auto renderer = Engine::CreateHeadlessRenderer(SmallScreen());
    renderer->BeginFrame(Engine::Color::Black());
    // Submitted first but ordered above: blue must cover red where they overlap.
    renderer->DrawQuad(Solid(20, 16, 20, 20, {0, 0, 1, 1}, 5));
    renderer->DrawQuad(Solid(12, 16, 20, 20, {1, 0, 0, 1}, 0));
    renderer->EndFrame();
    const Engine::Image frame = renderer->ReadPixels();
    ASSERT_EQ(frame.Width(), 64);
    ASSERT_EQ(frame.Height(), 32);
    EXPECT_EQ(frame.At(4, 16), Red);
    EXPECT_EQ(frame.At(18, 16), Blue);
    EXPECT_EQ(frame.At(28, 16), Blue);
    EXPECT_EQ(frame.At(40, 16), Black);
    EXPECT_EQ(frame.At(12, 2), Black);
}

TEST(HeadlessRenderer, DrawsPngTexturesUprightAndMirrored) {
    auto renderer = Engine::CreateHeadlessRenderer(SmallScreen());
    const Engine::TextureHandle texture = renderer->LoadTexture("quadrants.png");
    ASSERT_TRUE(texture.Valid());
    EXPECT_EQ(renderer->GetTextureSize(texture).Width, 4);
    EXPECT_EQ(renderer->LoadTexture("quadrants.png"), texture);  // cached

    renderer->BeginFrame(Engine::Color::Black());
    Engine::QuadCommand upright = Solid(16, 16, 16, 16, Engine::Color::White());
    upright.Texture = texture;
    Engine::QuadCommand mirrored = upright;
    mirrored.CenterX = 48;
    mirrored.FlipX = true;
    renderer->DrawQuad(upright);
    renderer->DrawQuad(mirrored);
    renderer->EndFrame();
    const Engine::Image frame = renderer->ReadPixels();
    EXPECT_EQ(frame.At(10, 9), Green);  // top row of the texture is at the top
    EXPECT_EQ(frame.At(10, 20), Red);
    EXPECT_EQ(frame.At(22, 20), Blue);
    EXPECT_EQ(frame.At(42, 20), Blue);
    EXPECT_EQ(frame.At(54, 20), Red);
}

TEST(HeadlessRenderer, RendersSvgAndReportsMissingFiles) {
    auto renderer = Engine::CreateHeadlessRenderer(SmallScreen());
    const Engine::TextureHandle svg = renderer->LoadTexture("square.svg");
    ASSERT_TRUE(svg.Valid());
    EXPECT_EQ(renderer->GetTextureSize(svg).Width, 8);

    Engine::Log::Capture log;
    EXPECT_FALSE(renderer->LoadTexture("missing.png").Valid());
    EXPECT_FALSE(renderer->LoadTexture("missing.png").Valid());
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(log.Contains("missing.png", Engine::LogLevel::Error));

    renderer->BeginFrame(Engine::Color::Black());
    Engine::QuadCommand quad = Solid(8, 8, 8, 8, Engine::Color::White());
    quad.Texture = svg;
    // Drawn wider than its file's aspect: rasterised to cover the quad, edge to edge.
    Engine::QuadCommand wide = Solid(40, 20, 40, 8, Engine::Color::White());
    wide.Texture = svg;
    renderer->DrawQuad(quad);
    renderer->DrawQuad(wide);
    renderer->EndFrame();
    const Engine::Image frame = renderer->ReadPixels();
    constexpr Engine::Pixel Yellow{255, 255, 0, 255};
    EXPECT_EQ(frame.At(8, 8), Yellow);
    for (const int x : {20, 40, 59}) EXPECT_EQ(frame.At(x, 20), Yellow) << x;
    EXPECT_EQ(frame.At(19, 20), Black);
    EXPECT_EQ(frame.At(60, 20), Black);
}

// A partly filled image draws the filled part of its sprite, not the whole sprite squeezed.
// An SVG whose root names no size takes the size its view box gives, and is drawn from a raster
// of its own at each size it is drawn at.
TEST(HeadlessRenderer, DrawsAnSvgThatDeclaresNoSizeAtEverySize) {
    auto renderer = Engine::CreateHeadlessRenderer(SmallScreen());
    const Engine::TextureHandle svg = renderer->LoadTexture("unsized.svg");
    ASSERT_TRUE(svg.Valid());
    EXPECT_EQ(renderer->GetTextureSize(svg).Width, 8);
    EXPECT_EQ(renderer->GetTextureSize(svg).Height, 8);
    constexpr Engine::Pixel Yellow{255, 255, 0, 255};
    constexpr Engine::Pixel Cyan{0, 255, 255, 255};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        renderer->BeginFrame(Engine::Color::Black());
        Engine::QuadCommand small = Solid(4, 4, 8, 8, Engine::Color::White());
        small.Texture = svg;
        Engine::QuadCommand large = Solid(40, 16, 32, 32, Engine::Color::White());
        large.Texture = svg;
        renderer->DrawQuad(small);
        renderer->DrawQuad(large);
        renderer->EndFrame();
        const Engine::Image frame = renderer->ReadPixels();
        EXPECT_EQ(frame.At(4, 1), Yellow);
        EXPECT_EQ(frame.At(4, 6), Cyan);
        EXPECT_EQ(frame.At(8, 4), Black);
        for (const int y : {0, 15}) EXPECT_EQ(frame.At(40, y), Yellow) << y;
        for (const int y : {16, 31}) EXPECT_EQ(frame.At(40, y), Cyan) << y;
        for (const int x : {24, 55}) EXPECT_EQ(frame.At(x, 8), Yellow) << x;
        EXPECT_EQ(frame.At(23, 8), Black);
        EXPECT_EQ(frame.At(56, 8), Black);
    }
}

TEST(HeadlessRenderer, DrawsOnlyTheQuadsPartOfItsTexture) {
    auto renderer = Engine::CreateHeadlessRenderer(SmallScreen());
    const Engine::TextureHandle png = renderer->LoadTexture("quadrants.png");
    // Rasterised larger than its 8 px: the part is taken in the texture's own pixels.
    const Engine::TextureHandle svg = renderer->LoadTexture("halves.svg");
    ASSERT_TRUE(png.Valid());
    ASSERT_TRUE(svg.Valid());

    renderer->BeginFrame(Engine::Color::Black());
    Engine::QuadCommand bottomHalf = Solid(8, 16, 16, 16, Engine::Color::White());
    bottomHalf.Texture = png;
    bottomHalf.SourceY = 0.5f;
    bottomHalf.SourceHeight = 0.5f;
    Engine::QuadCommand rightHalf = bottomHalf;
    rightHalf.CenterX = 28;
    rightHalf.SourceX = 0.5f;
    rightHalf.SourceWidth = 0.5f;
    rightHalf.SourceY = 0.0f;
    rightHalf.SourceHeight = 1.0f;
    Engine::QuadCommand svgBottom = bottomHalf;
    svgBottom.Texture = svg;
    svgBottom.CenterX = 48;
    // Mirrored, the right half is still the texture's right half, shown mirror-wise.
    Engine::QuadCommand mirroredRight = rightHalf;
    mirroredRight.CenterX = 58;
    mirroredRight.Width = 8;
    mirroredRight.FlipX = true;
    renderer->DrawQuad(bottomHalf);
    renderer->DrawQuad(rightHalf);
    renderer->DrawQuad(svgBottom);
    renderer->DrawQuad(mirroredRight);
    renderer->EndFrame();
    const Engine::Image frame = renderer->ReadPixels();
    // The texture's bottom rows (red, blue) stretched over the whole quad.
    EXPECT_EQ(frame.At(2, 10), Red);
    EXPECT_EQ(frame.At(2, 22), Red);
    EXPECT_EQ(frame.At(14, 10), Blue);
    // Its right column only: blue at the bottom, never the red of the left column.
    EXPECT_EQ(frame.At(22, 22), Blue);
    EXPECT_EQ(frame.At(34, 22), Blue);
    constexpr Engine::Pixel Cyan{0, 255, 255, 255};
    EXPECT_EQ(frame.At(48, 10), Cyan);
    EXPECT_EQ(frame.At(48, 22), Cyan);
    EXPECT_EQ(frame.At(58, 22), Blue);
}

// A panel opaque but for its rounded corners (green, magenta rows 8 to 11) draws its opaque rows
// without blending: every row must still land where a blended copy puts it, whole or in part,
// and the corners still show what is under them.
TEST(HeadlessRenderer, DrawsATextureWithRoundedCornersRowForRow) {
    auto renderer = Engine::CreateHeadlessRenderer(SmallScreen());
    const Engine::TextureHandle panel = renderer->LoadTexture("panel.svg");
    ASSERT_TRUE(panel.Valid());
    constexpr Engine::Pixel Magenta{255, 0, 255, 255};
    // Twice: the first frame makes the unblended copy of the texture, the second reuses it.
    for (int frameNumber = 0; frameNumber < 2; ++frameNumber) {
        SCOPED_TRACE(frameNumber);
        renderer->BeginFrame({0, 0, 1, 1});
        Engine::QuadCommand whole = Solid(16, 8, 16, 16, Engine::Color::White());
        whole.Texture = panel;
        Engine::QuadCommand lowerHalf = Solid(40, 4, 16, 8, Engine::Color::White());
        lowerHalf.Texture = panel;
        lowerHalf.SourceY = 0.5f;
        lowerHalf.SourceHeight = 0.5f;
        renderer->DrawQuad(whole);
        renderer->DrawQuad(lowerHalf);
        renderer->EndFrame();
        const Engine::Image frame = renderer->ReadPixels();
        for (int y = 0; y < 16; ++y) {
            SCOPED_TRACE(y);
            const Engine::Pixel inside = y >= 8 && y < 12 ? Magenta : Green;
            EXPECT_EQ(frame.At(16, y), inside);
            // Past the corners every pixel of the row is the panel's.
            if (y >= 4 && y < 12) {
                for (int x = 8; x < 24; ++x) EXPECT_EQ(frame.At(x, y), inside) << x;
            }
            // Nothing outside the quad.
            EXPECT_EQ(frame.At(7, y), Blue);
            EXPECT_EQ(frame.At(24, y), Blue);
        }
        // The very corners are clear: the background shows.
        EXPECT_EQ(frame.At(8, 0), Blue);
        EXPECT_EQ(frame.At(23, 15), Blue);
        // The lower half: its magenta rows first, then green down to its rounded corners.
        for (int y = 0; y < 8; ++y) {
            SCOPED_TRACE(y);
            const Engine::Pixel inside = y < 4 ? Magenta : Green;
            EXPECT_EQ(frame.At(40, y), inside);
            if (y < 4) {
                for (int x = 32; x < 48; ++x) EXPECT_EQ(frame.At(x, y), inside) << x;
            }
        }
        EXPECT_EQ(frame.At(32, 7), Blue);
        EXPECT_EQ(frame.At(40, 8), Blue);
    }
}

TEST(HeadlessRenderer, TintsAndFlashesAndBlendsAdditively) {
    auto renderer = Engine::CreateHeadlessRenderer(SmallScreen());
    renderer->BeginFrame(Engine::Color::Black());
    renderer->DrawQuad(Solid(8, 16, 8, 8, {0.5f, 0, 0, 1}));
    Engine::QuadCommand flashed = Solid(24, 16, 8, 8, {0.5f, 0, 0, 1});
    flashed.Flash = 1.0f;
    renderer->DrawQuad(flashed);
    renderer->DrawQuad(Solid(40, 16, 8, 8, {1, 0, 0, 1}));
    Engine::QuadCommand added = Solid(40, 16, 8, 8, {0, 0, 1, 1}, 1);
    added.Blend = Engine::BlendMode::Additive;
    renderer->DrawQuad(added);
    // A textured sprite flashes as its silhouette, mirrored like the sprite.
    Engine::QuadCommand sprite = Solid(56, 16, 8, 8, Engine::Color::White());
    sprite.Texture = renderer->LoadTexture("quadrants.png");
    sprite.FlipX = true;
    sprite.Flash = 0.5f;
    renderer->DrawQuad(sprite);
    renderer->EndFrame();
    const Engine::Image frame = renderer->ReadPixels();
    EXPECT_EQ(frame.At(8, 16).R, 128);
    EXPECT_EQ(frame.At(24, 16), (Engine::Pixel{255, 255, 255, 255}));
    EXPECT_EQ(frame.At(40, 16), (Engine::Pixel{255, 0, 255, 255}));
    // Red (bottom left) mirrored to the bottom right, half way to white.
    EXPECT_EQ(frame.At(58, 18), (Engine::Pixel{255, 128, 128, 255}));
}

// quadrants.png: a green top row over red (left) and blue (right).
TEST(HeadlessRenderer, TurnsAndFlipsQuadsAboutTheirCentreWithTheirTint) {
    auto renderer = Engine::CreateHeadlessRenderer(SmallScreen());
    const Engine::TextureHandle texture = renderer->LoadTexture("quadrants.png");
    ASSERT_TRUE(texture.Valid());
    renderer->BeginFrame(Engine::Color::Black());
    // A quarter turn clockwise on the screen: left comes to the top, the top row to the right.
    Engine::QuadCommand turned = Solid(16, 16, 16, 16, Engine::Color::White());
    turned.Texture = texture;
    turned.RotationDegrees = 90.0f;
    // Upside down: the top row at the bottom, left and right kept.
    Engine::QuadCommand upsideDown = turned;
    upsideDown.CenterX = 48;
    upsideDown.RotationDegrees = 0.0f;
    upsideDown.Height = -16.0f;
    renderer->DrawQuad(turned);
    renderer->DrawQuad(upsideDown);
    renderer->EndFrame();
    Engine::Image frame = renderer->ReadPixels();
    EXPECT_EQ(frame.At(22, 16), Green);
    EXPECT_EQ(frame.At(12, 10), Red);
    EXPECT_EQ(frame.At(12, 21), Blue);
    EXPECT_EQ(frame.At(3, 16), Black);  // nothing outside the turned square
    EXPECT_EQ(frame.At(48, 22), Green);
    EXPECT_EQ(frame.At(43, 12), Red);
    EXPECT_EQ(frame.At(53, 12), Blue);

    // Turned quads keep their tint, their opacity and their flash.
    renderer->BeginFrame(Engine::Color::Black());
    Engine::QuadCommand tinted = Solid(16, 16, 12, 12, {0.5f, 0, 0, 1});
    tinted.RotationDegrees = 45.0f;
    Engine::QuadCommand flashed = turned;
    flashed.CenterX = 48;
    flashed.Flash = 0.5f;
    Engine::QuadCommand faint = Solid(32, 4, 6, 6, {0, 0, 1, 0.5f});
    faint.RotationDegrees = 30.0f;
    renderer->DrawQuad(tinted);
    renderer->DrawQuad(flashed);
    renderer->DrawQuad(faint);
    renderer->EndFrame();
    frame = renderer->ReadPixels();
    EXPECT_EQ(frame.At(16, 16), (Engine::Pixel{128, 0, 0, 255}));
    EXPECT_EQ(frame.At(44, 10), (Engine::Pixel{255, 128, 128, 255}));
    EXPECT_NEAR(frame.At(32, 4).B, 128, 1);
    EXPECT_EQ(frame.At(32, 4).R, 0);
}

// quadrants.png drawn in every kind of drawing the software renderer keeps a copy of the
// texture for: each must look as it does when it is the only kind the texture was drawn in.
TEST(HeadlessRenderer, DrawsATextureAlikeInEveryKindOfDrawing) {
    struct Kind {
        const char* Name;
        float Size;
        Engine::Color Tint;
        Engine::BlendMode Blend = Engine::BlendMode::Normal;
        float RotationDegrees = 0.0f;
        float Flash = 0.0f;
    };
    const Kind kinds[] = {
        {"stretched", 8, Engine::Color::White()},
        {"stretched, tinted", 8, {0.5f, 1, 0.25f, 1}},
        {"stretched, faded", 8, {1, 1, 1, 0.5f}},
        {"stretched, additive", 8, Engine::Color::White(), Engine::BlendMode::Additive},
        {"as it is", 4, Engine::Color::White()},
        {"as it is, tinted and faded", 4, {0.25f, 0.5f, 1, 0.75f}},
        {"turned", 8, Engine::Color::White(), Engine::BlendMode::Normal, 90.0f},
        {"turned, tinted", 8, {1, 0.5f, 0.5f, 1}, Engine::BlendMode::Normal, 90.0f},
        {"flashing", 8, Engine::Color::White(), Engine::BlendMode::Normal, 0.0f, 0.5f},
    };
    const auto quadOf = [](const Kind& kind, Engine::TextureHandle texture, int slot) {
        Engine::QuadCommand quad =
            Solid(static_cast<float>(6 + (slot % 5) * 12), slot < 5 ? 8.0f : 24.0f, kind.Size, kind.Size, kind.Tint);
        quad.Texture = texture;
        quad.Blend = kind.Blend;
        quad.RotationDegrees = kind.RotationDegrees;
        quad.Flash = kind.Flash;
        return quad;
    };
    const auto region = [](const Engine::Image& frame, int slot) {
        std::vector<Engine::Pixel> pixels;
        const int left = (slot % 5) * 12;
        const int top = slot < 5 ? 2 : 18;
        for (int y = top; y < top + 12; ++y) {
            for (int x = left; x < left + 12; ++x) pixels.push_back(frame.At(x, y));
        }
        return pixels;
    };
    auto renderer = Engine::CreateHeadlessRenderer(SmallScreen());
    const Engine::TextureHandle texture = renderer->LoadTexture("quadrants.png");
    ASSERT_TRUE(texture.Valid());
    const int count = static_cast<int>(std::size(kinds));
    // Twice, the second time the other way round: the kinds' copies are made, then reused.
    for (const bool reversed : {false, true}) {
        renderer->BeginFrame(Engine::Color::Black());
        for (int i = 0; i < count; ++i) {
            const int slot = reversed ? count - 1 - i : i;
            renderer->DrawQuad(quadOf(kinds[slot], texture, slot));
        }
        renderer->EndFrame();
        const Engine::Image frame = renderer->ReadPixels();
        for (int slot = 0; slot < count; ++slot) {
            auto alone = Engine::CreateHeadlessRenderer(SmallScreen());
            alone->BeginFrame(Engine::Color::Black());
            alone->DrawQuad(quadOf(kinds[slot], alone->LoadTexture("quadrants.png"), slot));
            alone->EndFrame();
            EXPECT_EQ(region(frame, slot), region(alone->ReadPixels(), slot))
                << kinds[slot].Name << (reversed ? ", second frame" : ", first frame");
        }
    }
}

// Two renderers alike but for cutting away what later opaque quads hide, drawing the same
// quads of the test textures (File -1: a solid quad).
class CuttingPair {
public:
    struct Placed {
        int File;
        Engine::QuadCommand Quad;
    };

    CuttingPair(std::unique_ptr<Engine::IRenderer> cutting, std::unique_ptr<Engine::IRenderer> whole)
        : _cutting(std::move(cutting)), _whole(std::move(whole)) {
        for (std::size_t i = 0; i < std::size(Files); ++i) {
            _cuttingTextures[i] = _cutting->LoadTexture(Files[i]);
            _wholeTextures[i] = _whole->LoadTexture(Files[i]);
        }
    }

    static Placed Quad(int file, float x, float y, float w, float h, Engine::Color tint = Engine::Color::White()) {
        return Placed{file, Solid(x, y, w, h, tint)};
    }

    // The frame each draws of `quads`: the cutting one's first.
    std::pair<Engine::Image, Engine::Image> Draw(const std::vector<Placed>& quads) {
        return {DrawWith(*_cutting, _cuttingTextures, quads), DrawWith(*_whole, _wholeTextures, quads)};
    }

    long long HiddenPixels() const { return Engine::SdlHiddenPixels(*_cutting); }
    long long HiddenPixelsDrawingWhole() const { return Engine::SdlHiddenPixels(*_whole); }

    // The battle screen's layers in small: a backdrop under a rounded panel, a sprite wholly
    // under it, a translucent quad between, a half panel and a mirrored sprite over it.
    static std::vector<Placed> Screen() {
        std::vector<Placed> screen = {
            Quad(0, 64, 64, 128, 128),
            Quad(2, 64, 64, 32, 32),
            Quad(-1, 20, 64, 30, 60, {1, 0, 0, 0.5f}),
            Quad(1, 64, 64, 96, 96),
            Quad(1, 64, 100, 96, 48),
            Quad(2, 100, 100, 40, 40),
            Quad(-1, 110, 60, 30, 30, {1, 1, 1, 0.5f}),
        };
        screen[4].Quad.SourceY = 0.5f;
        screen[4].Quad.SourceHeight = 0.5f;
        screen[5].Quad.FlipX = true;
        return screen;
    }

private:
    static constexpr const char* Files[] = {"square.svg", "panel.svg", "halves.svg", "quadrants.png"};

    static Engine::Image DrawWith(Engine::IRenderer& renderer, const Engine::TextureHandle (&textures)[4],
                                  const std::vector<Placed>& quads) {
        renderer.BeginFrame({0, 0, 1, 1});
        for (const Placed& placed : quads) {
            Engine::QuadCommand command = placed.Quad;
            if (placed.File >= 0) command.Texture = textures[placed.File];
            renderer.DrawQuad(command);
        }
        renderer.EndFrame();
        return renderer.ReadPixels();
    }

    std::unique_ptr<Engine::IRenderer> _cutting;
    std::unique_ptr<Engine::IRenderer> _whole;
    Engine::TextureHandle _cuttingTextures[4];
    Engine::TextureHandle _wholeTextures[4];
};

// Quads under opaque ones drawn after them are drawn only where they show, and the frame is the
// same as with every quad drawn whole: the small battle screen, then seeded frames of every
// kind of quad.
TEST(HeadlessRenderer, LeavesOutWhatLaterOpaqueQuadsHideWithoutChangingTheFrame) {
    Engine::RendererOptions options = SmallScreen();
    options.Width = 128;
    options.Height = 128;
    Engine::RendererOptions whole = options;
    whole.CutHiddenParts = false;
    CuttingPair pair(Engine::CreateHeadlessRenderer(options), Engine::CreateHeadlessRenderer(whole));
    // Twice: the first frame makes the rasters and copies, the second reuses them.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const auto [cut, drawnWhole] = pair.Draw(CuttingPair::Screen());
        EXPECT_EQ(cut.Pixels(), drawnWhole.Pixels());
        EXPECT_GT(pair.HiddenPixels(), 96 * 40);
        EXPECT_EQ(pair.HiddenPixelsDrawingWhole(), 0);
    }

    std::mt19937 random(11);
    std::uniform_int_distribution<int> file(-1, 3);
    std::uniform_int_distribution<int> at(-20, 148);
    std::uniform_int_distribution<int> side(1, 12);
    std::uniform_int_distribution<int> oneIn(0, 5);
    long long hidden = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::vector<CuttingPair::Placed> quads;
        for (int i = 0; i < 14; ++i) {
            const auto w = static_cast<float>(side(random) * 8);
            const float h = oneIn(random) == 0 ? static_cast<float>(side(random) * 8) : w;
            CuttingPair::Placed placed =
                CuttingPair::Quad(file(random), static_cast<float>(at(random)) + (oneIn(random) == 0 ? 0.5f : 0.0f),
                                  static_cast<float>(at(random)), w, h);
            Engine::QuadCommand& command = placed.Quad;
            if (oneIn(random) == 0) command.Tint = {1, 0.5f, 0.25f, 1};
            if (oneIn(random) == 0) command.Tint.A = 0.5f;
            if (oneIn(random) == 0) command.FlipX = true;
            if (oneIn(random) == 0) command.RotationDegrees = 30.0f;
            if (oneIn(random) == 0) command.Flash = 0.5f;
            if (oneIn(random) == 0) command.Blend = Engine::BlendMode::Additive;
            if (oneIn(random) == 0) {
                command.SourceY = 0.25f;
                command.SourceHeight = 0.5f;
            }
            command.SortingOrder = oneIn(random);
            quads.push_back(placed);
        }
        const auto [cut, drawnWhole] = pair.Draw(quads);
        ASSERT_EQ(cut.Pixels(), drawnWhole.Pixels());
        hidden += pair.HiddenPixels();
    }
    // The seeded frames did cut, so they tested something.
    EXPECT_GT(hidden, 0);
}

// A stretched sprite across the screen's edge shows what it shows drawn whole on a larger
// screen, up to the edge and nothing beyond it. Shrunk, where several source pixels share a
// screen pixel, a pixel by the edge may show its neighbour's colour (`Slack`).
TEST(HeadlessRenderer, StretchesSpritesAcrossTheScreensEdge) {
    struct Case {
        const char* Name;
        float X, Y, Width, Height;
        int Slack = 0;
    };
    const Case cases[] = {
        {"off the left", 3, 16, 14, 14},          {"off the right", 61, 16, 14, 14},
        {"off the top", 32, 2, 14, 14},           {"off the bottom", 32, 31, 14, 14},
        {"off a corner", 2, 30, 14, 10},          {"wider than the screen", 32, 16, 80, 6},
        {"shrunk, off the left", 1, 16, 3, 3, 1}, {"wholly off", -20, 16, 14, 14},
    };
    constexpr int Margin = 40;
    Engine::RendererOptions large = SmallScreen();
    large.Width += 2 * Margin;
    large.Height += 2 * Margin;
    for (const Case& c : cases) {
        auto small = Engine::CreateHeadlessRenderer(SmallScreen());
        auto whole = Engine::CreateHeadlessRenderer(large);
        Engine::QuadCommand quad = Solid(c.X, c.Y, c.Width, c.Height, Engine::Color::White());
        quad.Texture = small->LoadTexture("quadrants.png");
        // The flash goes the same way as the sprite.
        quad.Flash = 0.25f;
        small->BeginFrame(Engine::Color::Black());
        small->DrawQuad(quad);
        small->EndFrame();
        quad.Texture = whole->LoadTexture("quadrants.png");
        quad.CenterX += Margin;
        quad.CenterY += Margin;
        whole->BeginFrame(Engine::Color::Black());
        whole->DrawQuad(quad);
        whole->EndFrame();
        const Engine::Image shown = small->ReadPixels();
        const Engine::Image expected = whole->ReadPixels();
        const auto matches = [&](int x, int y) {
            for (int dy = -c.Slack; dy <= c.Slack; ++dy) {
                for (int dx = -c.Slack; dx <= c.Slack; ++dx) {
                    if (shown.At(x, y) == expected.At(x + Margin + dx, y + Margin + dy)) return true;
                }
            }
            return false;
        };
        int differing = 0;
        for (int y = 0; y < shown.Height(); ++y) {
            for (int x = 0; x < shown.Width(); ++x) {
                if (!matches(x, y)) ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << c.Name;
    }
}

TEST(HeadlessRenderer, DrawsAlignedText) {
    auto renderer = Engine::CreateHeadlessRenderer(SmallScreen());
    const Engine::TextSize size = renderer->MeasureText("88", 20);
    EXPECT_GT(size.Width, 10.0f);
    EXPECT_GT(size.Height, 18.0f);
    EXPECT_LT(renderer->MeasureText("8", 20).Width, size.Width);

    renderer->BeginFrame(Engine::Color::Black());
    Engine::TextCommand text;
    text.Text = "88";
    text.FontSize = 20;
    text.X = 0;
    text.Y = 0;
    text.Horizontal = Engine::HorizontalAlign::Left;
    text.Vertical = Engine::VerticalAlign::Top;
    text.Tint = {0, 1, 0, 1};
    renderer->DrawText(text);
    renderer->EndFrame();
    const Engine::Image frame = renderer->ReadPixels();
    int lit = 0;
    int outside = 0;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            const bool on = frame.At(x, y).G > 128;
            if (on && x < size.Width && y < size.Height) ++lit;
            if (frame.At(x, y).G > 0 && (x >= size.Width + 1 || y >= size.Height + 1)) ++outside;
            EXPECT_EQ(frame.At(x, y).R, 0);
        }
    }
    EXPECT_GT(lit, 20);
    EXPECT_EQ(outside, 0);
}

// A text image draws what its runs draw glyph by glyph: in one colour, tinted when drawn, or
// in the colours of its runs; a clip leaves every pixel outside it as it was and those inside
// as the whole draw left them.
TEST(HeadlessRenderer, TextImagesDrawWhatTheirGlyphsDraw) {
    Engine::RendererOptions options = SmallScreen();
    options.Width = 160;
    options.Height = 64;
    auto renderer = Engine::CreateHeadlessRenderer(options);
    const Engine::Color background{0.1f, 0.2f, 0.3f, 1.0f};
    const auto frameOf = [&](const std::function<void()>& draw) {
        renderer->BeginFrame(background);
        draw();
        renderer->EndFrame();
        return renderer->ReadPixels();
    };
    const auto text = [](std::string_view line, float x, float y, Engine::Color tint) {
        Engine::TextCommand command;
        command.Text = line;
        command.X = x;
        command.Y = y;
        command.FontSize = 20;
        command.Tint = tint;
        command.Horizontal = Engine::HorizontalAlign::Left;
        command.Vertical = Engine::VerticalAlign::Top;
        return command;
    };
    // Rounding may differ by one where two glyphs' edges overlap; nowhere else.
    const auto differing = [](const Engine::Image& a, const Engine::Image& b) {
        int count = 0;
        for (int y = 0; y < a.Height(); ++y) {
            for (int x = 0; x < a.Width(); ++x) {
                const Engine::Pixel p = a.At(x, y);
                const Engine::Pixel q = b.At(x, y);
                if (std::abs(p.R - q.R) > 1 || std::abs(p.G - q.G) > 1 || std::abs(p.B - q.B) > 1) ++count;
            }
        }
        return count;
    };
    const Engine::Color gold{1.0f, 0.83f, 0.3f, 0.9f};
    const Engine::Color blue{0.75f, 0.89f, 1.0f, 1.0f};

    const std::vector<Engine::TextImageRun> white = {{"LV 2147", 0, 0, 20, Engine::Color::White()}};
    const std::unique_ptr<Engine::TextImage> oneColour = renderer->MakeTextImage(white);
    ASSERT_NE(oneColour, nullptr);
    EXPECT_GT(oneColour->Size().Width, 60);
    Engine::TextCommand image = text("", 3.6f, 5.2f, gold);
    image.Image = oneColour.get();
    const Engine::Image glyphs = frameOf([&] { renderer->DrawText(text("LV 2147", 3.6f, 5.2f, gold)); });
    EXPECT_EQ(differing(frameOf([&] { renderer->DrawText(image); }), glyphs), 0);

    const std::vector<Engine::TextImageRun> twoColours = {{"LV", 0, 0, 20, gold}, {"99.5", 31, 22, 14, blue}};
    const std::unique_ptr<Engine::TextImage> coloured = renderer->MakeTextImage(twoColours);
    ASSERT_NE(coloured, nullptr);
    Engine::TextCommand colouredImage = text("", 40, 10, Engine::Color::White());
    colouredImage.Image = coloured.get();
    Engine::TextCommand small = text("99.5", 71, 32, blue);
    small.FontSize = 14;
    const Engine::Image runs = frameOf([&] {
        renderer->DrawText(text("LV", 40, 10, gold));
        renderer->DrawText(small);
    });
    EXPECT_EQ(differing(frameOf([&] { renderer->DrawText(colouredImage); }), runs), 0);

    const Engine::RendererRect clip{10, 8, 22, 12};
    const Engine::Image bare = frameOf([] {});
    for (const bool asImage : {true, false}) {
        SCOPED_TRACE(asImage ? "image" : "glyphs");
        Engine::TextCommand clipped = asImage ? image : text("LV 2147", 3.6f, 5.2f, gold);
        clipped.Clip = clip;
        const Engine::Image cut = frameOf([&] { renderer->DrawText(clipped); });
        int inside = 0;
        int changedOutside = 0;
        int wrongInside = 0;
        for (int y = 0; y < cut.Height(); ++y) {
            for (int x = 0; x < cut.Width(); ++x) {
                const bool in = x >= 10 && x < 32 && y >= 8 && y < 20;
                if (!in && !(cut.At(x, y) == bare.At(x, y))) ++changedOutside;
                if (in && !(cut.At(x, y) == glyphs.At(x, y))) ++wrongInside;
                if (in && !(cut.At(x, y) == bare.At(x, y))) ++inside;
            }
        }
        EXPECT_EQ(changedOutside, 0);
        EXPECT_EQ(wrongInside, 0);
        EXPECT_GT(inside, 20);
    }
}

// An image that outlives its renderer goes quietly: SDL freed its texture with the renderer.
TEST(HeadlessRenderer, ATextImageMayOutliveItsRenderer) {
    auto renderer = Engine::CreateHeadlessRenderer(SmallScreen());
    const std::vector<Engine::TextImageRun> runs = {{"42", 0, 0, 20, Engine::Color::White()}};
    std::unique_ptr<Engine::TextImage> image = renderer->MakeTextImage(runs);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Maker(), renderer.get());
    renderer.reset();
    image.reset();
}

TEST(HeadlessRenderer, SavesTheFrameAsPng) {
    auto renderer = Engine::CreateHeadlessRenderer(SmallScreen());
    Support::TempFolder folder;
    const std::string path = folder.File("frame.png");
    EXPECT_THROW(renderer->SavePng(path), Engine::Exception);  // no frame yet
    renderer->BeginFrame({0, 0, 1, 1});
    renderer->EndFrame();
    renderer->SavePng(path);
    EXPECT_GT(std::filesystem::file_size(path), 0u);

    // The saved file loads back as a texture of the screen's size.
    Engine::RendererOptions options = SmallScreen();
    options.ResourcesRoot = folder.Path();
    auto reader = Engine::CreateHeadlessRenderer(options);
    const Engine::TextureHandle saved = reader->LoadTexture("frame.png");
    EXPECT_EQ(reader->GetTextureSize(saved).Width, 64);
    EXPECT_EQ(reader->GetTextureSize(saved).Height, 32);
    EXPECT_THROW(renderer->SavePng("/nonexistent-folder/frame.png"), Engine::Exception);
    // A full disk: the write fails and says so.
    try {
        renderer->SavePng("/dev/full");
        ADD_FAILURE() << "no failure";
    } catch (const Engine::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Can't write '/dev/full': No space left on device");
    }
}

}  // namespace

namespace {

// A 90 x 320 window around a 90 x 160 screen: bars of 80 px above and below. CTest runs with
// SDL's dummy video driver, which still opens (invisible) windows; null when none opens.
std::unique_ptr<Engine::IRenderer> TallWindow(std::string& failure) {
    Engine::WindowOptions options;
    options.WindowWidth = 90;
    options.WindowHeight = 320;
    options.KeepLastFrame = true;
    options.VSync = false;
    options.Renderer.Width = 90;
    options.Renderer.Height = 160;
    try {
        return Engine::CreateWindowRenderer(options);
    } catch (const Engine::Exception& error) {
        failure = error.what();
        return nullptr;
    }
}

TEST(WindowRenderer, ScalesTheLogicalScreenIntoTheWindowAndKeepsTheFrame) {
    std::string failure;
    const std::unique_ptr<Engine::IRenderer> renderer = TallWindow(failure);
    if (!renderer) GTEST_SKIP() << "no window available: " << failure;
    EXPECT_EQ(renderer->Width(), 90);
    renderer->BeginFrame({1, 0, 0, 1});
    renderer->DrawQuad(Solid(5, 5, 10, 10, {0, 0, 1, 1}));  // the logical top-left corner
    renderer->EndFrame();
    const Engine::Image frame = renderer->ReadPixels();
    ASSERT_EQ(frame.Width(), 90);
    ASSERT_EQ(frame.Height(), 320);
    EXPECT_EQ(frame.At(5, 85), Blue);  // 80 px down: the screen is centred in the window
    EXPECT_EQ(frame.At(5, 75), Red);   // the bars show the clear colour
    EXPECT_EQ(frame.At(45, 160), Red);
}

// A press or release in the window, by the mouse or a finger, lands on the logical screen point
// under it, letterbox bars and all: the UI's hit testing gets screen space (origin bottom-left,
// y up).
TEST(WindowRenderer, ClicksInTheWindowArriveInLogicalScreenSpace) {
    std::string failure;
    const std::unique_ptr<Engine::IRenderer> renderer = TallWindow(failure);
    if (!renderer) GTEST_SKIP() << "no window available: " << failure;
    renderer->BeginFrame(Engine::Color::Black());
    renderer->EndFrame();
    Engine::Runtime runtime;
    Engine::Input& input = runtime.Service<Engine::Input>();
    Engine::PumpWindowEvents(input, 90, 160);

    // The renderer's window is the only one open; its id depends on the windows made before.
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 10000; ++id) {
        if (SDL_Window* found = SDL_GetWindowFromID(id)) window = found;
    }
    ASSERT_NE(window, nullptr);
    struct Case {
        int WindowX, WindowY;
        float ScreenX, ScreenY;
    };
    const Case cases[] = {
        {45, 160, 45, 80},   // the middle
        {10, 90, 10, 150},   // near the logical top: 10 px below the upper bar
        {80, 230, 80, 10},   // near the logical bottom
    };
    for (const Case& c : cases) {
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.windowID = SDL_GetWindowID(window);
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = c.WindowX;
            event.button.y = c.WindowY;
            SDL_PushEvent(&event);
        }
        // A finger's point comes as 0..1 of the window.
        for (const Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
            SDL_Event event{};
            event.type = type;
            event.tfinger.windowID = SDL_GetWindowID(window);
            event.tfinger.touchId = 1;
            event.tfinger.fingerId = 4;
            event.tfinger.x = static_cast<float>(c.WindowX) / 90.0f;
            event.tfinger.y = static_cast<float>(c.WindowY) / 320.0f;
            SDL_PushEvent(&event);
        }
    }
    Engine::PumpWindowEvents(input, 90, 160);
    runtime.Step(1.0f / 60.0f);
    const std::vector<Engine::PointerEvent>& events = input.PointerEvents();
    ASSERT_EQ(events.size(), 4 * std::size(cases));
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Case& c = cases[i / 4];
        EXPECT_NEAR(events[i].X, c.ScreenX, 1.0f) << i;
        EXPECT_NEAR(events[i].Y, c.ScreenY, 1.0f) << i;
        EXPECT_EQ(events[i].Button, 0) << i;
        EXPECT_EQ(events[i].Phase, i % 2 == 0 ? Engine::PointerPhase::Press : Engine::PointerPhase::Release) << i;
        EXPECT_EQ(events[i].Pointer, i % 4 < 2 ? Engine::MousePointer : 4) << i;
    }
}

}  // namespace
