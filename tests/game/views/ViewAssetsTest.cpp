/*
 * Writes a template and a LayoutStorage asset into a temporary folder, loads the storage through
 * the resource service and resolves its keys through a provider.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/resources/Resources.h"
#include "engine/resources/TemplateFiles.h"
#include "engine/scene/Template.h"
#include "game/views/LayoutStorage.h"
#include "game/views/ViewRegistration.h"
#include "tests/support/ViewFixture.h"

namespace {

TEST(LayoutStorage, LoadsFromItsAssetFileAndFeedsAProvider) {
    Engine::Runtime runtime;
    Pellmar::MVVM::RegisterViewTypes();
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto root = std::filesystem::temp_directory_path() / ("viewassets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Prefabs");
    // Each stream is a temporary, so its file is flushed and closed at the end of the statement,
    // before anything is loaded.
    std::ofstream(root / "Prefabs" / "Bullet.json") << R"({"name": "Bullet"})";
    std::ofstream(root / "Gameplay.json") << R"({"type": "Pellmar.MVVM.LayoutStorage", "fields": {"_prefabs": [
        {"Key": "bullet", "Prefab": {"template": "Prefabs/Bullet"}}, {"Key": "missing", "Prefab": null}]}})";
    auto& resources = runtime.Service<Engine::Resources>();
    resources.SetRoot(root.string());

    auto storage = resources.LoadAsset<Pellmar::MVVM::LayoutStorage>("Gameplay");
    // Loading fills only the list; the table the provider needs exists after Initialize.
    EXPECT_FALSE(storage->Prefabs);
    storage->Initialize();
    Pellmar::Pooling::GameObjectProvider provider;
    provider.SetPrototypes(storage->Prefabs);
    EXPECT_EQ(provider.Get("bullet").Result()->Name(), "Bullet");
    EXPECT_TRUE(provider.Get("missing").Result().IsEmpty());
    std::filesystem::remove_all(root);
}

}  // namespace
