/*
 * Checks the battlefield's objects without a whole fight: the field's references and enemy list, a
 * party's aim point, the battle zone and the start and stop of a unit. FieldFixture turns the JSON
 * scene into live objects, finds them by name and builds a GameField over them. Some tests then
 * destroy one of those objects, step one frame and ask again, since scene objects can go away
 * before the field does. The unit tests pair a RecordingView with a real model and read the
 * outcome from a log and from hit points.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/resources/TemplateFiles.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/tasks/Awaitables.h"
#include "framework/mvvm/IViewLogic.h"
#include "game/battle/BattleRegistration.h"
#include "game/battle/field/GameField.h"
#include "game/battle/field/ScrollingBackground.h"
#include "game/battle/units/UnitViewModel.h"
#include "support/BattleHarness.h"

namespace {

using Pellmar::GamePlay::GameField;
using Pellmar::GamePlay::PartyLayout;
using Pellmar::GamePlay::UnitViewModel;
using Strings = std::vector<std::string>;

// A hero party with one slot, an enemy party with two slots and an aim point, a 4 x 2 battle zone
// around (10, 0), start, end and a stand-in background.
constexpr const char* FieldScene = R"({"name": "battle", "children": [
  {"name": "heroes", "id": "heroes", "transform": {"position": [-6, 0]},
   "components": [{"type": "Pellmar.GamePlay.PartyLayout", "fields": {"Slots": [{"ref": "heroSlot"}]}}],
   "children": [
     {"name": "heroSlot", "id": "heroSlot",
      "components": [{"type": "Pellmar.GamePlay.Slot", "fields": {"Id": "hero", "ForwardShiftPosition": {"ref": "shift"},
                      "Position": {"ref": "stand"}, "StartPosition": {"ref": "enter"}}}],
      "children": [{"name": "shift", "id": "shift", "transform": {"position": [1, 0]}},
                   {"name": "stand", "id": "stand"},
                   {"name": "enter", "id": "enter", "transform": {"position": [-3, 0]}}]}]},
  {"name": "enemies", "id": "enemies", "transform": {"position": [10, 0]},
   "components": [{"type": "Pellmar.GamePlay.PartyLayout",
                   "fields": {"AbilityTargetTransform": {"ref": "aim"}, "Slots": [{"ref": "boss"}, {"ref": "first"}]}}],
   "children": [
     {"name": "aim", "id": "aim", "transform": {"position": [0, 1]}},
     {"name": "boss", "id": "boss", "components": [{"type": "Pellmar.GamePlay.Slot", "fields": {"Id": "0"}}]},
     {"name": "first", "id": "first", "components": [{"type": "Pellmar.GamePlay.Slot", "fields": {"Id": "1"}}]}]},
  {"name": "zone", "id": "zone", "transform": {"position": [10, 0]}},
  {"name": "start", "id": "start"},
  {"name": "end", "id": "end"},
  {"name": "background", "id": "background"}]})";

// Builds the scene and one GameField over it. Its background is a bare Transform, so a test that
// needs a scrolling one has to build its own field.
struct FieldFixture {
    FieldFixture() {
        // The scene names component types as text, so they have to be registered before it is
        // parsed and instantiated.
        Pellmar::GamePlay::RegisterBattleTypes();
        scene = Engine::ParseTemplate(FieldScene, "battle.json", nullptr);
        root = &Engine::Instantiate(scene->Root());
        auto& zone = Object("zone").AddComponent<Engine::BoxCollider2D>();
        // Half of each size lies either side of the centre (10, 0): 2 along x, 1 along y and, with
        // the depth of 2, 1 along z.
        zone.Size = {4.0f, 2.0f};
        zone.Depth = 2.0f;
        field = std::make_unique<GameField>(*Party("heroes"), *Party("enemies"), Object("background").GetTransform(),
                                            Object("start"), Object("end"),
                                            *Object("zone").GetComponent<Engine::BoxCollider2D>());
    }

    // Searches the live tree with a stack and returns the first match, so names looked up here
    // need to be unique in the scene. A missing name throws instead of giving a null to
    // dereference.
    Engine::GameObject& Object(const std::string& name) const {
        std::vector<Engine::GameObject*> pending{root};
        while (!pending.empty()) {
            Engine::GameObject* object = pending.back();
            pending.pop_back();
            if (object->Name() == name) return *object;
            for (Engine::GameObject& child : object->Children()) pending.push_back(&child);
        }
        throw Engine::Exception("no object " + name);
    }
    PartyLayout* Party(const std::string& name) const { return Object(name).GetComponent<PartyLayout>(); }

    std::shared_ptr<UnitViewModel> MakeModel(bool isPlayer = false) {
        return std::make_shared<UnitViewModel>(stats, *field, isPlayer);
    }

    // Declared first, so it is destroyed last, after the field and the scene that were made while
    // it existed.
    Support::BattleHarness harness;
    std::unique_ptr<Engine::Template> scene;
    Engine::GameObject* root = nullptr;
    std::unique_ptr<GameField> field;
    std::shared_ptr<Support::ScriptedStats> stats = std::make_shared<Support::ScriptedStats>();
};

TEST(GameField, StartsWithoutHeroOrEnemiesAndHoldsTheSceneReferences) {
    FieldFixture f;
    EXPECT_EQ(f.field->Player().Value(), nullptr);
    EXPECT_TRUE(f.field->Enemies().Empty());
    EXPECT_EQ(f.field->PlayerParty(), f.Party("heroes"));
    EXPECT_EQ(f.field->EnemiesParty(), f.Party("enemies"));
    EXPECT_EQ(f.field->Start(), &f.Object("start"));
    EXPECT_EQ(f.field->End(), &f.Object("end"));
    EXPECT_EQ(f.field->BattleZone(), f.Object("zone").GetComponent<Engine::BoxCollider2D>());
    EXPECT_EQ(f.field->Background(), nullptr);  // a stand-in, not a scrolling background

    // The read-only forms are the same objects as the battle's writable ones.
    const Pellmar::GamePlay::IGameField& view = *f.field;
    // Compares addresses, as equal contents would not show that a change made through one form is
    // seen through the other.
    EXPECT_EQ(&view.Player(), &f.field->Player());
    EXPECT_EQ(&view.Enemies(), &f.field->Enemies());

    const auto& slots = f.Party("enemies")->Slots();
    ASSERT_EQ(slots.size(), 2u);
    // The order is that of the Slots list in the scene, boss then first.
    EXPECT_EQ(slots[0]->Id(), "0");
    EXPECT_EQ(slots[1]->Id(), "1");
    const auto& heroSlot = f.Party("heroes")->Slots()[0].Get();
    EXPECT_EQ(heroSlot.StartPosition().LocalPosition(), (Engine::Vector3{-3.0f, 0.0f, 0.0f}));
    // A world position: the party at -6 plus the shift of 1, with the slot itself at no offset.
    EXPECT_EQ(heroSlot.ForwardShiftPosition().Position(), (Engine::Vector3{-5.0f, 0.0f, 0.0f}));
    EXPECT_THROW(slots[0]->Position(), Engine::Exception);  // left empty in the editor
}

TEST(GameField, GivesTheScrollingBackgroundWhileItExists) {
    FieldFixture f;
    auto& background = f.Object("background").AddComponent<Pellmar::GamePlay::ScrollingBackground>();
    // The fixture's field was given only the Transform, so a second field is built over the
    // component itself.
    GameField field(*f.Party("heroes"), *f.Party("enemies"), background, f.Object("start"), f.Object("end"),
                    *f.Object("zone").GetComponent<Engine::BoxCollider2D>());
    EXPECT_EQ(field.Background(), &background);

    f.harness.Runtime().Service<Engine::Scene>().Destroy(f.Object("background"));
    f.harness.Step(1);
    // The field must notice that the component is gone instead of handing out the old pointer, and
    // its start reference stays usable.
    EXPECT_EQ(field.Background(), nullptr);
    EXPECT_EQ(field.Start(), &f.Object("start"));
}

TEST(GameField, EnemiesKeepTheirOrderAndCloseGaps) {
    FieldFixture f;
    std::vector<std::shared_ptr<Pellmar::GamePlay::GameFieldUnit>> units;
    for (int i = 0; i < 3; ++i) {
        units.push_back(Support::MakeFieldUnit(f.MakeModel()));
        f.field->Enemies().Add(units.back());
    }
    f.field->Enemies().Remove(units[0]);
    ASSERT_EQ(f.field->Enemies().Count(), 2u);
    EXPECT_EQ(f.field->Enemies().At(0), units[1]);  // the earliest added of those still present
    EXPECT_EQ(f.field->Enemies().At(1), units[2]);
}

TEST(PartyLayout, AimsAtItsTargetTransformWhileItExistsElseAtItself) {
    FieldFixture f;
    PartyLayout& enemies = *f.Party("enemies");
    PartyLayout& heroes = *f.Party("heroes");
    EXPECT_EQ(&enemies.AbilityTarget(), &f.Object("aim").GetTransform());
    EXPECT_EQ(&heroes.AbilityTarget(), &heroes.GetTransform());  // left empty

    f.harness.Runtime().Service<Engine::Scene>().Destroy(f.Object("aim"));
    f.harness.Step(1);
    EXPECT_EQ(&enemies.AbilityTarget(), &enemies.GetTransform());
}

TEST(GameField, ZoneHoldsUnitsWhoseViewPlacesThemInside) {
    FieldFixture f;  // zone: x 8..12, y -1..1, z -1..1
    auto model = f.MakeModel();
    auto unit = Support::MakeFieldUnit(model);
    EXPECT_FALSE(f.field->IsInBattleZone(*unit));  // no view listening: nothing on screen

    Support::FakeUnitView view(model);
    struct Case {
        Engine::Vector3 Center;
        bool Inside;
    };
    // (8, 1) lies on two faces and counts, 7.99 is 0.01 short of the zone, and z 1.5 is beyond the
    // depth's half of 1.
    const Case cases[] = {{{10.0f, 0.0f, 0.0f}, true},  {{8.0f, 1.0f, 0.0f}, true},  // faces count
                          {{7.99f, 0.0f, 0.0f}, false}, {{10.0f, 1.01f, 0.0f}, false},
                          {{10.0f, 0.0f, 1.5f}, false}, {{0.0f, 0.0f, 0.0f}, false}};
    for (const Case& c : cases) {
        view.Position = c.Center;
        EXPECT_EQ(f.field->IsInBattleZone(*unit), c.Inside) << c.Center.X << "," << c.Center.Y << "," << c.Center.Z;
    }

    // The last case left the view at the origin, outside the zone. Back at the centre, only the
    // destroyed zone can make the answer false.
    view.Position = {10.0f, 0.0f, 0.0f};
    f.harness.Runtime().Service<Engine::Scene>().Destroy(f.Object("zone"));
    f.harness.Step(1);
    EXPECT_FALSE(f.field->IsInBattleZone(*unit));
}

// A view that writes what is done to it and takes `InitFrames` frames to initialise.
class RecordingView final : public Orvelt::MVVM::IViewLogic {
public:
    explicit RecordingView(Strings& log) : _log(log) {}
    // With 0, Initialize never suspends and is complete when the call returns.
    int InitFrames = 2;
    bool FailDeInitialize = false;

    void Construct(const Orvelt::MVVM::ViewLogicCreationContext&) override {}
    void SetLayoutParent(Engine::Transform*) override {}
    void SetLayoutParent(Engine::Transform*, Engine::Vector3) override {}
    void SetLayoutParent(Engine::Transform*, Engine::Vector3, Engine::Vector3) override {}
    void SetLayoutParent(Engine::Transform*, Engine::Vector3, Engine::Vector3, Engine::Vector3) override {}
    // Runs up to the first wait inside the call, so the first entry is logged at once and the
    // second only after InitFrames frames.
    Engine::Task<> Initialize() override {
        _log.push_back("view initialising");
        for (int i = 0; i < InitFrames; ++i) co_await Engine::NextFrame();
        _log.push_back("view initialised");
    }
    void DeInitialize() override {
        _log.push_back("view de-initialised");
        // Thrown after the entry is logged, so the log shows the call even when it fails.
        if (FailDeInitialize) throw Engine::Exception("layout already released");
    }

private:
    // Not owned: the log has to outlive the view, so the tests declare it first.
    Strings& _log;
};

TEST(GameFieldUnit, InitialisesTheViewThenStartsTheModel) {
    FieldFixture f;
    Strings log;
    auto model = f.MakeModel(true);
    model->AllowAttack(true);
    auto view = std::make_shared<RecordingView>(log);
    Pellmar::GamePlay::GameFieldUnit unit(model, view);
    EXPECT_EQ(unit.ViewLogic, nullptr);  // not a unit view logic

    Engine::Task<> initializing = unit.Initialize();
    EXPECT_FALSE(initializing.IsCompleted());
    f.harness.Step(2);
    EXPECT_TRUE(initializing.IsCompletedSuccessfully());
    EXPECT_EQ(log, (Strings{"view initialising", "view initialised"}));

    // The model runs now: it regenerates from here on.
    f.stats->HitPointsRecoveryValue = 100.0f;
    // 100 less 50 leaves 50, and the 75 expected after one frame means 25 regained; a model that
    // was not started would stay at 50.
    model->ReceiveDamage(50.0f);
    f.harness.Step(1);
    EXPECT_EQ(model->HitPoints().Value(), 75.0f);

    unit.DeInitialize();
    // At 25 a frame, a model still running would be back at 100 after these two.
    f.harness.Step(2);
    EXPECT_EQ(model->HitPoints().Value(), 75.0f);  // stopped
    EXPECT_EQ(log.back(), "view de-initialised");
    EXPECT_EQ(f.harness.Scheduler().WaitingCount(), 0u);
}

TEST(GameFieldUnit, StopsTheModelEvenWhenTheViewFailsToLetGo) {
    FieldFixture f;
    Strings log;
    auto model = f.MakeModel();
    f.stats->HitPointsRecoveryValue = 100.0f;
    auto view = std::make_shared<RecordingView>(log);
    view->InitFrames = 0;
    view->FailDeInitialize = true;
    Pellmar::GamePlay::GameFieldUnit unit(model, view);
    Engine::Task<> initializing = unit.Initialize();
    ASSERT_TRUE(initializing.IsCompletedSuccessfully());

    // The view's exception still reaches the caller, and the model has to be stopped all the same.
    EXPECT_THROW(unit.DeInitialize(), Engine::Exception);
    model->ReceiveDamage(50.0f);
    f.harness.Step(3);
    // Still 50 after three frames with recovery set, so the model has stopped; the empty waiting
    // count shows that no task of it is left behind.
    EXPECT_EQ(model->HitPoints().Value(), 50.0f);
    EXPECT_EQ(f.harness.Scheduler().WaitingCount(), 0u);
    EXPECT_THROW(Pellmar::GamePlay::GameFieldUnit(nullptr, view), Engine::Exception);
}

}  // namespace
