#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/di/DiContainer.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/render/PresentationComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/Scheduler.h"
#include "engine/ui/Registration.h"
#include "engine/ui/UISystem.h"
#include "framework/metacore/ResourcesStaticDataLoader.h"
#include "framework/metacore/StaticDataLocator.h"
#include "framework/mvvm/ILayoutFactory.h"
#include "framework/pooling/DefaultInstantiationProvider.h"
#include "framework/pooling/GameObjectsPool.h"
#include "game/app/ApplicationEntry.h"
#include "game/app/ConfigsInitializer.h"
#include "game/app/ReflectionService.h"
#include "game/battle/BattleRegistration.h"
#include "game/battle/abilities/AbilityRunner.h"
#include "game/battle/scenes/VideoBattle.h"
#include "game/battle/units/UnitLayout.h"
#include "game/battle/units/UnitViewLogic.h"
#include "game/views/GameObjectProvider.h"
#include "game/views/PoolingLayoutFactory.h"
#include "game/views/ViewLogicFactory.h"
#include "support/BattleInfrastructure.h"
#include "support/GameRuntime.h"

using Engine::Key;
using Pellmar::Video::VideoBattle;

namespace {

// Hands out every layout a frame late, as a pool does that must first make the instance.
class LateLayoutFactory final : public Orvelt::MVVM::ILayoutFactory {
public:
    explicit LateLayoutFactory(std::shared_ptr<Orvelt::MVVM::ILayoutFactory> inner) : _inner(std::move(inner)) {}
    using Orvelt::MVVM::ILayoutFactory::Get;
    Engine::Task<Engine::ObjectRef<Orvelt::MVVM::Layout>> Get(std::string key) override {
        return Late(_inner, std::move(key));
    }
    void Release(Engine::ObjectRef<Orvelt::MVVM::Layout> layout) override { _inner->Release(std::move(layout)); }

private:
    static Engine::Task<Engine::ObjectRef<Orvelt::MVVM::Layout>> Late(
        std::shared_ptr<Orvelt::MVVM::ILayoutFactory> inner, std::string key) {
        co_await Engine::NextFrame();
        co_return co_await inner->Get(std::move(key));
    }

    std::shared_ptr<Orvelt::MVVM::ILayoutFactory> _inner;
};

// The shipped keyboard battle scene, headless, with the services bound as the start-up binds
// them and frames of 1/16 s.
class VideoWorld {
public:
    static constexpr float FrameTime = 1.0f / 16.0f;

    explicit VideoWorld(const Support::LayoutFactoryWrapper& wrapLayouts = {}) {
        Engine::DiContainer::ResetProject();
        _runtime.Service<Engine::Scheduler>();
        _runtime.Service<Engine::Random>().Seed(5);
        Engine::RegisterPresentationComponents();
        Engine::UI::RegisterComponents();
        Pellmar::RegisterApplication();
        Engine::UnregisterEntryPoint(&Pellmar::ApplicationEntry::Main);
        Pellmar::GamePlay::RegisterBattleTypes();
        _scene.LoadScene("Scenes/VideoBattle");
        Engine::GameObject& stash = _scene.CreateObject("GameplayPoolStash");
        stash.SetActive(false);
        Bind(stash.GetTransform(), wrapLayouts);
        _video = _scene.FindFirstObjectOfType<VideoBattle>();
        if (_video == nullptr) throw Engine::Exception("The scene has no video battle.");
    }
    ~VideoWorld() {
        _initialize.reset();
        Engine::DiContainer::ResetProject();
    }

    // The config phase, the runner's start-up, then the video battle's initialise phase.
    void Start() {
        Engine::Task<> resolve = _video->ResolveConfigs();
        for (int i = 0; i < 10 && !resolve.IsCompleted(); ++i) Step();
        resolve.Result();
        _runner->Initialize();
        _initialize.emplace(_video->Initialize());
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) _runtime.Step(FrameTime);
    }
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // Releases the keys in the next frame.
    void Release(std::initializer_list<Key> keys) {
        for (Key key : keys) Input().QueueKeyUp(key);
    }

