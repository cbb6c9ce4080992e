#include "engine/resources/TemplateFiles.h"

#include <rapidjson/document.h>

#include "engine/core/Exception.h"
#include "engine/json/BoundedDocument.h"
#include "engine/resources/Resources.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/FieldReadContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"

namespace Engine {

namespace {

rapidjson::Document ParseJson(std::string_view json, const std::string& file) {
    rapidjson::Document document;
    if (const auto error = Json::ParseBounded(json, document)) {
        throw Exception(file + ": not valid JSON at offset " + std::to_string(error->Offset) + ": " + error->Message);
    }
    return document;
}

std::string MemberName(const rapidjson::Value::ConstMemberIterator& member) {
    return std::string(member->name.GetString(), member->name.GetStringLength());
}

void ReadFields(const rapidjson::Value& json, const std::vector<FieldInfo>& fields, void* owner,
                const std::string& typeName, FieldReadContext& context) {
    if (!json.IsObject()) context.Fail("\"fields\" must be an object, found " + Detail::JsonKind(json));
    Detail::RefuseRepeatedKeys(json, context, "field");
    for (auto member = json.MemberBegin(); member != json.MemberEnd(); ++member) {
        const std::string name = MemberName(member);
        const FieldInfo* field = nullptr;
        for (const auto& f : fields) {
            if (f.Name == name) field = &f;
        }
        if (field == nullptr) context.Fail(typeName + " has no field '" + name + "'");
        FieldReadContext::Scope scope(context, "field '" + name + "'");
        field->Read(owner, member->value, context);
    }
}

void ReadTransform(const rapidjson::Value& json, Transform& transform, FieldReadContext& context) {
    FieldReadContext::Scope scope(context, "transform");
    if (!json.IsObject()) context.Fail("expected an object, found " + Detail::JsonKind(json));
    Detail::RefuseRepeatedKeys(json, context, "key");
    for (auto member = json.MemberBegin(); member != json.MemberEnd(); ++member) {
        const std::string name = MemberName(member);
        FieldReadContext::Scope inner(context, name);
        if (name == "position") {
            Vector3 position;
            FieldCodec<Vector3>::Read(position, member->value, context);
            transform.SetLocalPosition(position);
        } else if (name == "rotation") {
            float degrees = 0.0f;
            FieldCodec<float>::Read(degrees, member->value, context);
            transform.SetLocalRotation(degrees);
        } else if (name == "scale") {
            Vector3 scale = Vector3::One();
            if (member->value.IsArray() && member->value.Size() == 2) {
                Vector2 flat;
                FieldCodec<Vector2>::Read(flat, member->value, context);
                scale = {flat.X, flat.Y, 1.0f};
            } else {
                FieldCodec<Vector3>::Read(scale, member->value, context);
            }
            transform.SetLocalScale(scale);
        } else {
            context.Fail("unknown key (expected position, rotation or scale)");
        }
    }
}

void ReadComponent(const rapidjson::Value& json, GameObject& object, FieldReadContext& context) {
    if (!json.IsObject()) context.Fail("a component must be an object, found " + Detail::JsonKind(json));
    if (!json.HasMember("type") || !json["type"].IsString()) context.Fail("a component needs a \"type\" string");
    const std::string typeName = json["type"].GetString();
    const ComponentType* type = ComponentTypes::Find(typeName);
    if (type == nullptr) context.Fail("unknown component type '" + typeName + "'");
    if (!type->Create) context.Fail("component type '" + typeName + "' cannot be added (the transform is the object's \"transform\" key)");
    Component& component = object.AddComponent(*type);
    FieldReadContext::Scope scope(context, "component " + typeName);
    Detail::RefuseRepeatedKeys(json, context, "key");
    for (auto member = json.MemberBegin(); member != json.MemberEnd(); ++member) {
        const std::string name = MemberName(member);
        if (name == "type") continue;
        if (name == "enabled") {
            bool enabled = true;
            FieldCodec<bool>::Read(enabled, member->value, context);
            component.SetEnabled(enabled);
        } else if (name == "fields") {
            ReadFields(member->value, type->Fields, type->Self(&component), typeName, context);
        } else {
            context.Fail("unknown key '" + name + "' (expected type, enabled or fields)");
        }
    }
}

// Deep enough for any layout, shallow enough that reading, copying and destroying a tree
// never runs out of stack.
constexpr int MaxChildDepth = 64;

void ReadObject(const rapidjson::Value& json, GameObject& object, FieldReadContext& context, int depth) {
    if (!json.IsObject()) context.Fail("an object must be a JSON object, found " + Detail::JsonKind(json));
    if (json.HasMember("name")) {
        if (!json["name"].IsString()) context.Fail("\"name\" must be a string");
        object.SetName(json["name"].GetString());
    }
    FieldReadContext::Scope scope(context, "object '" + object.Name() + "'");
    Detail::RefuseRepeatedKeys(json, context, "key");
    for (auto member = json.MemberBegin(); member != json.MemberEnd(); ++member) {
        const std::string name = MemberName(member);
        const rapidjson::Value& value = member->value;
        if (name == "name") continue;
        if (name == "id") {
            if (!value.IsString()) context.Fail("\"id\" must be a string");
            context.DefineId(value.GetString(), object);
        } else if (name == "active") {
            bool active = true;
            FieldCodec<bool>::Read(active, value, context);
            object.SetActive(active);
        } else if (name == "transform") {
            ReadTransform(value, object.GetTransform(), context);
        } else if (name == "components") {
            if (!value.IsArray()) context.Fail("\"components\" must be an array");
            for (rapidjson::SizeType i = 0; i < value.Size(); ++i) ReadComponent(value[i], object, context);
        } else if (name == "children") {
            if (!value.IsArray()) context.Fail("\"children\" must be an array");
            if (depth >= MaxChildDepth && !value.Empty()) {
                context.Fail("children nest deeper than " + std::to_string(MaxChildDepth) + " levels");
            }
            for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
                GameObject& child = object.CreateChild("GameObject");
                ReadObject(value[i], child, context, depth + 1);
            }
        } else {
            context.Fail("unknown key '" + name + "' (expected name, id, active, transform, components or children)");
        }
    }
}

}  // namespace

