/*
 * Writes small JSON files into a temporary folder and checks what Resources makes of them:
 * template object trees, shared assets and raw text. The fixture registers the component and asset
 * types, then points the service at the folder, and the tests write and load files through it.
 * Good templates are compared field by field with their JSON, broken ones by the text of the
 * exception they raise. Loaded templates and assets are kept and handed out again, so several
 * checks compare addresses instead of contents. A failed load leaves nothing behind, which lets
 * one test rewrite a path and load it again.
 */
#include <gtest/gtest.h>

#include "../scene/ProbeComponents.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Scene.h"
#include "support/TempFolder.h"

using namespace Engine;
using SceneTest::Probe;
using SceneTest::Rich;

namespace {

// A key-to-template table, as the game's layout storages are.
class TestStorage : public Asset {
public:
    // Has to equal the "type" value of an asset file; LoadAsset<TestStorage> throws when the file
    // holds another type.
    static constexpr std::string_view SerializedName = "Test.Storage";
    struct Entry {
        std::string Key;
        // Filled from {"template": path} with the root object of that template, while a JSON null
        // leaves it empty.
        ObjectRef<GameObject> Prefab;
        static void DescribeFields(FieldTable<Entry> fields) {
            fields.Add("Key", &Entry::Key).Add("Prefab", &Entry::Prefab);
        }
    };
    // Each JSON array element becomes one Entry, read through Entry's own field table, so records
    // nest inside an asset the same way as inside a component.
    std::vector<Entry> Entries;
    static void DescribeFields(FieldTable<TestStorage> fields) { fields.Add("Entries", &TestStorage::Entries); }
};

class Holder : public Component {
public:
    static constexpr std::string_view SerializedName = "Test.Holder";
    // A shared pointer to an asset is written as {"asset": path} in JSON. The holder shares
    // ownership with whoever else loaded the same path.
    std::shared_ptr<TestStorage> Storage;
    static void DescribeFields(FieldTable<Holder> fields) { fields.Add("Storage", &Holder::Storage); }
};

// Gives each test its own folder and Runtime, so neither files nor cached templates carry over
// from one test to the next.
class TemplateFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The types must be known before the first load, because a file names its components and
        // assets by their SerializedName strings. SetUp runs for each test in the process, so the
        // same types get registered repeatedly.
        SceneTest::RegisterTestComponents();
        RegisterComponent<Holder>();
        RegisterAsset<TestStorage>();
        resources.SetRoot(folder.Path());
    }

    // Turns a failed load into its message so that a test can compare the text. A load that
    // succeeds gives "no failure", which matches none of the expected messages; exceptions of
    // other types pass through and fail the test.
    std::string LoadError(const std::string& path) {
        try {
            resources.LoadTemplate(path);
        } catch (const Exception& e) {
            return e.what();
        }
        return "no failure";
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the runtime
    // that reads from it. The runtime in turn must come before the reference to its Resources
    // service.
    Support::TempFolder folder;
    Runtime runtime;
    Resources& resources = runtime.Service<Resources>();
};