    Engine::Runtime& Runtime() { return _runtime; }
    Engine::Scene& Scene() { return _scene; }
    Engine::Input& Input() { return _runtime.Service<Engine::Input>(); }
    Engine::Scheduler& Scheduler() { return _runtime.Service<Engine::Scheduler>(); }
    VideoBattle& Video() { return *_video; }
    Pellmar::GamePlay::AbilityRunner& Runner() { return *_runner; }
    std::optional<Engine::Task<>>& Initialization() { return _initialize; }
    std::shared_ptr<Pellmar::GamePlay::GameFieldUnit> Hero() const {
        return _video->GameField() ? _video->GameField()->Player().Value() : nullptr;
    }
    std::size_t Enemies() const { return _video->GameField() ? _video->GameField()->Enemies().Count() : 0; }
    std::vector<std::string> Effects() const {
        std::vector<std::string> names;
        for (const Engine::GameObject& child : _video->Background->GetGameObject().Children()) {
            if (child.Name() != "BackgroundTile") names.push_back(child.Name());
        }
        return names;
    }

private:
    void Bind(Engine::Transform& stash, const Support::LayoutFactoryWrapper& wrapLayouts) {
        // The keyboard battle opens no screen, so the UI service's stand-in is given the stash.
        Support::BindBattleInfrastructure(stash, stash, wrapLayouts);
        Engine::DiContainer& container = Engine::DiContainer::Project();
        using Pellmar::Services::IReflectionService;
        container.BindSingle<Pellmar::GamePlay::IAbilityRunner, Pellmar::GamePlay::AbilityRunner, IReflectionService>();
        _runner = std::dynamic_pointer_cast<Pellmar::GamePlay::AbilityRunner>(
            container.Resolve<Pellmar::GamePlay::IAbilityRunner>());
    }

    Engine::Log::Capture _log;
    Support::GameRuntime _runtime;
    Engine::Scene& _scene = _runtime.Service<Engine::Scene>();
    VideoBattle* _video = nullptr;
    std::shared_ptr<Pellmar::GamePlay::AbilityRunner> _runner;
    std::optional<Engine::Task<>> _initialize;
};

}  // namespace

TEST(VideoBattle, KeysFightOneBattleAndOneBossFightThenTheInitialisePhaseEnds) {
    VideoWorld world;
    world.Start();
    EXPECT_FLOAT_EQ(world.Runner().FindScenario("lightning_strike")->ConstantDamage(), 100.0f);

    // Every wave: lightning (F2) once its enemies stand on the field, until the boss comes.
    int waves = 0;
    while (waves < 10) {
        ASSERT_TRUE(world.RunUntil([&] { return world.Enemies() > 0; }, 400)) << "wave " << waves;
        if (world.Video().GameField()->Enemies().At(0)->ViewModel->FullHitPoints().Value() >= 150.0f) break;
        world.Release({Key::F2});
        ASSERT_TRUE(world.RunUntil([&] { return world.Enemies() == 0; }, 100)) << "wave " << waves;
        ++waves;
    }
    EXPECT_EQ(waves, 3);
    ASSERT_TRUE(world.Hero());
    // The boss stands; nobody strikes in the boss fight.
    world.Step(60);
    const float heroHitPoints = world.Hero()->ViewModel->HitPoints().Value();
    EXPECT_EQ(world.Enemies(), 1u);
    EXPECT_FALSE(world.Initialization()->IsCompleted());
    world.Step(60);
    EXPECT_FLOAT_EQ(world.Hero()->ViewModel->HitPoints().Value(), heroHitPoints);

    // Two explosive shells of 100 finish the boss of 150, and with it the video battle.
    world.Release({Key::F1});
    world.Step(10);
    world.Release({Key::F1});
    ASSERT_TRUE(world.RunUntil([&] { return world.Initialization()->IsCompleted(); }, 60));
    world.Initialization()->Result();
    EXPECT_EQ(world.Runner().CurrentGameField(), nullptr);
    EXPECT_FALSE(world.Hero());
    EXPECT_EQ(world.Enemies(), 0u);

    // After the end K changes nothing and L plays the effect at the world origin.
    world.Release({Key::K, Key::L});
    world.Step();
    EXPECT_EQ(world.Video().LevelUpVFX->GetTransform().Parent(), nullptr);
    EXPECT_EQ(world.Video().LevelUpVFX->GetTransform().Position(), (Engine::Vector3{}));
    world.Step(60);
    EXPECT_TRUE(world.Scheduler().UnobservedFailures().empty());
}

TEST(VideoBattle, KeysReleasedTogetherActInOrderAndKHurtsOnlyAHeroOnTheField) {
    VideoWorld world;
    // Before the field exists K and L do nothing harmful, and F keys have no runner to go to.
    world.Release({Key::K, Key::F1, Key::L});
    world.Step();
    world.Start();
    ASSERT_TRUE(world.RunUntil([&] { return world.Enemies() > 0; }, 200));

    world.Release({Key::F2, Key::F1});
    world.Step();
    EXPECT_EQ(world.Effects(), (std::vector<std::string>{"Shell", "LightningStrike"})) << "shell first";

    const float hitPoints = world.Hero()->ViewModel->HitPoints().Value();
    ASSERT_GT(hitPoints, 0.0f);
    world.Release({Key::K});
    world.Step();
    EXPECT_FLOAT_EQ(world.Hero()->ViewModel->HitPoints().Value(), 0.0f);
    EXPECT_FALSE(world.Hero()->ViewModel->IsAlive());
    world.Step(30);
    EXPECT_TRUE(world.Scheduler().UnobservedFailures().empty());
}