std::unique_ptr<Template> ParseTemplate(std::string_view json, const std::string& file, Resources* resources) {
    const rapidjson::Document document = ParseJson(json, file);
    auto made = std::make_unique<Template>("GameObject", file);
    FieldReadContext context(resources, file, true);
    ReadObject(document, made->Root(), context, 0);
    context.RunDeferred();
    return made;
}

std::unique_ptr<Template> ParseScene(std::string_view json, const std::string& file, Resources* resources) {
    const rapidjson::Document document = ParseJson(json, file);
    FieldReadContext context(resources, file, true);
    if (!document.IsObject()) context.Fail("a scene file must be an object {\"objects\": [...]}");
    Detail::RefuseRepeatedKeys(document, context, "key");
    auto made = std::make_unique<Template>("<scene>", file);
    for (auto member = document.MemberBegin(); member != document.MemberEnd(); ++member) {
        const std::string name = MemberName(member);
        if (name != "objects") context.Fail("unknown key '" + name + "' (expected objects)");
        if (!member->value.IsArray()) context.Fail("\"objects\" must be an array");
        for (rapidjson::SizeType i = 0; i < member->value.Size(); ++i) {
            GameObject& root = made->Root().CreateChild("GameObject");
            ReadObject(member->value[i], root, context, 0);
        }
    }
    context.RunDeferred();
    return made;
}

std::shared_ptr<Asset> ParseAsset(std::string_view json, const std::string& file, const AssetType& expected,
                                  Resources* resources) {
    const rapidjson::Document document = ParseJson(json, file);
    FieldReadContext context(resources, file, false);
    if (!document.IsObject() || !document.HasMember("type") || !document["type"].IsString()) {
        context.Fail("an asset file must be an object with a \"type\" string");
    }
    const std::string typeName = document["type"].GetString();
    if (typeName != expected.Name) context.Fail("holds an asset of type '" + typeName + "', not " + expected.Name);
    if (!expected.Create) context.Fail("asset type " + expected.Name + " cannot be made");
    Detail::RefuseRepeatedKeys(document, context, "key");
    std::shared_ptr<Asset> asset = expected.Create();
    for (auto member = document.MemberBegin(); member != document.MemberEnd(); ++member) {
        const std::string name = MemberName(member);
        if (name == "type") continue;
        if (name != "fields") context.Fail("unknown key '" + name + "' (expected type or fields)");
        FieldReadContext::Scope scope(context, "asset " + typeName);
        ReadFields(member->value, expected.Fields, expected.Self(asset.get()), typeName, context);
    }
    context.RunDeferred();
    return asset;
}

std::unique_ptr<Template> ReadSceneFile(Resources& resources, const std::string& path) {
    const std::string withExtension = path.ends_with(".json") ? path : path + ".json";
    std::optional<std::string> text = resources.ReadText(withExtension);
    if (!text) throw Exception("Scene '" + path + "' not found (no file " + resources.FilePath(withExtension) + ").");
    return ParseScene(*text, withExtension, &resources);
}

}  // namespace Engine
