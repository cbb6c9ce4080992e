#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

namespace {

using namespace Engine;

// A component with a handful of fields and a reference into its tree, like a unit layout.
class Part : public Component {
public:
    static constexpr std::string_view SerializedName = "Bench.Part";
    int Count = 3;
    float Speed = 1.5f;
    std::string Label = "part";
    std::vector<Vector3> Points{{1, 2, 0}, {3, 4, 0}};
    ObjectRef<Transform> Anchor;
    static void DescribeFields(FieldTable<Part> fields) {
        fields.Add("Count", &Part::Count)
            .Add("Speed", &Part::Speed)
            .Add("Label", &Part::Label)
            .Add("Points", &Part::Points)
            .Add("Anchor", &Part::Anchor);
    }
};

// A root with 19 descendants (a root, four limbs of four objects each, and two more), each
// carrying a Part whose Anchor points at another object of the tree.
void BuildTwentyObjects(Template& prefab) {
    GameObject& root = prefab.Root();
    std::vector<GameObject*> all{&root};
    for (int limb = 0; limb < 4; ++limb) {
        GameObject* parent = &root;
        for (int depth = 0; depth < 4; ++depth) {
            parent = &parent->CreateChild("Limb");
            all.push_back(parent);
        }
    }
    all.push_back(&root.CreateChild("Extra"));
    all.push_back(&root.CreateChild("Extra"));
    for (std::size_t i = 0; i < all.size(); ++i) {
        Part& part = all[i]->AddComponent<Part>();
        part.Anchor = all[(i + 1) % all.size()]->GetTransform();
    }
}

void BM_InstantiateTemplateOf20Objects(benchmark::State& state) {
    Runtime runtime;
    Scene& scene = runtime.Service<Scene>();
    Template prefab("Unit");
    BuildTwentyObjects(prefab);
    int made = 0;
    for (auto _ : state) {
        GameObject& copy = scene.Instantiate(prefab.Root());
        benchmark::DoNotOptimize(&copy);
        scene.Destroy(copy);
        if (++made % 256 == 0) runtime.Step(1.0f / 60.0f);  // let the destroyed copies go
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_InstantiateTemplateOf20Objects);

// Moves one object out of a parent with `range(0)` children and back in: the cost must not
// grow with the number of siblings.
void BM_ReparentUnderCrowdedParent(benchmark::State& state) {
    Runtime runtime;
    Scene& scene = runtime.Service<Scene>();
    GameObject& crowded = scene.CreateObject("Crowded");
    GameObject& other = scene.CreateObject("Other");
    const auto children = static_cast<int>(state.range(0));
    std::vector<Transform*> all;
    for (int i = 0; i < children; ++i) all.push_back(&crowded.CreateChild("Child").GetTransform());
    Transform& moving = *all[all.size() / 2];
    for (auto _ : state) {
        moving.SetParent(&other.GetTransform());
        moving.SetParent(&crowded.GetTransform());
    }
}
BENCHMARK(BM_ReparentUnderCrowdedParent)->Arg(10)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
