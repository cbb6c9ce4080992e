/*
 * Builds templates, scenes and assets from JSON text by walking the document and filling live
 * objects as it goes. Objects recurse through ReadObject, which hands transforms and components to
 * their own readers; component and asset fields both end in ReadFields. One FieldReadContext
 * follows the whole walk, carrying the place for messages, the ids met and the work put off until
 * the end. Unknown and repeated keys are errors, so a misspelt key is never silently dropped. An
 * exception anywhere discards the partly built result, which the parse function still owns.
 */
#include "engine/resources/TemplateFiles.h"

#include "engine/core/Exception.h"
#include "engine/json/Value.h"
#include "engine/resources/Resources.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/FieldReadContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"

namespace Engine {

namespace {

Json::Value ParseJson(std::string_view json, const std::string& file) {
    Json::Value document;
    if (const auto error = Json::TryParse(json, document)) {
        throw Exception(file + ": not valid JSON at offset " + std::to_string(error->Offset) + ": " + error->Message);
    }
    return document;
}

bool IsObject(const Json::Value& json) { return json.GetKind() == Json::Kind::Object; }
bool IsArray(const Json::Value& json) { return json.GetKind() == Json::Kind::Array; }
bool IsString(const Json::Value& json) { return json.GetKind() == Json::Kind::String; }

// The first member called `name`: what is read before repeated keys are refused.
const Json::Value* FirstMember(const Json::Value& object, std::string_view name) {
    for (const auto& [key, value] : object.Members()) {
        if (key == name) return &value;
    }
    return nullptr;
}

// Writes the named fields straight into `owner`, which must point at the type that `fields`
// describes. Fields the file leaves out keep the values they already have.
void ReadFields(const Json::Value& json, const std::vector<FieldInfo>& fields, void* owner, const std::string& typeName,
                FieldReadContext& context) {
    if (!IsObject(json)) context.Fail("\"fields\" must be an object, found " + Detail::JsonKind(json));
    Detail::RefuseRepeatedKeys(json, context, "field");
    for (const auto& [name, value] : json.Members()) {
        const FieldInfo* field = nullptr;
        for (const auto& f : fields) {
            if (f.Name == name) field = &f;
        }
        // Fail has to throw here, as in the other checks: the code after it uses the pointer
        // without a further test.
        if (field == nullptr) context.Fail(typeName + " has no field '" + name + "'");
        FieldReadContext::Scope scope(context, "field '" + name + "'");
        field->Read(owner, value, context);
    }
}

// Sets only the parts that are present; a missing position, rotation or scale leaves the
// transform's own value. Rotation is a single number in degrees.
void ReadTransform(const Json::Value& json, Transform& transform, FieldReadContext& context) {
    FieldReadContext::Scope scope(context, "transform");
    if (!IsObject(json)) context.Fail("expected an object, found " + Detail::JsonKind(json));
    Detail::RefuseRepeatedKeys(json, context, "key");
    for (const auto& [name, value] : json.Members()) {
        FieldReadContext::Scope inner(context, name);
        if (name == "position") {
            Vector3 position;
            FieldCodec<Vector3>::Read(position, value, context);
            transform.SetLocalPosition(position);
        } else if (name == "rotation") {
            float degrees = 0.0f;
            FieldCodec<float>::Read(degrees, value, context);
            transform.SetLocalRotation(degrees);
        } else if (name == "scale") {
            Vector3 scale = Vector3::One();
            // A flat scale gets a depth of 1, so [2, 3] becomes (2, 3, 1); a zero there would
            // collapse the depth. Any other shape is left to the Vector3 codec to read or refuse.
            if (IsArray(value) && value.Items().size() == 2) {
                Vector2 flat;
                FieldCodec<Vector2>::Read(flat, value, context);
                scale = {flat.X, flat.Y, 1.0f};
            } else {
                FieldCodec<Vector3>::Read(scale, value, context);
            }
            transform.SetLocalScale(scale);
        } else {
            context.Fail("unknown key (expected position, rotation or scale)");
        }
    }
}

void ReadComponent(const Json::Value& json, GameObject& object, FieldReadContext& context) {
    if (!IsObject(json)) context.Fail("a component must be an object, found " + Detail::JsonKind(json));
    // The type is found first, wherever it stands in the object, because the component must exist
    // before "enabled" or "fields" can be applied to it.
    const Json::Value* type = FirstMember(json, "type");
    if (type == nullptr || !IsString(*type)) context.Fail("a component needs a \"type\" string");
    const std::string typeName = type->Text();
    const ComponentType* componentType = ComponentTypes::Find(typeName);
    if (componentType == nullptr) context.Fail("unknown component type '" + typeName + "'");
    // An empty Create marks a type that files may not add.
    if (!componentType->Create)
        context.Fail("component type '" + typeName +
                     "' cannot be added (the transform is the object's \"transform\" key)");
    // Added before its keys are read, so the object already owns the component when its fields are
    // filled.
    Component& component = object.AddComponent(*componentType);
    FieldReadContext::Scope scope(context, "component " + typeName);
    Detail::RefuseRepeatedKeys(json, context, "key");
    for (const auto& [name, value] : json.Members()) {
        if (name == "type") continue;
        if (name == "enabled") {
            bool enabled = true;
            FieldCodec<bool>::Read(enabled, value, context);
            component.SetEnabled(enabled);
        } else if (name == "fields") {
            ReadFields(value, componentType->Fields, componentType->Self(&component), typeName, context);
        } else {
            context.Fail("unknown key '" + name + "' (expected type, enabled or fields)");
        }
    }
}

// Deep enough for any layout, shallow enough that reading, copying and destroying a tree
// never runs out of stack.
constexpr int MaxChildDepth = 64;

// Reads one object and, through "children", its whole subtree. `depth` is 0 for a top-level object
// and grows by one per level.
void ReadObject(const Json::Value& json, GameObject& object, FieldReadContext& context, int depth) {
    if (!IsObject(json)) context.Fail("an object must be a JSON object, found " + Detail::JsonKind(json));
    // The name is read ahead of the other keys so that errors in them can say which object they
    // belong to. Without one, the object keeps the name it was created with.
    if (const Json::Value* name = FirstMember(json, "name")) {
        if (!IsString(*name)) context.Fail("\"name\" must be a string");
        object.SetName(name->Text());
    }
    FieldReadContext::Scope scope(context, "object '" + object.Name() + "'");
    Detail::RefuseRepeatedKeys(json, context, "key");
    for (const auto& [name, value] : json.Members()) {
        if (name == "name") continue;
        if (name == "id") {
            if (!IsString(value)) context.Fail("\"id\" must be a string");
            context.DefineId(value.Text(), object);
        } else if (name == "active") {
            bool active = true;
            FieldCodec<bool>::Read(active, value, context);
            object.SetActive(active);
        } else if (name == "transform") {
            ReadTransform(value, object.GetTransform(), context);
        } else if (name == "components") {
            if (!IsArray(value)) context.Fail("\"components\" must be an array");
            for (const Json::Value& component : value.Items()) ReadComponent(component, object, context);
        } else if (name == "children") {
            if (!IsArray(value)) context.Fail("\"children\" must be an array");
            // An object at depth 63 may still have children, which land at depth 64; those may
            // hold only an empty "children" array. The check comes before any child is created.
            if (depth >= MaxChildDepth && !value.Items().empty()) {
                context.Fail("children nest deeper than " + std::to_string(MaxChildDepth) + " levels");
            }
            for (const Json::Value& item : value.Items()) {
                GameObject& child = object.CreateChild("GameObject");
                ReadObject(item, child, context, depth + 1);
            }
        } else {
            context.Fail("unknown key '" + name + "' (expected name, id, active, transform, components or children)");
        }
    }
}

}  // namespace

std::unique_ptr<Template> ParseTemplate(std::string_view json, const std::string& file, Resources* resources) {
    const Json::Value document = ParseJson(json, file);
    auto made = std::make_unique<Template>("GameObject", file);
    FieldReadContext context(resources, file, true);
    ReadObject(document, made->Root(), context, 0);
    // Runs after the whole tree is read, when every object exists and every id in the file is
    // defined, so put-off work does not depend on the order of objects in the file.
    context.RunDeferred();
    return made;
}

// An empty object is a valid scene and gives a root without children.
std::unique_ptr<Template> ParseScene(std::string_view json, const std::string& file, Resources* resources) {
    const Json::Value document = ParseJson(json, file);
    FieldReadContext context(resources, file, true);
    if (!IsObject(document)) context.Fail("a scene file must be an object {\"objects\": [...]}");
    Detail::RefuseRepeatedKeys(document, context, "key");
    auto made = std::make_unique<Template>("<scene>", file);
    for (const auto& [name, value] : document.Members()) {
        if (name != "objects") context.Fail("unknown key '" + name + "' (expected objects)");
        if (!IsArray(value)) context.Fail("\"objects\" must be an array");
        for (const Json::Value& item : value.Items()) {
            GameObject& root = made->Root().CreateChild("GameObject");
            // Each scene root starts again at depth 0, so the "<scene>" holder does not use up a
            // level of the nesting limit.
            ReadObject(item, root, context, 0);
        }
    }
    context.RunDeferred();
    return made;
}

std::shared_ptr<Asset> ParseAsset(std::string_view json, const std::string& file, const AssetType& expected,
                                  Resources* resources) {
    const Json::Value document = ParseJson(json, file);
    FieldReadContext context(resources, file, false);
    // A document that is not an object and one without a type end in the same null, and so in the
    // same message.
    const Json::Value* type = IsObject(document) ? FirstMember(document, "type") : nullptr;
    if (type == nullptr || !IsString(*type)) context.Fail("an asset file must be an object with a \"type\" string");
    const std::string typeName = type->Text();
    // Names must match exactly, so a file holding a derived type is refused when its base is
    // expected.
    if (typeName != expected.Name) context.Fail("holds an asset of type '" + typeName + "', not " + expected.Name);
    // AssetTypeOf leaves Create empty for types that are abstract or have no default constructor.
    if (!expected.Create) context.Fail("asset type " + expected.Name + " cannot be made");
    Detail::RefuseRepeatedKeys(document, context, "key");
    std::shared_ptr<Asset> asset = expected.Create();
    for (const auto& [name, value] : document.Members()) {
        if (name == "type") continue;
        if (name != "fields") context.Fail("unknown key '" + name + "' (expected type or fields)");
        FieldReadContext::Scope scope(context, "asset " + typeName);
        // Self casts to the concrete type before the address becomes a void pointer; with several
        // bases that address can differ from the Asset one. A file without "fields" never gets
        // here and yields an asset with its defaults.
        ReadFields(value, expected.Fields, expected.Self(asset.get()), typeName, context);
    }
    context.RunDeferred();
    return asset;
}

// Scenes are not cached: each call reads and parses the file again and gives the caller a template
// of its own. Going through ReadText applies the path check and any custom file reader.
std::unique_ptr<Template> ReadSceneFile(Resources& resources, const std::string& path) {
    const std::string withExtension = path.ends_with(".json") ? path : path + ".json";
    std::optional<std::string> text = resources.ReadText(withExtension);
    if (!text) throw Exception("Scene '" + path + "' not found (no file " + resources.FilePath(withExtension) + ").");
    return ParseScene(*text, withExtension, &resources);
}

}  // namespace Engine
