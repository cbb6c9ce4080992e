#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/platform/SdlRenderer.h"

namespace {

int Distance(const Engine::Pixel& a, const Engine::Pixel& b) {
    return std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B);
}

// The shipped background tile drawn over the whole portrait screen, as the battle shows it.
TEST(BackgroundPicture, TheSkyFadesDownFromTheTopEdgeWithoutALineThere) {
    Engine::RendererOptions options;
    options.ResourcesRoot = PELLMAR_RESOURCES_DIR;
    auto renderer = Engine::CreateHeadlessRenderer(options);
    Engine::QuadCommand tile;
    tile.Texture = renderer->LoadTexture("Sprites/Background/Tile.svg");
    ASSERT_TRUE(tile.Texture.Valid());
    tile.CenterX = 360.0f;
    tile.CenterY = 640.0f;
    tile.Width = 768.0f;
    tile.Height = 1280.0f;
    renderer->BeginFrame(Engine::Color::Black());
    renderer->DrawQuad(tile);
    renderer->EndFrame();
    const Engine::Image frame = renderer->ReadPixels();
    for (int x : {10, 360, 700}) {
        SCOPED_TRACE("column " + std::to_string(x));
        // Neighbouring rows of a smooth gradient differ by a step or two, never by a band.
        for (int y = 0; y < 8; ++y) EXPECT_LE(Distance(frame.At(x, y), frame.At(x, y + 1)), 6) << "row " << y;
        // And it is a gradient: the top is a deeper blue than the sky near the hills.
        EXPECT_GT(Distance(frame.At(x, 0), frame.At(x, 500)), 60);
    }
}

// The game's SVG renderer reads gradient coordinates without "%" as pixels even in the
// gradient's default bounding-box units, which squeezes a whole gradient into one pixel.
TEST(BackgroundPicture, ShippedGradientsGiveBoundingBoxCoordinatesInPercent) {
    const std::regex gradient(R"re(<(linear|radial)Gradient\b[^>]*>)re");
    const std::regex coordinate(R"re(\b(x1|y1|x2|y2|cx|cy|r|fx|fy)="([^"]*)")re");
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(PELLMAR_RESOURCES_DIR)) {
        if (entry.path().extension() != ".svg") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string svg = text.str();
        for (std::sregex_iterator it(svg.begin(), svg.end(), gradient), end; it != end; ++it) {
            const std::string tag = it->str();
            if (tag.find("userSpaceOnUse") != std::string::npos) continue;
            ++checked;
            for (std::sregex_iterator c(tag.begin(), tag.end(), coordinate); c != end; ++c) {
                EXPECT_TRUE((*c)[2].str().ends_with("%")) << entry.path() << ": " << tag;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
