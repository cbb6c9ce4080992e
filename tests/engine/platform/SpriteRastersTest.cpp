/*
 * Draws SVG sprites with headless renderers and checks that the pixels stay the same however the
 * raster came about: made on demand, prepared ahead or read back from a cache folder. Plain gives
 * the reference frame from an uncached renderer of its own, DrawOnce gives the frame under test,
 * and SdlRasterisations tells how much work that renderer did. Cache tests must destroy the
 * writing renderer before they look at the folder, because its workers finish writing by then. The
 * last tests call SpriteCache, DeclaredSvgSize and DefaultSpriteCacheFolder directly, without a
 * renderer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/Files.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/platform/SpriteCache.h"
#include "support/TempFolder.h"

namespace {

// Sprites in their own folder, with room for more than one file.
class SpriteRasters : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so both files are written again before a test
    // body runs, and a test may add files without touching another's.
    SpriteRasters() {
        // A yellow square with a cyan bottom half, and a plain one, each 8 x 8.
        _resources.Write("halves.svg",
                         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\" viewBox=\"0 0 8 8\">"
                         "<rect width=\"8\" height=\"4\" fill=\"#ffff00\"/>"
                         "<rect y=\"4\" width=\"8\" height=\"4\" fill=\"#00ffff\"/></svg>");
        // This one has px sizes and no viewBox, so the 8 x 8 expected of it below also covers the
        // unit suffix.
        _resources.Write("square.svg",
                         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8px\" height=\"8px\">"
                         "<rect width=\"8\" height=\"8\" fill=\"#ff00ff\"/></svg>");
    }

    // With `cached` false the cache folder option keeps its default. Renderers made with true in
    // one test share one folder, which is how a later one finds what an earlier one wrote.
    Engine::RendererOptions Options(bool cached) const {
        Engine::RendererOptions options;
        options.Width = 64;
        options.Height = 32;
        options.ResourcesRoot = _resources.Path();
        options.FontPath = std::string(PELLMAR_RESOURCES_DIR) + "/Fonts/DejaVuSans.ttf";
        if (cached) options.SpriteCacheFolder = _cache.Path();
        return options;
    }

    // One frame of `path` drawn at 24 x 16 (another aspect than its file's), left of the middle.
    static Engine::Image DrawOnce(Engine::IRenderer& renderer, const char* path, bool prepare) {
        const Engine::TextureHandle texture = renderer.LoadTexture(path);
        // A fatal ASSERT does not compile in a function that returns a value, so a failed load is
        // recorded here and the drawing goes on.
        EXPECT_TRUE(texture.Valid());
        // The size must equal the quad's below. The tests that expect a count of 1 rely on the
        // prepared raster being the very one the draw asks for.
        if (prepare) renderer.PrepareTexture(texture, 24.0f, 16.0f);
        renderer.BeginFrame(Engine::Color::Black());
        Engine::QuadCommand quad;
        // The quad spans x from 20 - 12 = 8 to 32 and y from 16 - 8 = 8 to 24, so pixels 8..31 by
        // 8..23 are covered. An 8 x 8 file is stretched three times across and twice down.
        quad.CenterX = 20;
        quad.CenterY = 16;
        quad.Width = 24;
        quad.Height = 16;
        quad.Texture = texture;
        renderer.DrawQuad(quad);
        renderer.EndFrame();
        return renderer.ReadPixels();
    }

    // The frame `path` draws with no cache and nothing prepared: what every other way must match.
    Engine::Image Plain(const char* path) const {
        // A separate renderer keeps this work out of the count of the one under test.
        auto renderer = Engine::CreateHeadlessRenderer(Options(false));
        return DrawOnce(*renderer, path, false);
    }

    // directory_iterator throws on a missing folder, so a cache that was not created yet counts as
    // empty. The paths are copied out first, which lets a caller delete the files while it walks
    // the result. Their order is unspecified.
    std::vector<std::filesystem::path> CacheEntries() const {
        std::vector<std::filesystem::path> entries;
        if (!std::filesystem::exists(_cache.Path())) return entries;
        for (const auto& entry : std::filesystem::directory_iterator(_cache.Path())) entries.push_back(entry.path());
        return entries;
    }

    // Two folders, so that CacheEntries counts cache files and not the SVG sources.
    Support::TempFolder _resources;
    Support::TempFolder _cache;
};

TEST_F(SpriteRasters, ASpriteIsRasterisedOnceAtTheSizeItIsDrawnAndOthersNotBeforeTheyAre) {
    for (const bool prepare : {false, true}) {
        auto renderer = Engine::CreateHeadlessRenderer(Options(false));
        // Loaded but never drawn nor prepared: only its file's size is read.
        const Engine::TextureHandle other = renderer->LoadTexture("square.svg");
        // Asking for the size must not cause a raster either: the count checked after the draw
        // would then be 2.
        EXPECT_EQ(renderer->GetTextureSize(other).Width, 8);
        EXPECT_EQ(renderer->GetTextureSize(other).Height, 8);
        const Engine::Image frame = DrawOnce(*renderer, "halves.svg", prepare);
        // One raster for halves.svg and none for square.svg, which is loaded in the same renderer.
        EXPECT_EQ(Engine::SdlRasterisations(*renderer), 1) << "prepared: " << prepare;
        EXPECT_EQ(frame.Pixels(), Plain("halves.svg").Pixels()) << "prepared: " << prepare;
        // The next frames draw the same raster.
        DrawOnce(*renderer, "halves.svg", prepare);
        // DrawOnce loads the path again, so this also shows that a second load of the same file
        // shares the raster of the first.
        EXPECT_EQ(Engine::SdlRasterisations(*renderer), 1) << "prepared: " << prepare;
    }
}

// Loading reads the size a file declares and rasterises nothing: a sprite declaring a size too
// large for any surface still loads, and draws from its raster at the size it is drawn at.
TEST_F(SpriteRasters, LoadingASpriteDoesNotRasteriseItAtItsFilesSize) {
    // The sizes fit an int, but one row of 600000000 pixels at 4 bytes each would be 2.4 billion
    // bytes. The viewBox has the quad's own aspect, 6:4 = 24:16, so the cyan fills the whole quad
    // with no empty margin.
    _resources.Write("huge.svg",
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"600000000\" height=\"400000000\" "
                     "viewBox=\"0 0 6 4\"><rect width=\"6\" height=\"4\" fill=\"#00ffff\"/></svg>");
    auto renderer = Engine::CreateHeadlessRenderer(Options(false));
    const Engine::TextureHandle texture = renderer->LoadTexture("huge.svg");
    ASSERT_TRUE(texture.Valid());
    EXPECT_EQ(renderer->GetTextureSize(texture).Width, 600000000);
    EXPECT_EQ(renderer->GetTextureSize(texture).Height, 400000000);
    const Engine::Image frame = DrawOnce(*renderer, "huge.svg", true);
    constexpr Engine::Pixel Cyan{0, 255, 255, 255};
    // One pixel in from the first corner, then the last covered pixel at the opposite corner, then
    // one just left of the quad, which must still show the black clear colour.
    EXPECT_EQ(frame.At(9, 9), Cyan);
    EXPECT_EQ(frame.At(31, 23), Cyan);
    // The parentheses keep the macro from splitting the braced value at its commas.
    EXPECT_EQ(frame.At(7, 9), (Engine::Pixel{0, 0, 0, 255}));
}

TEST_F(SpriteRasters, APreparedSpriteIsRasterisedWithoutWaitingForItsFirstDraw) {
    auto renderer = Engine::CreateHeadlessRenderer(Options(false));
    const Engine::TextureHandle texture = renderer->LoadTexture("halves.svg");
    // The handle is not drawn in the loop below, so a raster counted there can only come from this
    // call.
    renderer->PrepareTexture(texture, 24.0f, 16.0f);
    // Frames that do not draw it still hand the workers' rasters over.
    for (int i = 0; i < 200 && Engine::SdlRasterisations(*renderer) == 0; ++i) {
        renderer->BeginFrame(Engine::Color::Black());
        renderer->EndFrame();
        // At most 200 sleeps of 5 ms, about a second, before the loop gives up. The check after it
        // then fails instead of the test hanging.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(Engine::SdlRasterisations(*renderer), 1);
    EXPECT_EQ(DrawOnce(*renderer, "halves.svg", false).Pixels(), Plain("halves.svg").Pixels());
    // Still 1: the draw took the raster that was prepared and did not make its own.
    EXPECT_EQ(Engine::SdlRasterisations(*renderer), 1);
}

// A frame that waits for one raster makes the textures of the others it needs meanwhile: each
// must land on its own sprite and size, whichever order the workers finish them in.
TEST_F(SpriteRasters, AFrameDrawingManyPreparedSpritesDrawsEachFromItsOwnRaster) {
    // A large one, so the frame waits on it while the small ones finish.
    std::string large = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"32\">";
    // The centres repeat after 64 circles, so 400 of them put six or seven on each centre. That
    // overlap is what makes this file slow to rasterise compared with the two small ones.
    for (int i = 0; i < 400; ++i) {
        large += "<circle cx=\"" + std::to_string(i % 64) + "\" cy=\"" + std::to_string(i % 32) +
                 "\" r=\"9\" fill=\"#20408080\"/>";
    }
    _resources.Write("large.svg", large + "</svg>");
    // Both the reference frame and the prepared frames go through this one function, so they
    // differ in nothing but the PrepareTexture calls.
    const auto draw = [](Engine::IRenderer& renderer, bool prepare) {
        struct Sprite {
            const char* Path;
            float X, Y, Width, Height;
        };
        // Three files at five different file and size pairs, hence the five rasters expected
        // below. The large one covers the whole 64 x 32 screen, and the small quads do not overlap
        // one another, so a raster landing on the wrong sprite changes the picture.
        const Sprite sprites[] = {{"large.svg", 32, 16, 64, 32},
                                  {"halves.svg", 8, 8, 12, 12},
                                  {"square.svg", 24, 8, 10, 14},
                                  {"halves.svg", 44, 20, 16, 8},
                                  {"square.svg", 56, 24, 6, 6}};
        std::vector<Engine::TextureHandle> textures;
        for (const Sprite& sprite : sprites) {
            textures.push_back(renderer.LoadTexture(sprite.Path));
            // Preparation of the five is asked for before the frame begins, the large one first,
            // so the workers can still be busy when the draws need their results.
            if (prepare) renderer.PrepareTexture(textures.back(), sprite.Width, sprite.Height);
        }
        renderer.BeginFrame(Engine::Color::Black());
        for (std::size_t i = 0; i < std::size(sprites); ++i) {
            Engine::QuadCommand quad;
            quad.CenterX = sprites[i].X;
            quad.CenterY = sprites[i].Y;
            quad.Width = sprites[i].Width;
            quad.Height = sprites[i].Height;
            quad.Texture = textures[i];
            // Rising orders fix the stacking, with the large sprite at 0, so the picture does not
            // hang on which texture was ready first.
            quad.SortingOrder = static_cast<int>(i);
            renderer.DrawQuad(quad);
        }
        renderer.EndFrame();
        return renderer.ReadPixels();
    };
    auto plainRenderer = Engine::CreateHeadlessRenderer(Options(false));
    const Engine::Image plain = draw(*plainRenderer, false);
    // The order in which workers finish can differ from run to run, so the frame is tried five
    // times, with a new renderer each time so that no raster is left over.
    for (int round = 0; round < 5; ++round) {
        auto renderer = Engine::CreateHeadlessRenderer(Options(false));
        EXPECT_EQ(draw(*renderer, true).Pixels(), plain.Pixels()) << "round " << round;
        EXPECT_EQ(Engine::SdlRasterisations(*renderer), 5) << "round " << round;
    }
}

TEST_F(SpriteRasters, ALaterRendererReadsTheCacheInsteadOfRasterising) {
    const Engine::Image plain = Plain("halves.svg");
    {
        // The inner block ends this renderer's life before the folder is read. Without it the
        // entry might not be written yet.
        auto first = Engine::CreateHeadlessRenderer(Options(true));
        EXPECT_EQ(DrawOnce(*first, "halves.svg", true).Pixels(), plain.Pixels());
        EXPECT_EQ(Engine::SdlRasterisations(*first), 1);
    }  // its workers write the cache before it goes
    // Just one entry: Plain ran without a cache folder and must not have added its own.
    ASSERT_EQ(CacheEntries().size(), 1u);
    auto later = Engine::CreateHeadlessRenderer(Options(true));
    EXPECT_EQ(DrawOnce(*later, "halves.svg", true).Pixels(), plain.Pixels());
    // Zero means that the equal pixels above came from the file the first renderer left.
    EXPECT_EQ(Engine::SdlRasterisations(*later), 0);
    // Another file of other content does not take that entry.
    EXPECT_NE(DrawOnce(*later, "square.svg", false).Pixels(), plain.Pixels());
    // The count goes from 0 to 1 because square.svg has no entry and must be rasterised.
    EXPECT_EQ(Engine::SdlRasterisations(*later), 1);
}

TEST_F(SpriteRasters, ADamagedOrForeignCacheEntryIsRemadeNotTrusted) {
    const Engine::Image plain = Plain("halves.svg");
    // Name labels a failing case. Apply edits the entry's bytes in place, and a lambda without
    // captures converts to this plain function pointer.
    struct Damage {
        const char* Name;
        void (*Apply)(std::string& entry);
    };
    // The XOR cases flip one bit, so the byte is sure to differ from what was written, whatever it
    // held. The first and last cases attack the length and the size fields: one shortens the data,
    // the other keeps its length and changes what is said about it.
    const Damage damages[] = {
        {"cut short", [](std::string& entry) { entry.resize(entry.size() - 7); }},
        {"a pixel changed", [](std::string& entry) { entry[entry.size() - 5] ^= 0x40; }},
        {"the header changed", [](std::string& entry) { entry[9] ^= 0x01; }},
        {"another layout", [](std::string& entry) { entry[0] = 'X'; }},
        {"empty", [](std::string& entry) { entry.clear(); }},
        {"the size changed, pixels kept", [](std::string& entry) { entry[12] ^= 0x01; }},
    };
    for (const Damage& damage : damages) {
        // The round before left a good, remade entry. It has to go, so that the one damaged next
        // comes from a renderer of this round.
        for (const auto& entry : CacheEntries()) std::filesystem::remove(entry);
        {
            auto first = Engine::CreateHeadlessRenderer(Options(true));
            DrawOnce(*first, "halves.svg", false);
        }
        const std::vector<std::filesystem::path> entries = CacheEntries();
        // Fatal, because entries[0] is used next and an empty list would make that undefined.
        ASSERT_EQ(entries.size(), 1u) << damage.Name;
        std::string bytes = Engine::Files::ReadAllText(entries[0].string());
        damage.Apply(bytes);
        // Written back under the same name, so the next renderer meets the damaged bytes where it
        // looks for the good ones.
        Engine::Files::WriteAllText(entries[0].string(), bytes);
        {
            auto damaged = Engine::CreateHeadlessRenderer(Options(true));
            EXPECT_EQ(DrawOnce(*damaged, "halves.svg", true).Pixels(), plain.Pixels()) << damage.Name;
            // Exactly 1: a count of 0 would mean the damaged entry was accepted, even if the
            // picture happened to look right.
            EXPECT_EQ(Engine::SdlRasterisations(*damaged), 1) << damage.Name;
        }
        // Written anew: the next start reads it.
        auto mended = Engine::CreateHeadlessRenderer(Options(true));
        EXPECT_EQ(DrawOnce(*mended, "halves.svg", true).Pixels(), plain.Pixels()) << damage.Name;
        // Zero shows that the renderer before replaced the damaged file and did not just ignore
        // it.
        EXPECT_EQ(Engine::SdlRasterisations(*mended), 0) << damage.Name;
    }
}

TEST_F(SpriteRasters, AnEntryOfAnotherFileOrRasteriserIsNotTaken) {
    // The second argument, 7 here, is part of what an entry must match: the same folder opened
    // with 8 finds nothing below.
    const Engine::SpriteCache cache(_cache.Path(), 7);
    // A raster 4 wide and 3 high at 4 bytes a pixel is 48 bytes, and a row is 4 x 4 = 16, the last
    // argument of Write and Read. The filler is not zero, so it cannot be confused with the zeroed
    // buffer that Read fills.
    const std::vector<std::uint8_t> pixels(4 * 3 * 4, 0x5a);
    cache.Write(1234, 4, 3, pixels.data(), 16);
    std::vector<std::uint8_t> read(pixels.size());
    EXPECT_TRUE(cache.Read(1234, 4, 3, read.data(), 16));
    EXPECT_EQ(read, pixels);
    // The same file under another content's name (a renamed or copied entry).
    std::filesystem::copy_file(cache.EntryPath(1234, 4, 3), cache.EntryPath(99, 4, 3));
    // The file is at the path for 99 but was written for 1234, so a match of the path alone must
    // not be enough.
    EXPECT_FALSE(cache.Read(99, 4, 3, read.data(), 16));
    EXPECT_FALSE(Engine::SpriteCache(_cache.Path(), 8).Read(1234, 4, 3, read.data(), 16));
    // A 3 x 4 raster also takes 48 bytes, in rows of 12, so the byte count cannot tell the two
    // shapes apart.
    EXPECT_FALSE(cache.Read(1234, 3, 4, read.data(), 12));
    // Nothing written, nothing read, without a folder.
    const Engine::SpriteCache none("", 7);
    none.Write(1234, 4, 3, pixels.data(), 16);
    EXPECT_FALSE(none.Read(1234, 4, 3, read.data(), 16));
    // No temporary file is left beside the entries.
    for (const auto& entry : CacheEntries()) EXPECT_EQ(entry.extension(), ".rgba") << entry;
}

TEST_F(SpriteRasters, AnUnwritableCacheOnlyCostsTheHeadStart) {
    // A file where the folder should be: nothing can be written, the sprite still draws.
    _resources.Write("not-a-folder", "x");
    Engine::RendererOptions options = Options(false);
    // No folder can be created below a regular file, so the cache fails at its first step,
    // whatever rights the test runs with.
    options.SpriteCacheFolder = _resources.File("not-a-folder") + "/sprites";
    const Engine::Image plain = Plain("halves.svg");
    auto renderer = Engine::CreateHeadlessRenderer(options);
    // Only the pixels are compared: a cache that cannot be written must not fail the draw or
    // change its result.
    EXPECT_EQ(DrawOnce(*renderer, "halves.svg", true).Pixels(), plain.Pixels());
}

TEST(DeclaredSvgSize, ReadsPlainAndPixelSizesOfTheRootOnly) {
    struct Case {
        const char* Svg;
        std::optional<Engine::SvgSize> Size;
    };
    // Several inputs end right after the opening tag, so the answer must come from that tag and
    // not from a complete document. The size 12.5 is expected as 13, rounded and not cut off, and
    // the 1 x 1 tag inside the comment must be passed over.
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="64" viewBox="0 0 256 64">)",
         Engine::SvgSize{256, 64}},
        {R"(<?xml version="1.0"?><!-- <svg width="1" height="1"> --><svg width='8px' height = "12.5">)",
         Engine::SvgSize{8, 13}},
        {"<svg\n  height=\"40\"\n  width=\"30\"\n>", Engine::SvgSize{30, 40}},
        // Another attribute ending in "width" is not the width.
        {R"(<svg stroke-width="3" width="10" height="20">)", Engine::SvgSize{10, 20}},
        {R"(<svgx width="10" height="20"><svg width="5" height="6">)", Engine::SvgSize{5, 6}},
        // Sizes only the rasteriser can tell.
        {R"(<svg width="10mm" height="20mm">)", std::nullopt},
        {R"(<svg width="100%" height="100%" viewBox="0 0 8 8">)", std::nullopt},
        {R"(<svg viewBox="0 0 8 8">)", std::nullopt},
        {R"(<svg width="8">)", std::nullopt},
        {R"(<svg width="0" height="8">)", std::nullopt},
        {R"(<svg width="-8" height="8">)", std::nullopt},
        {R"(<svg width="8" height="8")", std::nullopt},
        {R"(<svg width=8 height=8>)", std::nullopt},
        {"", std::nullopt},
        {"<png>", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Engine::SvgSize> size = Engine::DeclaredSvgSize(c.Svg);
        // Fatal, because the lines below read c.Size, which must not be done when it is empty. The
        // first mismatch therefore ends the whole table.
        ASSERT_EQ(size.has_value(), c.Size.has_value()) << c.Svg;
        if (!size) continue;
        EXPECT_EQ(size->Width, c.Size->Width) << c.Svg;
        EXPECT_EQ(size->Height, c.Size->Height) << c.Svg;
    }
}

TEST(DefaultSpriteCacheFolder, LivesInThePlatformsCacheFolder) {
    // The first folder wins when it is given. Null and empty both fall back to the second one with
    // /.cache added, as the next two lines check.
    EXPECT_EQ(Engine::DefaultSpriteCacheFolder("/c", "/h", "Org", "Game"), "/c/Org/Game/sprites/");
    EXPECT_EQ(Engine::DefaultSpriteCacheFolder("", "/h", "Org", "Game"), "/h/.cache/Org/Game/sprites/");
    EXPECT_EQ(Engine::DefaultSpriteCacheFolder(nullptr, "/h", "Org", "Game"), "/h/.cache/Org/Game/sprites/");
    // With neither folder there is no place to build a path from, and the answer is empty instead
    // of a relative path.
    EXPECT_EQ(Engine::DefaultSpriteCacheFolder(nullptr, nullptr, "Org", "Game"), "");
}

}  // namespace