TEST_F(TemplateFiles, ReadsEveryFieldKindAndResolvesReferences) {
    // Hero's Target names this template, so the file has to exist before Hero is loaded.
    folder.Write("Prefabs/Bullet.json", R"({"name": "Bullet", "components": [{"type": "Test.Probe"}]})");
    // The ids "hand" and "arm" are used in the root's components before the children that declare
    // them, so references can be resolved only once the whole tree is built. Position and scale
    // are given two numbers here to check how the third is filled in.
    folder.Write("Prefabs/Hero.json", R"({
        "name": "Hero", "active": false,
        "transform": {"position": [1, 2], "rotation": 90, "scale": [2, 3]},
        "components": [
            {"type": "Test.Rich", "fields": {
                "Count": -4, "Speed": 2.5, "Flag": true, "Text": "héros",
                "Size": [3, 4], "Offset": [1, 2, 3], "Tint": "#FF000080",
                "Numbers": [1, 2, 3],
                "Path": [{"Name": "a", "Position": [5, 6], "Marker": {"ref": "hand"}}],
                "Target": {"template": "Prefabs/Bullet"},
                "ProbeRef": {"ref": "arm"},
                "Anchor": {"ref": "hand"},
                "Others": [null, {"ref": "arm"}]
            }},
            {"type": "Test.Probe", "enabled": false, "fields": {"Number": 9, "Label": "root"}}
        ],
        "children": [
            {"name": "Arm", "id": "arm", "components": [{"type": "Test.Probe"}],
             "children": [{"name": "Hand", "id": "hand"}]}
        ]
    })");
    GameObject& hero = resources.LoadTemplate("Prefabs/Hero");
    EXPECT_TRUE(hero.IsTemplateObject());
    EXPECT_FALSE(hero.ActiveSelf());
    // A two-number position gets z = 0, whereas the two-number scale below gets z = 1, so that a
    // flat scale does not squash the object.
    EXPECT_EQ(hero.GetTransform().LocalPosition(), (Vector3{1, 2, 0}));
    EXPECT_EQ(hero.GetTransform().LocalRotation(), 90.0f);
    EXPECT_EQ(hero.GetTransform().LocalScale(), (Vector3{2, 3, 1}));

    const Rich& rich = *hero.GetComponent<Rich>();
    GameObject& arm = hero.GetTransform().GetChild(0).GetGameObject();
    GameObject& hand = arm.GetTransform().GetChild(0).GetGameObject();
    EXPECT_EQ(rich.Count, -4);
    EXPECT_EQ(rich.Speed, 2.5f);
    EXPECT_TRUE(rich.Flag);
    EXPECT_EQ(rich.Text, "héros");
    EXPECT_EQ(rich.Size, (Vector2{3, 4}));
    EXPECT_EQ(rich.Offset, (Vector3{1, 2, 3}));
    // "#FF000080" is read as red, green, blue, alpha: FF is 255 / 255 = 1, and 80 is 128 / 255,
    // about 0.502.
    EXPECT_EQ(rich.Tint, (Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_EQ(rich.Numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(rich.Path.size(), 1u);
    EXPECT_EQ(rich.Path[0].Position, (Vector3{5, 6, 0}));
    // References inside a record inside a list are resolved too, and point at the object in this
    // very tree.
    EXPECT_EQ(rich.Path[0].Marker.TryGet(), &hand);
    // The path with ".json" and the one without it lead to the same cached template, so the
    // addresses are equal.
    EXPECT_EQ(rich.Target.TryGet(), &resources.LoadTemplate("Prefabs/Bullet.json"));
    // One id can serve fields of different types: the field's own type decides whether the
    // reference ends at the object, at its Transform or at a component found on it. Here "arm"
    // gives the arm's Probe, and in Others it gives the arm itself.
    EXPECT_EQ(rich.ProbeRef.TryGet(), arm.GetComponent<Probe>());
    EXPECT_EQ(rich.Anchor.TryGet(), &hand.GetTransform());
    // A null element keeps its slot in the list as an empty reference, so the arm stays at index
    // 1.
    EXPECT_TRUE(rich.Others[0].IsEmpty());
    EXPECT_EQ(rich.Others[1].TryGet(), &arm);
    const Probe& rootProbe = *hero.GetComponent<Probe>();
    EXPECT_FALSE(rootProbe.Enabled());
    EXPECT_EQ(rootProbe.Number, 9);

    // Parsed once.
    EXPECT_EQ(&resources.LoadTemplate("Prefabs/Hero"), &hero);
}

// One broken file with the exact message its load must produce.
struct BadTemplate {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters, digits or underscores, as GoogleTest requires.
    const char* Name;
    const char* Json;
    // Compared as a whole, so a change to the wording of an engine error, or to the path it
    // prints, has to be made here too.
    const char* Message;
};

class TemplateErrors : public TemplateFiles, public ::testing::WithParamInterface<BadTemplate> {};

// The case is written under a fixed path, which is why the expected messages start with or mention
// Prefabs/Bad.json. Each case runs in a new fixture with an empty folder.
TEST_P(TemplateErrors, NameTheFileThePlaceAndTheField) {
    folder.Write("Prefabs/Bad.json", GetParam().Json);
    EXPECT_EQ(LoadError("Prefabs/Bad"), GetParam().Message);
}

// A message leads from the file to the innermost place that was reached. In NestedRecordField the
// reader goes through Hero, Arm, Test.Rich, field 'Path' and element [0] before it meets 'Nmae',
// so those five steps stand before the complaint. OutOfRange uses 3000000000, which is above the
// int maximum of 2147483647. NotJson breaks off after the nine characters of {"name": and a space,
// hence offset 9. Repeated keys are refused at the object, component, field and record levels, and
// a template that names itself is reported with the chain of files that closes the loop.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateErrors,
    ::testing::Values(
        BadTemplate{"UnknownComponent", R"({"name": "Hero", "components": [{"type": "Test.Nope"}]})",
                    "Prefabs/Bad.json: object 'Hero': unknown component type 'Test.Nope'"},
        BadTemplate{"UnknownField", R"({"name": "Hero", "components": [{"type": "Test.Rich", "fields": {"Sped": 1}}]})",
                    "Prefabs/Bad.json: object 'Hero' > component Test.Rich: Test.Rich has no field 'Sped'"},
        BadTemplate{
            "WrongKind", R"({"name": "Hero", "components": [{"type": "Test.Rich", "fields": {"Count": "3"}}]})",
            "Prefabs/Bad.json: object 'Hero' > component Test.Rich > field 'Count': expected an integer, found a string"},
        BadTemplate{
            "OutOfRange", R"({"name": "Hero", "components": [{"type": "Test.Rich", "fields": {"Count": 3000000000}}]})",
            "Prefabs/Bad.json: object 'Hero' > component Test.Rich > field 'Count': the integer is out of range for int"},
        BadTemplate{
            "NestedRecordField",
            R"({"name": "Hero", "children": [{"name": "Arm", "components": [{"type": "Test.Rich", "fields": {"Path": [{"Nmae": "a"}]}}]}]})",
            "Prefabs/Bad.json: object 'Hero' > object 'Arm' > component Test.Rich > field 'Path' > [0]: SceneTest::Waypoint has no field 'Nmae'"},
        BadTemplate{
            "DanglingReference",
            R"({"name": "Hero", "components": [{"type": "Test.Rich", "fields": {"Target": {"ref": "nobody"}}}]})",
            "Prefabs/Bad.json: object 'Hero' > component Test.Rich > field 'Target': no object has the id 'nobody' in this file"},
        BadTemplate{
            "ReferenceToMissingComponent",
            R"({"name": "Hero", "id": "me", "components": [{"type": "Test.Rich", "fields": {"ProbeRef": {"ref": "me"}}}]})",
            "Prefabs/Bad.json: object 'Hero' > component Test.Rich > field 'ProbeRef': the object 'Hero' has no component Test.Probe"},
        BadTemplate{
            "MisspeltKey", R"({"name": "Hero", "chidlren": []})",
            "Prefabs/Bad.json: object 'Hero': unknown key 'chidlren' (expected name, id, active, transform, components or children)"},
        BadTemplate{"RepeatedId", R"({"name": "A", "id": "x", "children": [{"name": "B", "id": "x"}]})",
                    "Prefabs/Bad.json: object 'A' > object 'B': the id 'x' is used twice in this file"},
        BadTemplate{
            "TransformAsComponent", R"({"name": "A", "components": [{"type": "Engine.Transform"}]})",
            "Prefabs/Bad.json: object 'A': component type 'Engine.Transform' cannot be added (the transform is the object's \"transform\" key)"},
        BadTemplate{"NotJson", R"({"name": )", "Prefabs/Bad.json: not valid JSON at offset 9: Invalid value."},
        // A second read of a list would rebuild what the first read's references point into.
        BadTemplate{
            "RepeatedListOfReferences",
            R"({"name": "Hero", "id": "me", "components": [{"type": "Test.Rich", "fields": {"Others": [{"ref": "me"}], "Others": [null, {"ref": "me"}]}}]})",
            "Prefabs/Bad.json: object 'Hero' > component Test.Rich: the field 'Others' is given twice"},
        BadTemplate{
            "RepeatedFieldsKey",
            R"({"name": "Hero", "id": "me", "components": [{"type": "Test.Rich", "fields": {"Others": [{"ref": "me"}]}, "fields": {"Others": []}}]})",
            "Prefabs/Bad.json: object 'Hero' > component Test.Rich: the key 'fields' is given twice"},
        BadTemplate{
            "RepeatedRecordField",
            R"({"name": "Hero", "id": "me", "components": [{"type": "Test.Rich", "fields": {"Path": [{"Marker": {"ref": "me"}, "Marker": null}]}}]})",
            "Prefabs/Bad.json: object 'Hero' > component Test.Rich > field 'Path' > [0]: the field 'Marker' is given twice"},
        BadTemplate{"RepeatedObjectKey", R"({"name": "A", "children": [], "children": []})",
                    "Prefabs/Bad.json: object 'A': the key 'children' is given twice"},
        BadTemplate{
            "RefersToItself",
            R"({"name": "A", "components": [{"type": "Test.Rich", "fields": {"Target": {"template": "Prefabs/Bad"}}}]})",
            "The file 'Prefabs/Bad.json' refers back to itself: Prefabs/Bad.json > Prefabs/Bad.json."}),
    [](const auto& info) { return std::string(info.param.Name); });

// Builds the nested inputs below: openers repeated N times, a core, then closers repeated N times.
// Zero times gives an empty string.
std::string Repeat(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Hostile nesting is refused with a message instead of exhausting the stack.
TEST_F(TemplateFiles, DeepNestingIsRefused) {
    // The brackets at offsets 0 to 255 open the 256 permitted levels, so the one at offset 256 is
    // the first that is refused.
    const std::string tooDeep = "Prefabs/Bad.json: not valid JSON at offset 256: nesting deeper than 256 levels.";
    folder.Write("Prefabs/Bad.json", Repeat("[", 1'000'000));
    EXPECT_EQ(LoadError("Prefabs/Bad"), tooDeep);

    // Each repetition is 14 characters long and opens two levels, an object and an array. After
    // 128 repetitions the depth is 256, and 128 * 14 = 1792 is the offset of the next brace.
    folder.Write("Prefabs/Bad.json", Repeat(R"({"children": [)", 20'000) + "{}" + Repeat("]}", 20'000));
    EXPECT_EQ(LoadError("Prefabs/Bad"),
              "Prefabs/Bad.json: not valid JSON at offset 1792: nesting deeper than 256 levels.");

    // 65 levels of children stay within the JSON limit; the children limit stops them.
    folder.Write("Prefabs/Bad.json", Repeat(R"({"children": [)", 65) + "{}" + Repeat("]}", 65));
    // 65 repetitions and the inner object make 131 JSON levels, well under 256, so this failure
    // comes from the count of nested children instead of the parser. Only the end of the message
    // is compared, because the part before it spells out the place.
    const std::string message = LoadError("Prefabs/Bad");
    EXPECT_TRUE(message.ends_with(": children nest deeper than 64 levels")) << message;
    // Exactly 64 levels below the root is the deepest tree that still loads, so this pins the
    // limit from the other side.
    folder.Write("Prefabs/Deep.json", Repeat(R"({"children": [)", 64) + "{}" + Repeat("]}", 64));
    EXPECT_NO_THROW(resources.LoadTemplate("Prefabs/Deep"));

    // Asset files go through the same depth check. The text is also cut off without closing
    // brackets, but the depth error is met first.
    folder.Write("Data/Storage.json", R"({"type": "Test.Storage", "fields": {"Entries": )" + Repeat("[", 100'000));
    // The inner handler checks the message and then rethrows, so EXPECT_THROW still sees the
    // exception. A load that did not throw at all would fail here.
    EXPECT_THROW(
        {
            try {
                resources.LoadAsset<TestStorage>("Data/Storage");
            } catch (const Exception& e) {
                EXPECT_TRUE(std::string(e.what()).ends_with("nesting deeper than 256 levels.")) << e.what();
                throw;
            }
        },
        Exception);
}

TEST_F(TemplateFiles, AFailedLoadIsNotCachedAndMissingFilesAreNamed) {
    // The message carries both the path as it was asked for and the full file name that was tried,
    // with the extension added.
    EXPECT_EQ(LoadError("Prefabs/Missing"),
              "Template 'Prefabs/Missing' not found (no file " + folder.Path() + "/Prefabs/Missing.json).");
    // The first version fails on its unknown component. The second replaces it under the same path
    // and has to be read afresh; a remembered failure or a half-built object would show up in the
    // last line.
    folder.Write("Prefabs/Late.json", R"({"name": "Late", "components": [{"type": "Test.Nope"}]})");
    EXPECT_NE(LoadError("Prefabs/Late"), "no failure");
    folder.Write("Prefabs/Late.json", R"({"name": "Late"})");
    EXPECT_EQ(resources.LoadTemplate("Prefabs/Late").Name(), "Late");
}

TEST_F(TemplateFiles, PathsThatLeaveTheRootAreRefused) {
    // Covers parent steps at the start and in the middle, absolute paths, backslashes, a drive
    // letter and the empty path. Templates and plain text are both tried, since each is a separate
    // way in.
    for (const char* path :
         {"../secret", "Prefabs/../../secret", "/etc/passwd", "\\share\\x", "C:\\x", "", "a/..\\.."}) {
        EXPECT_THROW(resources.LoadTemplate(path), Exception) << path;
        EXPECT_THROW((void)resources.ReadText(path), Exception) << path;
    }
    // Two dots are refused as a whole path segment, not as the beginning of a name, so "..config"
    // is accepted.
    EXPECT_NO_THROW(Resources::CheckPath("Configs/main/..config"));
}

TEST_F(TemplateFiles, AssetsAreSharedAndTheirTypeChecked) {
    folder.Write("Prefabs/Unit.json", R"({"name": "Unit"})");
    folder.Write(
        "Data/Storage.json",
        R"({"type": "Test.Storage", "fields": {"Entries": [{"Key": "unit", "Prefab": {"template": "Prefabs/Unit"}}, {"Key": "none", "Prefab": null}]}})");
    // The component refers to the asset by path, so loading this template also loads the storage,
    // which in turn loads Prefabs/Unit.
    folder.Write(
        "Prefabs/WithStorage.json",
        R"({"name": "W", "components": [{"type": "Test.Holder", "fields": {"Storage": {"asset": "Data/Storage"}}}]})");
    GameObject& holder = resources.LoadTemplate("Prefabs/WithStorage");
    std::shared_ptr<TestStorage> storage = holder.GetComponent<Holder>()->Storage;
    ASSERT_NE(storage, nullptr);
    // Asking for the asset directly returns the very pointer the component holds, so a change made
    // through one would be seen through the other.
    EXPECT_EQ(storage, resources.LoadAsset<TestStorage>("Data/Storage"));
    ASSERT_EQ(storage->Entries.size(), 2u);
    EXPECT_EQ(storage->Entries[0].Prefab.TryGet(), &resources.LoadTemplate("Prefabs/Unit"));
    EXPECT_TRUE(storage->Entries[1].Prefab.IsEmpty());

    // The type is checked against the one asked for, and the message names both. "Test.Other" is
    // never registered here.
    folder.Write("Data/Wrong.json", R"({"type": "Test.Other", "fields": {}})");
    try {
        resources.LoadAsset<TestStorage>("Data/Wrong");
        // FAIL() returns from the test, so a load that wrongly succeeds is reported instead of
        // falling through.
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Data/Wrong.json: holds an asset of type 'Test.Other', not Test.Storage");
    }
    // A "ref" names an object by its id in the same file. This file declares no objects, so the
    // load must throw.
    folder.Write("Data/WithRef.json",
                 R"({"type": "Test.Storage", "fields": {"Entries": [{"Key": "x", "Prefab": {"ref": "a"}}]}})");
    EXPECT_THROW(resources.LoadAsset<TestStorage>("Data/WithRef"), Exception);
}

// Three outcomes are kept apart: text that is found, a missing file that completes with nullopt,
// and a path outside the root that faults the task.
TEST_F(TemplateFiles, TextLoadsInALaterFrameWithNotFoundAsAValue) {
    folder.Write("Configs/main/player-config.json", "{\"x\": 1}");
    Task<std::optional<std::string>> found = resources.LoadTextAsync("Configs/main/player-config");
    Task<std::optional<std::string>> missing = resources.LoadTextAsync("Configs/main/nothing");
    Task<std::optional<std::string>> outside = resources.LoadTextAsync("../x");
    // The result is held back until a frame is stepped, even though the file already exists. The
    // refused path needs no frame, as its task is faulted on return.
    EXPECT_FALSE(found.IsCompleted());
    EXPECT_TRUE(outside.IsFaulted());
    runtime.Step(1.0f / 64.0f);
    ASSERT_TRUE(found.IsCompleted());
    EXPECT_EQ(found.Result(), std::optional<std::string>("{\"x\": 1}"));
    ASSERT_TRUE(missing.IsCompleted());
    EXPECT_EQ(missing.Result(), std::nullopt);
    // A faulted task hands its exception over when the result is asked for; the call to
    // LoadTextAsync itself did not throw.
    EXPECT_THROW((void)outside.Result(), Exception);
}

}  // namespace