TEST(VideoBattle, AnApproachSpeedOfZeroPutsTheEnemiesOnTheirSlots) {
    VideoWorld world;
    world.Video().EnemyApproachingSpeed = 0.0f;
    world.Start();
    ASSERT_TRUE(world.RunUntil([&] { return world.Enemies() > 0; }, 200));
    const auto enemy = world.Video().GameField()->Enemies().At(0);
    const Engine::Vector3 slot = world.Video().EnemiesPartyLayout->Slots()[0]->Position().Position();
    // The scene move takes 1 s (16 frames); the approach then ends at once.
    ASSERT_TRUE(world.RunUntil([&] { return enemy->ViewLogic->UnitLayout().GetTransform().Position() == slot; }, 40));
    EXPECT_TRUE(world.Scheduler().UnobservedFailures().empty());
}

// Destroyed at any moment (while a unit's layout is on its way, while the enemies walk in,
// during the fight or the boss's approach), it stops everything it started: nothing fails,
// nothing of it is touched, no flow is left waiting and no unit fights on.
TEST(VideoBattle, DestroyedAtAnyMomentItStopsEverythingItStarted) {
    const auto late = [](std::shared_ptr<Orvelt::MVVM::ILayoutFactory> inner) {
        return std::make_shared<LateLayoutFactory>(std::move(inner));
    };
    for (int frames : {0, 1, 2, 3, 4, 6, 9, 14, 20, 30, 45, 70}) {
        SCOPED_TRACE(frames);
        VideoWorld world(late);
        world.Start();
        world.Step(frames);
        world.Scene().Destroy(world.Video().GetGameObject());
        world.Step(60);
        EXPECT_TRUE(world.Initialization()->IsCompletedSuccessfully());
        EXPECT_TRUE(world.Scheduler().UnobservedFailures().empty());
        EXPECT_EQ(world.Scheduler().WaitingCount(), 0u);
    }
}

// Each ability's effect on the field of the first wave, as a phone shows it. Set
// PELLMAR_ABILITY_PICTURES to a folder to keep the pictures there (ability-<id>.png).
TEST(VideoBattle, EachAbilityShowsItsEffectOnTheField) {
    VideoWorld world;
    Engine::RendererOptions options;
    options.Width = 720;
    options.Height = 1280;
    options.ResourcesRoot = world.Runtime().Service<Engine::Resources>().Root();
    options.FontPath = options.ResourcesRoot + "/Fonts/DejaVuSans.ttf";
    auto& render = world.Runtime().Service<Engine::RenderSystem>();
    render.SetRenderer(Engine::CreateHeadlessRenderer(options));
    world.Runtime().Service<Engine::UI::UISystem>();
    world.Start();
    // Light hits, so the wave stays on the field for every picture.
    world.Step();
    world.Runner().SetDamage(1.0f);
    ASSERT_TRUE(world.RunUntil([&] { return world.Enemies() > 0; }, 200));
    world.Step(48);

    struct Shot {
        Engine::Key Released;
        const char* Id;
        int Frames;  // after the release: the effect at its fullest
    };
    const Shot shots[] = {{Key::F1, "explosive_shell", 6},
                          {Key::F2, "lightning_strike", 2},
                          {Key::F3, "molotov_cocktail", 10},
                          {Key::F4, "kamikaze_bots", 10}};
    const char* folder = std::getenv("PELLMAR_ABILITY_PICTURES");
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.Id);
        world.Step();
        const Engine::Image before = render.Renderer()->ReadPixels();
        world.Release({shot.Released});
        world.Step(shot.Frames);
        const Engine::Image after = render.Renderer()->ReadPixels();
        int changed = 0;
        for (int y = 0; y < after.Height(); ++y)
            for (int x = 0; x < after.Width(); ++x)
                if (!(after.At(x, y) == before.At(x, y))) ++changed;
        EXPECT_GT(changed, 4000) << "the effect is not to be seen";
        if (folder != nullptr) render.Renderer()->SavePng(std::string(folder) + "/ability-" + shot.Id + ".png");
        world.Step(48);
        EXPECT_TRUE(world.Effects().empty()) << "every effect is gone again";
    }
    EXPECT_TRUE(world.Scheduler().UnobservedFailures().empty());
}
