// The template, scene and asset reader: any text as a template, a scene or one of the game's
// asset files, with every engine and game type registered and the shipped resources behind
// references. A bad file must fail with an exception.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/Immortal.h"
#include "engine/core/Runtime.h"
#include "engine/render/PresentationComponents.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TemplateFiles.h"
#include "engine/scene/Template.h"
#include "engine/ui/Registration.h"
#include "game/app/GameRegistration.h"

namespace {

constexpr std::string_view AssetTypeNames[] = {"Pellmar.MVVM.LayoutStorage", "Pellmar.Video.ConfigBundle",
                                               "Pellmar.GamePlay.BattleBundle", "Pellmar.GamePlay.AbilitiesResources"};

// Never destroyed: the templates its resources keep reach type descriptions, statics made after
// it, which would go first at exit.
Engine::Runtime& World() {
    static Engine::Runtime& runtime = []() -> Engine::Runtime& {
        Engine::RegisterPresentationComponents();
        Engine::UI::RegisterComponents();
        Pellmar::RegisterGame();
        static Engine::Immortal<Engine::Runtime> made;
        made->Service<Engine::Resources>().SetRoot(PELLMAR_RESOURCES_DIR);
        return *made;
    }();
    return runtime;
}

}  // namespace

// The first byte picks the reader; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Engine::Resources& resources = World().Service<Engine::Resources>();
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const unsigned kind = data[0] % (2 + std::size(AssetTypeNames));
    try {
        if (kind == 0) {
            (void)Engine::ParseTemplate(text, "Fuzz/Template.json", &resources);
        } else if (kind == 1) {
            (void)Engine::ParseScene(text, "Fuzz/Scene.json", &resources);
        } else {
            const Engine::AssetType* type = Engine::AssetTypes::Find(AssetTypeNames[kind - 2]);
            if (type == nullptr) __builtin_trap();
            (void)Engine::ParseAsset(text, "Fuzz/Asset.json", *type, &resources);
        }
    } catch (const std::exception&) {
    }
    return 0;
}
