#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/resources/Resources.h"
#include "engine/resources/TemplateFiles.h"
#include "engine/scene/Template.h"
#include "framework/mvvm/GroupLayout.h"
#include "game/views/LayoutStorage.h"
#include "game/views/ViewRegistration.h"
#include "tests/game/views/ViewFixture.h"

namespace {

TEST(GroupLayout, ShowsItsParticipantsOnlyWhileEnabled) {
    Engine::Runtime runtime;
    Pellmar::MVVM::RegisterViewTypes();
    const auto group = Engine::ParseTemplate(R"({"name": "group", "children": [
        {"name": "a", "id": "a", "active": false},
        {"name": "b", "id": "b", "active": false}],
      "components": [{"type": "Orvelt.MVVM.GroupLayout",
                      "fields": {"ParticipantsGameObjects": [{"ref": "a"}, null, {"ref": "b"}]}}]})",
                                             "group.json", nullptr);
    auto& copy = Engine::Instantiate(group->Root());
    auto* layout = copy.GetComponent<Orvelt::MVVM::GroupLayout>();
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->Participants().size(), 3u);
    // References point at the copies, and enabling activated them.
    EXPECT_EQ(&layout->Participants()[0]->GetTransform().Parent()->GetGameObject(), &copy);
    for (auto* child : {&layout->Participants()[0].Get(), &layout->Participants()[2].Get()}) EXPECT_TRUE(child->ActiveSelf());
    layout->SetEnabled(false);
    for (auto* child : {&layout->Participants()[0].Get(), &layout->Participants()[2].Get()}) EXPECT_FALSE(child->ActiveSelf());

    const auto empty = Engine::ParseTemplate(R"({"name": "empty", "components": [{"type": "Orvelt.MVVM.GroupLayout"}]})",
                                             "empty.json", nullptr);
    auto& emptyCopy = Engine::Instantiate(empty->Root());
    emptyCopy.SetActive(false);  // nothing to show or hide
    emptyCopy.SetActive(true);
}

TEST(LayoutStorage, LoadsFromItsAssetFileAndFeedsAProvider) {
    Engine::Runtime runtime;
    Pellmar::MVVM::RegisterViewTypes();
    const auto root = std::filesystem::temp_directory_path() / ("viewassets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Prefabs");
    std::ofstream(root / "Prefabs" / "Bullet.json") << R"({"name": "Bullet"})";
    std::ofstream(root / "Gameplay.json") << R"({"type": "Pellmar.MVVM.LayoutStorage", "fields": {"_prefabs": [
        {"Key": "bullet", "Prefab": {"template": "Prefabs/Bullet"}}, {"Key": "missing", "Prefab": null}]}})";
    auto& resources = runtime.Service<Engine::Resources>();
    resources.SetRoot(root.string());

    auto storage = resources.LoadAsset<Pellmar::MVVM::LayoutStorage>("Gameplay");
    EXPECT_FALSE(storage->Prefabs);
    storage->Initialize();
    Pellmar::Pooling::GameObjectProvider provider;
    provider.SetPrototypes(storage->Prefabs);
    EXPECT_EQ(provider.Get("bullet").Result()->Name(), "Bullet");
    EXPECT_TRUE(provider.Get("missing").Result().IsEmpty());
    std::filesystem::remove_all(root);
}

}  // namespace
