#pragma once

// The field kinds of editor-set fields: how each C++ member type is read from a template,
// scene or asset file and copied by Instantiate. Include this where a type's DescribeFields
// is defined.
//
//   C++ type                     JSON                                  copy
//   bool                         true / false                          value
//   integers                     integer literal in the type's range    value
//   float, double                number                                 value
//   enum class                   integer (the underlying value)         value
//   std::string                  string                                 value
//   InternedString               string                                 value
//   Vector2, Vector3             [x, y] / [x, y] or [x, y, z] (z = 0)   value
//   Color                        [r, g, b] or [r, g, b, a] (0..1), or "#RRGGBB" / "#RRGGBBAA"
//   std::vector<X>               array of X                             element by element
//   a record (a plain struct with DescribeFields)  object of its fields  field by field
//   ObjectRef<GameObject / C>    null, {"ref": "<object id in this file>"} or
//                                {"template": "<template path>"}; a component reference
//                                names the object and takes its first C
//                                                                       into the copied tree:
//                                                                       to the copy; else kept
//   std::shared_ptr<A> (A: Asset) null or {"asset": "<asset path>"}   shared
//
// Unknown or repeated fields, wrong kinds, out-of-range numbers and dangling references fail
// with the file, the place and the field. Missing fields keep the value the type's constructor gave them.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/InternedString.h"
#include "engine/json/Value.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Color.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"
#include "engine/scene/CopyContext.h"
#include "engine/scene/FieldReadContext.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRef.h"
#include "engine/types/TypeName.h"

namespace Engine {

namespace Detail {
// "null", "a boolean", "a number", "a string", "an array" or "an object", for messages.
std::string JsonKind(const Json::Value& json);
// Fails "the <what> '<name>' is given twice" on a repeated key of a JSON object: reading a
// member twice would rebuild what the first read's deferred references point into.
void RefuseRepeatedKeys(const Json::Value& object, FieldReadContext& context, const char* what);
bool ReadColorText(const std::string& text, Color& color);
// The value of an integer literal as a signed or unsigned 64-bit number; false for a number
// with a fraction or an exponent, or one beyond both ranges (such as a double would hold).
bool ReadIntegerText(const std::string& text, std::int64_t& signedValue, std::uint64_t& unsignedValue, bool& isSigned);
// The number as a double; fails "the number <text> is out of range" beyond a double's range.
double ReadDouble(const Json::Value& json, FieldReadContext& context);
// The member named `name` of an object with that one member, when it holds a string; else null.
const std::string* OnlyStringMember(const Json::Value& json, std::string_view name);

template <class T>
concept IsRecordType =
    std::is_class_v<T> && HasDescribeFields<T> && !std::is_base_of_v<Object, T> && !std::is_base_of_v<Asset, T>;

template <class T>
const std::vector<FieldInfo>& RecordFields() {
    static const std::vector<FieldInfo> fields = BuildFields<T>();
    return fields;
}

template <class T>
std::string NameForMessages() {
    if constexpr (HasSerializedName<T>) {
        return std::string(T::SerializedName);
    } else {
        return TypeName(typeid(T));
    }
}

// The object or component of type U that a reference to `object` means.
template <class U>
U& Resolve(GameObject& object, FieldReadContext& context) {
    if constexpr (std::is_same_v<U, GameObject>) {
        return object;
    } else {
        U* found = object.GetComponent<U>();
        if (found == nullptr) {
            context.Fail("the object '" + object.Name() + "' has no component " + NameForMessages<U>());
        }
        return *found;
    }
}

// Reads an array of minCount to maxCount numbers into `out`.
void ReadNumberArray(const Json::Value& json, FieldReadContext& context, float* out, std::size_t minCount,
                     std::size_t maxCount, const char* expected);
}  // namespace Detail

template <>
struct FieldCodec<bool> {
    static void Read(bool& target, const Json::Value& json, FieldReadContext& context) {
        if (json.GetKind() != Json::Kind::Bool) context.Fail("expected true or false, found " + Detail::JsonKind(json));
        target = json.AsBool();
    }
    static void Copy(const bool& source, bool& target, CopyContext&) { target = source; }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
    static void Read(M& target, const Json::Value& json, FieldReadContext& context) {
        std::int64_t signedValue = 0;
        std::uint64_t unsignedValue = 0;
        bool isSigned = false;
        if (json.GetKind() != Json::Kind::Number ||
            !Detail::ReadIntegerText(json.Text(), signedValue, unsignedValue, isSigned)) {
            context.Fail("expected an integer, found " + Detail::JsonKind(json));
        }
        if (isSigned) {
            const std::int64_t value = signedValue;
            if constexpr (std::is_signed_v<M>) {
                if (value < std::numeric_limits<M>::min() || value > std::numeric_limits<M>::max())
                    OutOfRange(json, context);
            } else {
                if (value < 0 || static_cast<std::uint64_t>(value) > std::numeric_limits<M>::max())
                    OutOfRange(json, context);
            }
            target = static_cast<M>(value);
        } else {
            if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<M>::max())) OutOfRange(json, context);
            target = static_cast<M>(unsignedValue);
        }
    }
    static void Copy(const M& source, M& target, CopyContext&) { target = source; }

