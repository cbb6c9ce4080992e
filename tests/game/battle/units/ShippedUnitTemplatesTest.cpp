/*
 * Runs the unit, bullet, effect and background templates from the game's resources through
 * headless checks. One table of units drives both the scripted fight, which must log nothing, and
 * the rendered comparison against the background. A recursive walk over the templates gathers the
 * picture paths they name, and each must exist as a file under the resource root. The background
 * tile is also drawn alone to compare its two side edges. The unit tests share a fixture that
 * registers the templates before it builds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/SkeletonAnimation.h"
#include "engine/core/Log.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "game/battle/units/SpriterUnitLayout.h"
#include "support/GameRuntime.h"
#include "tests/game/battle/units/UnitViewFixture.h"

namespace BattleViewTesting {
namespace {

// The unit pictures the game ships, under the layout keys the configs name.
struct ShippedUnit {
    const char* Key;
    const char* Path;
    bool IsMelee;
    bool Skeletal;
};
// The order matters: the last test pairs each row with a position by index, so a new unit needs a
// new place there too.
constexpr ShippedUnit Units[] = {
    {"hero", "Units/Hero", false, false},
    {"enemy-melee", "Units/MeleeEnemy", true, false},
    {"enemy-ranged", "Units/RangedEnemy", false, false},
    {"boss", "Units/Boss", true, true},
};

class ShippedUnitTemplates : public UnitViewTest {
public:
    // Templates are added first and Build comes last. The views made later look units up by these
    // keys.
    ShippedUnitTemplates() {
        for (const ShippedUnit& unit : Units) AddShippedTemplate(unit.Key, unit.Path);
        AddShippedTemplate("bullet", "Effects/Bullet");
        Build();
    }
};

TEST_F(ShippedUnitTemplates, EveryUnitShowsAFightWithoutAWarning) {
    // One capture spans all units and is read after the loop, so an entry logged for one unit
    // fails the test at the end.
    Engine::Log::Capture log;
    for (const ShippedUnit& unit : Units) {
        SCOPED_TRACE(unit.Key);
        auto model = std::make_shared<ScriptedUnit>(100.0f, "Header");
        auto target = std::make_shared<ScriptedUnit>();
        auto view = MakeView(unit.Key, model, {0, 0, 0});
        Initialize(*view);
        UnitLayout& layout = view->UnitLayout();
        EXPECT_EQ(layout.IsMelee(), unit.IsMelee);
        // The pointer cast yields null for another layout type, so this fails both when a skeletal
        // unit lacks that layout and when a plain unit has it.
        EXPECT_EQ(dynamic_cast<Pellmar::GamePlay::SpriterUnitLayout*>(&layout) != nullptr, unit.Skeletal);
        EXPECT_FLOAT_EQ(layout.HighlightDuration(), 0.5f);
        EXPECT_EQ(layout.Material().Name(), "normal");
        EXPECT_EQ(layout.HighlightMaterial().Name(), "highlight");
        EXPECT_TRUE(layout.ShowDamageNumbers() && layout.ShowDamageImpact() && layout.ShowHeader());
        EXPECT_NE(layout.DamageNumber(), nullptr);
        EXPECT_NE(layout.DeathVFX(), nullptr);
        // The sprite is the unit's centre: above the feet, inside the picture.
        EXPECT_GT(layout.SpriteRenderer().GetTransform().LocalPosition().Y, 0.3f);
        EXPECT_GT(layout.SpriteRenderer().WorldBounds().Size().X, 0.5f);
        EXPECT_GT(layout.HealthSlider().GetTransform().Position().Y,
                  layout.SpriteRenderer().GetTransform().Position().Y);
        (void)layout.Emitter();
        (void)layout.FlashAnimator();
        EXPECT_EQ(layout.Header().Text(), "Header");

        Step();
        // The unit starts at the origin, so the walk is one world unit long at speed 4, and 20
        // frames must be enough for its task to complete.
        auto move = model->MoveWithSpeed({-1, 0, 0}, 4.0f);
        Step(20);
        EXPECT_TRUE(move.IsCompleted());
        model->Strike(10.0f, target);
        Step(12);
        model->ReceiveDamage(40.0f);
        Step(40);
        // 100 hit points less 40 leave 60, a bar value of 0.6. The next hit of 100 exceeds what is
        // left, so the frames after it show the unit's end before the view is taken down.
        EXPECT_FLOAT_EQ(layout.HealthSlider().Value(), 0.6f);
        model->ReceiveDamage(100.0f);
        Step(64);
        view->DeInitialize();
    }
    for (const auto& entry : log.Entries()) ADD_FAILURE() << entry.Message;
}

// Collects the resource paths a template's pictures name.
void CollectPictures(const Engine::GameObject& object, std::set<std::string>& paths) {
    for (const auto* sprite : object.GetComponents<Engine::SpriteRenderer>())
        if (!sprite->Sprite().empty()) paths.insert(sprite->Sprite());
    for (const auto* animator : object.GetComponents<Engine::Animator>())
        for (const auto& state : animator->States)
            for (const auto& frame : state.Frames) paths.insert(frame.Text());
    // Unlike sprites and images, an effect's path goes in even when empty. Joined to the root it
    // names a folder, not a regular file, so an effect without a picture fails the test.
    for (const auto* effect : object.GetComponents<Engine::ParticleEffect>()) paths.insert(effect->Sprite);
    for (const auto* image : object.GetComponents<Engine::UI::Image>())
        if (!image->Sprite().empty()) paths.insert(image->Sprite());
    // A skeleton names pictures indirectly: its data file is itself a required path, and it must
    // be read and parsed to reach the sprites of its parts.
    for (const auto* skeleton : object.GetComponents<Engine::SkeletonAnimation>()) {
        paths.insert(skeleton->Data);
        const auto text = Engine::Runtime::Current().Service<Engine::Resources>().ReadText(skeleton->Data);
        // A fatal assertion leaves only this call. The children of this object are then skipped,
        // while the callers carry on with the rest.
        ASSERT_TRUE(text.has_value()) << skeleton->Data;
        for (const auto& part : Engine::SkeletonData::Parse(*text, skeleton->Data).Parts) paths.insert(part.Sprite);
    }
    for (const Engine::GameObject& child : object.Children()) CollectPictures(child, paths);
}

TEST_F(ShippedUnitTemplates, EveryPictureTheTemplatesNameIsShipped) {
    auto& resources = runtime.Service<Engine::Resources>();
    std::set<std::string> paths;
    for (const char* path : {"Units/Hero", "Units/MeleeEnemy", "Units/RangedEnemy", "Units/Boss", "Effects/Bullet",
                             "Effects/LevelUpEffect", "Background/BackgroundTile"})
        CollectPictures(resources.LoadTemplate(path), paths);
    // Guards against a walk that finds little or nothing, which would let the loop below pass
    // without checking much. Pictures shared by templates count once, as the paths are a set.
    EXPECT_GT(paths.size(), 40u);
    for (const std::string& path : paths)
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(resources.Root()) / path)) << path;

    EXPECT_NE(resources.LoadTemplate("Effects/Bullet").GetComponent<Pellmar::GamePlay::BulletLayout>(), nullptr);
    EXPECT_NE(resources.LoadTemplate("Effects/LevelUpEffect").GetComponent<Engine::ParticleEffect>(), nullptr);
}

// The background tile is laid side by side while it scrolls: its left and right edges must
// meet without a visible step.
TEST(BackgroundTile, ItsLeftAndRightEdgesMatch) {
    // This test has no fixture, so it makes its own runtime and registers the component types
    // before loading the template.
    Support::GameRuntime runtime;
    Engine::RegisterPresentationComponents();
    Engine::GameObject& tile = runtime.Service<Engine::Resources>().LoadTemplate("Background/BackgroundTile");
    const Engine::SpriteRenderer* sprite = tile.GetComponent<Engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_GT(sprite->Size().X, 0.0f);

    Engine::RendererOptions options;
    options.Width = 300;
    options.Height = 500;
    options.ResourcesRoot = runtime.Service<Engine::Resources>().Root();
    auto renderer = Engine::CreateHeadlessRenderer(options);
    const Engine::TextureHandle texture = renderer->LoadTexture(sprite->Sprite());
    ASSERT_TRUE(texture.Valid());
    // Centred at (150, 250) and 300 x 500 in size, the quad fills the frame exactly, so the first
    // and last pixel columns are the picture's own edges.
    Engine::QuadCommand quad;
    quad.Texture = texture;
    quad.CenterX = 150;
    quad.CenterY = 250;
    quad.Width = 300;
    quad.Height = 500;
    renderer->BeginFrame(Engine::Color::Black());
    renderer->DrawQuad(quad);
    renderer->EndFrame();
    const Engine::Image frame = renderer->ReadPixels();
    // Where a sloping outline crosses the edge, the two columns (a pixel apart in the tiled
    // picture) may fall on either side of it; anything more is a seam.
    int steps = 0;
    for (int y = 0; y < frame.Height(); ++y) {
        const Engine::Pixel left = frame.At(0, y);
        const Engine::Pixel right = frame.At(frame.Width() - 1, y);
        // The largest difference of the three channels decides. Differences of 10, 30 and 0 give
        // 30, which is over 24 and counts as a step; up to 3 of the 500 rows may do so.
        const int step = std::max({std::abs(left.R - right.R), std::abs(left.G - right.G), std::abs(left.B - right.B)});
        if (step > 24) ++steps;
    }
    EXPECT_LE(steps, 3);
}

// The units as a phone shows them (720 x 1280, ten world units tall) in front of the
// background: each must stand out from it. Set PELLMAR_UNITS_PICTURE to a file name to keep
// the picture.
TEST_F(ShippedUnitTemplates, EveryUnitStandsOutFromTheBackground) {
    Engine::RendererOptions options;
    options.Width = 720;
    options.Height = 1280;
    options.ResourcesRoot = runtime.Service<Engine::Resources>().Root();
    options.FontPath = runtime.Service<Engine::Resources>().Root() + "/Fonts/DejaVuSans.ttf";
    auto& render = runtime.Service<Engine::RenderSystem>();
    render.SetRenderer(Engine::CreateHeadlessRenderer(options));
    runtime.Service<Engine::UI::UISystem>();
    auto& camera = Engine::CurrentScene().CreateObject("Camera").AddComponent<Engine::Camera>();
    // Half the visible height: ten world units over 1280 pixels make 128 pixels a unit, the scale
    // used for the boxes below. A change here or to the picture size must be carried over there.
    camera.OrthographicSize = 5.0f;
    camera.GetTransform().SetPosition({0, 0, -10});
    auto& tiles = Engine::Instantiate(runtime.Service<Engine::Resources>().LoadTemplate("Background/BackgroundTile"));
    tiles.GetTransform().SetPosition({0, 0, 0});

    // One place for each row of the unit table, in the same order. The view is 720 / 128 = 5.625
    // units wide, so a centre must stay within about 2.8 of the middle.
    const Engine::Vector3 places[] = {{-2.0f, 0.0f, 0}, {0.3f, 0.0f, 0}, {2.2f, 0.0f, 0}, {0.9f, 1.6f, 0}};
    std::vector<std::shared_ptr<ScriptedUnit>> models;
    std::vector<std::shared_ptr<UnitViewLogic>> views;
    int index = 0;
    for (const ShippedUnit& unit : Units) {
        models.push_back(std::make_shared<ScriptedUnit>(100.0f, unit.Key));
        views.push_back(MakeView(unit.Key, models.back(), places[index++]));
        Initialize(*views.back());
    }
    Step(3);
    // Hits on the way: bars, damage numbers and the highlight show too.
    for (auto& model : models) model->ReceiveDamage(30.0f);
    Step(12);
    const Engine::Image withUnits = render.Renderer()->ReadPixels();
    if (const char* file = std::getenv("PELLMAR_UNITS_PICTURE")) render.Renderer()->SavePng(file);
    // The first picture is already taken, so hiding the units and drawing once more gives the same
    // view without them to compare with.
    for (auto& view : views) view->UnitLayout().GetGameObject().SetActive(false);
    Step();
    const Engine::Image background = render.Renderer()->ReadPixels();

    for (const auto& view : views) {
        const Engine::Bounds bounds = view->UnitLayout().SpriteRenderer().WorldBounds();
        // Count the changed pixels in the sprite's box on the screen.
        const float perUnit = 128.0f;
        // World x = 0 lies at pixel 360, so x = -2 becomes 360 - 256 = 104.
        const int x0 = static_cast<int>(360 + bounds.Min().X * perUnit),
                  x1 = static_cast<int>(360 + bounds.Max().X * perUnit);
        // Screen rows grow downwards, so the upper world bound gives the first row: y = 1.6
        // becomes 640 - 204.8, cut to 435.
        const int y0 = static_cast<int>(640 - bounds.Max().Y * perUnit),
                  y1 = static_cast<int>(640 - bounds.Min().Y * perUnit);
        int changed = 0, total = 0;
        // Clamping keeps reads inside the picture, and the total counts just the visible part of
        // the box.
        for (int y = std::max(y0, 0); y < std::min(y1, 1280); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, 720); ++x, ++total)
                if (!(withUnits.At(x, y) == background.At(x, y))) ++changed;
        // More than a fifth must differ: over 2400 of 12000 pixels. A box wholly off the screen
        // gives 0 > 0 and fails too.
        EXPECT_GT(changed, total / 5) << view->UnitLayout().GetGameObject().Name();
    }
}

}  // namespace
}  // namespace BattleViewTesting
