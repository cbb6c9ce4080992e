/*
 * Checks the coins that fly from a fallen unit's sprite to the counter's icon. `Emit` draws a
 * count and a start point for each coin, puts the coins under the screen canvas and returns the
 * count; `Runtime.Step` then moves them. A landed coin is made inactive and kept for the next
 * flight, so the tests look at active and inactive children separately. Seeded generators let a
 * test repeat the draws and know the expected points.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/tweens/Ease.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/CoinFlight.h"
#include "game/ui/CoinFlights.h"

namespace {

using Engine::Vector3;

// Notes where its object was when it was put away.
class LandingRecorder final : public Engine::Component {
public:
    // Static because each coin carries its own recorder, copied from the template, and all of them
    // write to this one list. It outlives a test, so the fixture clears it.
    static inline std::vector<Vector3> Landed;

protected:
    // Landing switches the coin off, so the position read here is the last one of its flight.
    void OnDisable() override { Landed.push_back(GetTransform().Position()); }
};

// A camera over the origin (10 world units tall on the 720 x 1280 screen), a screen canvas with
// an icon at its top, a fallen unit's 2 x 2 sprite at (1, 1), and a coin template.
class CoinFlightTest : public ::testing::Test {
protected:
    static constexpr float FrameTime = 0.1f;

    CoinFlightTest() {
        Engine::GameObject& cameraObject = Scene.CreateObject("Camera");
        cameraObject.GetTransform().SetPosition({0, 0, -10});
        Camera = &cameraObject.AddComponent<Engine::Camera>();
        Engine::GameObject& canvas = Scene.CreateObject("Screen");
        canvas.AddComponent<Engine::UI::RectTransform>();
        canvas.AddComponent<Engine::UI::Canvas>();
        Screen = &canvas.GetTransform();
        Icon = &canvas.CreateChild("Icon").GetTransform();
        Icon->SetPosition({60, 1240, 0});
        Engine::GameObject& unit = Scene.CreateObject("Enemy");
        unit.GetTransform().SetPosition({1, 1, 0});
        Sprite = &unit.AddComponent<Engine::SpriteRenderer>();
        // 1280 pixels for 10 units is 128 pixels a unit, with the origin at (360, 640). The sprite
        // covers 0 to 2 on both axes, so coins start between x 360 and 616 and between y 640 and
        // 896.
        Sprite->SetSize({2, 2});
        Coin.Root().AddComponent<Engine::UI::RectTransform>().SetSizeDelta({32, 32});
        Coin.Root().AddComponent<Engine::UI::Image>();
        // Placed on the template, so every coin made from it reports its landing.
        Coin.Root().AddComponent<LandingRecorder>();
        LandingRecorder::Landed.clear();
        Flights = &Pellmar::UI::CoinFlights::Of(canvas);
    }

    // Filled by position, so the order must match the struct's fields. The pointers own nothing,
    // and each call returns a new set that a test may change.
    Pellmar::UI::CoinFlightParts Parts() const { return {&Coin.Root(), Screen, Camera, Icon, Sprite}; }
    int Emit(float duration, Engine::Random& random) { return Flights->Emit(Parts(), duration, random); }
    // The coins in the air.
    std::vector<Engine::GameObject*> Coins() const {
        std::vector<Engine::GameObject*> coins;
        for (Engine::GameObject& child : Screen->GetGameObject().Children()) {
            // Landed coins stay on as inactive children, so the name alone would count them too.
            if (child.Name() == "Coin" && child.ActiveSelf()) coins.push_back(&child);
        }
        return coins;
    }
    // Everything under the screen in sibling order, the icon and the inactive coins included.
    std::vector<Engine::GameObject*> Children() const {
        std::vector<Engine::GameObject*> children;
        for (Engine::GameObject& child : Screen->GetGameObject().Children()) children.push_back(&child);
        return children;
    }

    Engine::Runtime Runtime;
    Engine::Scene& Scene = Runtime.Service<Engine::Scene>();
    Engine::Template Coin{"Coin"};
    Engine::Camera* Camera = nullptr;
    Engine::Transform* Screen = nullptr;
    Engine::Transform* Icon = nullptr;
    Engine::SpriteRenderer* Sprite = nullptr;
    Pellmar::UI::CoinFlights* Flights = nullptr;
};

TEST_F(CoinFlightTest, OneToThreeCoinsStartOverTheSpriteAndLandWhereTheIconWas) {
    Engine::Random random(0);
    std::vector<int> counts;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        random.Seed(seed);
        // A second generator with the same seed repeats the draws that `Emit` made. The upper
        // bound of `Range(1, 4)` is not reached, so the count is 1, 2 or 3.
        Engine::Random replay(seed);
        const int count = Emit(1.0f, random);
        counts.push_back(count);
        // The draws come in this order: the count, then x, y, z of each coin.
        ASSERT_EQ(replay.Range(1, 4), count);
        const std::vector<Engine::GameObject*> coins = Coins();
        ASSERT_EQ(coins.size(), static_cast<std::size_t>(count));
        for (Engine::GameObject* coin : coins) {
            // Must be called once for each coin and in the coins' order, or the replay falls out
            // of step with the flight's draws.
            const Vector3 drawn = Pellmar::UI::RandomPosition(replay, Sprite->WorldBounds());
            EXPECT_TRUE(Sprite->WorldBounds().Contains(drawn));
            const Vector3 start = coin->GetTransform().Position();
            // Points are drawn in the world but coins live on the screen, so the expected start
            // goes through the camera.
            const Vector3 expected = Camera->WorldToScreenPoint(drawn);
            EXPECT_FLOAT_EQ(start.X, expected.X);
            EXPECT_FLOAT_EQ(start.Y, expected.Y);
        }
        // A single step as long as the whole flight lands every coin, which leaves them all free
        // for the next seed.
        Runtime.Step(1.0f);
        ASSERT_TRUE(Coins().empty());
    }
    // Landed coins flew again: never more than one flight's worth were made.
    EXPECT_EQ(Flights->Landed(), 3u);
    // The icon and three coins: forty flights made no more coins than the largest one needed.
    EXPECT_EQ(Children().size(), 4u);
    // Both ends of the range have to turn up among the forty seeds.
    EXPECT_EQ(*std::min_element(counts.begin(), counts.end()), 1);
    EXPECT_EQ(*std::max_element(counts.begin(), counts.end()), 3);
}

TEST_F(CoinFlightTest, CoinsFlyToTheIconsStartPositionAndGo) {
    Engine::Random random(3);
    const int count = Emit(1.0f, random);
    // Kept before the icon is moved, as this is where the coins should land.
    const Vector3 target = Icon->Position();
    Icon->SetPosition({600, 100, 0});  // moved during the flight: the coins do not follow
    // Half of the one-second flight. A coin from the lowest start, y 640, has 600 to climb to
    // 1240, so a tenth of the way already takes it to the 700 checked below.
    Runtime.Step(FrameTime * 5);
    for (Engine::GameObject* coin : Coins()) {
        const Vector3 now = coin->GetTransform().Position();
        EXPECT_GT(now.Y, 700.0f) << "half way, eased: on its way up to the icon";
    }
    Runtime.Step(FrameTime * 5);
    EXPECT_TRUE(Coins().empty()) << "put away in the frame they land in, before it is drawn";
    EXPECT_EQ(Flights->Flying(), 0u);
    // One record for each coin: none was missed and none was put away twice.
    ASSERT_EQ(LandingRecorder::Landed.size(), static_cast<std::size_t>(count));
    for (const Vector3& landed : LandingRecorder::Landed) {
        EXPECT_FLOAT_EQ(landed.X, target.X);
        EXPECT_FLOAT_EQ(landed.Y, target.Y);
    }
}

TEST_F(CoinFlightTest, ANoughtSecondFlightEndsInTheFirstFrame) {
    Engine::Random random(5);
    EXPECT_GE(Emit(0.0f, random), 1);
    // The length of the step does not matter here; with no duration, any first frame ends the
    // flight.
    Runtime.Step(FrameTime);
    EXPECT_TRUE(Coins().empty());
}

TEST_F(CoinFlightTest, ALandedCoinFliesAgainAsANewCopyWould) {
    // Looks for a seed whose first draw is 3, since `Emit` draws the count first; the test needs a
    // full flight.
    std::uint64_t seed = 1;
    while (Engine::Random(seed).Range(1, 4) != 3) ++seed;
    Engine::Random random(seed);
    ASSERT_EQ(Emit(1.0f, random), 3);
    Runtime.Step(1.0f);
    ASSERT_EQ(Flights->Landed(), 3u);
    std::vector<Engine::GameObject*> landed = Children();
    ASSERT_EQ(landed.size(), 4u);  // the icon and three coins
    // Meanwhile a landed coin is renamed, another destroyed, the screen gets a new last child
    // and is scaled (a resized window).
    landed[1]->SetName("Counted");
    // Leaves the flights with a landed coin that no longer exists, which the next `Emit` has to
    // pass over.
    Scene.Destroy(*landed[2]);
    Screen->GetGameObject().CreateChild("Later");
    Screen->SetLocalScale({2, 2, 1});
    // A copy made now, under the scaled screen, shows what scale a coin should have; it is
    // destroyed again so that it does not count below.
    Engine::GameObject& fresh = Scene.Instantiate(Coin.Root(), *Screen, true);
    const Vector3 freshScale = fresh.GetTransform().LocalScale();
    Scene.Destroy(fresh);
    // Lets both destructions take effect before the children are counted.
    Runtime.Step(FrameTime);

    random.Seed(seed);
    ASSERT_EQ(Emit(1.0f, random), 3);
    const std::vector<Engine::GameObject*> children = Children();
    // Icon, "Later" and three coins make five.
    ASSERT_EQ(children.size(), 5u) << "the two coins left flew again and one more was made";
    // "Later" has moved up to index 1, so the reused coins went behind it, where new copies would
    // be, and are drawn over it.
    EXPECT_EQ(children[1]->Name(), "Later");
    for (std::size_t i = 2; i < children.size(); ++i) {
        EXPECT_EQ(children[i]->Name(), "Coin");
        EXPECT_TRUE(children[i]->ActiveSelf());
        EXPECT_EQ(children[i]->GetTransform().LocalScale(), freshScale);
    }
    EXPECT_EQ(Flights->Landed(), 0u);
}

TEST_F(CoinFlightTest, NamesTheFirstMissingPart) {
    EXPECT_EQ(Pellmar::UI::MissingCoinFlightPart(Parts()), "");
    auto parts = Parts();
    parts.Camera = nullptr;
    // With the camera still null, the missing template is named instead, so the template is
    // checked before the camera.
    EXPECT_EQ(Pellmar::UI::MissingCoinFlightPart(parts), "a camera");
    parts.CoinPrefab = nullptr;
    EXPECT_EQ(Pellmar::UI::MissingCoinFlightPart(parts), "the coin template");
}

}  // namespace