private:
    [[noreturn]] static void OutOfRange(const Json::Value&, FieldReadContext& context) {
        context.Fail("the integer is out of range for " + TypeName(typeid(M)));
    }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_floating_point_v<M>>> {
    static void Read(M& target, const Json::Value& json, FieldReadContext& context) {
        if (json.GetKind() != Json::Kind::Number) context.Fail("expected a number, found " + Detail::JsonKind(json));
        target = static_cast<M>(Detail::ReadDouble(json, context));
    }
    static void Copy(const M& source, M& target, CopyContext&) { target = source; }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_enum_v<M>>> {
    static void Read(M& target, const Json::Value& json, FieldReadContext& context) {
        std::underlying_type_t<M> raw{};
        FieldCodec<std::underlying_type_t<M>>::Read(raw, json, context);
        target = static_cast<M>(raw);
    }
    static void Copy(const M& source, M& target, CopyContext&) { target = source; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(std::string& target, const Json::Value& json, FieldReadContext& context) {
        if (json.GetKind() != Json::Kind::String) context.Fail("expected a string, found " + Detail::JsonKind(json));
        target = json.Text();
    }
    static void Copy(const std::string& source, std::string& target, CopyContext&) { target = source; }
};

template <>
struct FieldCodec<InternedString> {
    static void Read(InternedString& target, const Json::Value& json, FieldReadContext& context) {
        std::string text;
        FieldCodec<std::string>::Read(text, json, context);
        target = InternedString(text);
    }
    static void Copy(const InternedString& source, InternedString& target, CopyContext&) { target = source; }
};

template <>
struct FieldCodec<Vector2> {
    static void Read(Vector2& target, const Json::Value& json, FieldReadContext& context) {
        float values[2] = {0.0f, 0.0f};
        Detail::ReadNumberArray(json, context, values, 2, 2, "[x, y]");
        target = {values[0], values[1]};
    }
    static void Copy(const Vector2& source, Vector2& target, CopyContext&) { target = source; }
};

template <>
struct FieldCodec<Vector3> {
    static void Read(Vector3& target, const Json::Value& json, FieldReadContext& context) {
        float values[3] = {0.0f, 0.0f, 0.0f};
        Detail::ReadNumberArray(json, context, values, 2, 3, "[x, y] or [x, y, z]");
        target = {values[0], values[1], values[2]};
    }
    static void Copy(const Vector3& source, Vector3& target, CopyContext&) { target = source; }
};

template <>
struct FieldCodec<Color> {
    static void Read(Color& target, const Json::Value& json, FieldReadContext& context) {
        if (json.GetKind() == Json::Kind::String) {
            if (!Detail::ReadColorText(json.Text(), target)) {
                context.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + json.Text() + "\"");
            }
            return;
        }
        float values[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        Detail::ReadNumberArray(json, context, values, 3, 4, "[r, g, b] or [r, g, b, a] or \"#RRGGBB\"");
        target = {values[0], values[1], values[2], values[3]};
    }
    static void Copy(const Color& source, Color& target, CopyContext&) { target = source; }
};

template <class E, class A>
struct FieldCodec<std::vector<E, A>> {
    static void Read(std::vector<E, A>& target, const Json::Value& json, FieldReadContext& context) {
        if (json.GetKind() != Json::Kind::Array) context.Fail("expected an array, found " + Detail::JsonKind(json));
        // Sized first: deferred references point into the elements, which must not move.
        const auto& items = json.Items();
        target.clear();
        target.resize(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            FieldReadContext::Scope scope(context, "[" + std::to_string(i) + "]");
            FieldCodec<E>::Read(target[i], items[i], context);
        }
    }
    static void Copy(const std::vector<E, A>& source, std::vector<E, A>& target, CopyContext& context) {
        target.clear();
        target.resize(source.size());
        for (std::size_t i = 0; i < source.size(); ++i) FieldCodec<E>::Copy(source[i], target[i], context);
    }
};

template <class R>
struct FieldCodec<R, std::enable_if_t<Detail::IsRecordType<R>>> {
    static void Read(R& target, const Json::Value& json, FieldReadContext& context) {
        if (json.GetKind() != Json::Kind::Object)
            context.Fail("expected an object of fields, found " + Detail::JsonKind(json));
        Detail::RefuseRepeatedKeys(json, context, "field");
        const auto& fields = Detail::RecordFields<R>();
        for (const auto& [name, value] : json.Members()) {
            const FieldInfo* field = nullptr;
            for (const auto& f : fields) {
                if (f.Name == name) field = &f;
            }
            if (field == nullptr) context.Fail(Detail::NameForMessages<R>() + " has no field '" + name + "'");
            FieldReadContext::Scope scope(context, "field '" + name + "'");
            field->Read(&target, value, context);
        }
    }
    static void Copy(const R& source, R& target, CopyContext& context) {
        for (const auto& field : Detail::RecordFields<R>()) field.Copy(&source, &target, context);
    }
};

template <class U>
struct FieldCodec<ObjectRef<U>> {
    static void Read(ObjectRef<U>& target, const Json::Value& json, FieldReadContext& context) {
        target.Reset();
        if (json.IsNull()) return;
        if (const std::string* ref = Detail::OnlyStringMember(json, "ref")) {
            if (!context.AllowsObjectReferences()) context.Fail("references to objects are not allowed in this file");
            const std::string id = *ref;
            ObjectRef<U>* slot = &target;
            context.Defer([slot, id](FieldReadContext& c) {
                GameObject* object = c.FindId(id);
                if (object == nullptr) c.Fail("no object has the id '" + id + "' in this file");
                *slot = ObjectRef<U>(Detail::Resolve<U>(*object, c));
            });
            return;
        }
        if (const std::string* path = Detail::OnlyStringMember(json, "template")) {
            Resources* resources = context.GetResources();
            if (resources == nullptr) context.Fail("references to templates cannot be read here");
            GameObject& root = resources->LoadTemplate(*path);
            target = ObjectRef<U>(Detail::Resolve<U>(root, context));
            return;
        }
        context.Fail("expected null, {\"ref\": \"<id>\"} or {\"template\": \"<path>\"}, found " +
                     Detail::JsonKind(json));
    }
    static void Copy(const ObjectRef<U>& source, ObjectRef<U>& target, CopyContext& context) {
        if (U* original = source.TryGet()) {
            if (Object* copy = context.CopyOf(original)) {
                target = ObjectRef<U>(dynamic_cast<U*>(copy));
                return;
            }
        }
        target = source;
    }
};

template <class A>
struct FieldCodec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static void Read(std::shared_ptr<A>& target, const Json::Value& json, FieldReadContext& context) {
        target.reset();
        if (json.IsNull()) return;
        const std::string* path = Detail::OnlyStringMember(json, "asset");
        if (path == nullptr) context.Fail("expected null or {\"asset\": \"<path>\"}, found " + Detail::JsonKind(json));
        Resources* resources = context.GetResources();
        if (resources == nullptr) context.Fail("references to assets cannot be read here");
        target = resources->LoadAsset<A>(*path);
    }
    static void Copy(const std::shared_ptr<A>& source, std::shared_ptr<A>& target, CopyContext&) { target = source; }
};

}  // namespace Engine
