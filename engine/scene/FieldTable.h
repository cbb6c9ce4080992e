#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine::Json {
class Value;
}

namespace Engine {

class FieldReadContext;
class CopyContext;

// How one kind of field value is read from a template file and copied by Instantiate.
// Specialisations live in engine/scene/FieldCodecs.h; a module may add its own field kind by
// specialising FieldCodec<ItsType> with
//   static void Read(M& target, const Json::Value& json, FieldReadContext& context);
//   static void Copy(const M& source, M& target, CopyContext& context);
template <class M, class Enable = void>
struct FieldCodec;

// One editor-set field of a component, asset or record, erased over the owner's type: the
// void pointers point at an object of the type whose table holds the field.
struct FieldInfo {
    std::string Name;
    std::function<void(void* owner, const Json::Value& json, FieldReadContext& context)> Read;
    std::function<void(const void* source, void* target, CopyContext& context)> Copy;
};

// The builder a type's DescribeFields receives: it lists the type's editor-set fields once,
// in the order the editor shows them. Passed by value (it is a small view), so a derived type
// hands it on to its base's DescribeFields, which lists the inherited fields:
//   static void DescribeFields(Engine::FieldTable<Hero> fields) {
//       Unit::DescribeFields(fields);             // inherited fields first
//       fields.Add("Speed", &Hero::Speed);
//   }
// Field names must be unique within a type (Add throws Engine::Exception on a repeat).
template <class T>
class FieldTable {
public:
    using Caster = std::function<T*(void*)>;
    using ConstCaster = std::function<const T*(const void*)>;

    FieldTable(std::vector<FieldInfo>& fields, Caster cast, ConstCaster constCast)
        : _fields(&fields), _cast(std::move(cast)), _constCast(std::move(constCast)) {}

    // Lists `member` (a data member of T or of a base of T) under `name`.
    template <class M, class C>
        requires std::is_base_of_v<C, T>
    FieldTable& Add(std::string name, M C::*member) {
        ThrowIfRepeated(name);
        M T::*own = member;
        FieldInfo info;
        info.Name = std::move(name);
        info.Read = [cast = _cast, own](void* owner, const Json::Value& json, FieldReadContext& context) {
            FieldCodec<M>::Read(cast(owner)->*own, json, context);
        };
        info.Copy = [constCast = _constCast, cast = _cast, own](const void* source, void* target,
                                                                CopyContext& context) {
            FieldCodec<M>::Copy(constCast(source)->*own, cast(target)->*own, context);
        };
        _fields->push_back(std::move(info));
        return *this;
    }

    // The same table seen as a table of a base type B, so B's DescribeFields can fill it.
    template <class B>
        requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>)
    operator FieldTable<B>() const {
        return FieldTable<B>(
            *_fields, [cast = _cast](void* owner) -> B* { return cast(owner); },
            [constCast = _constCast](const void* owner) -> const B* { return constCast(owner); });
    }

private:
    void ThrowIfRepeated(const std::string& name) const;

    std::vector<FieldInfo>* _fields;
    Caster _cast;
    ConstCaster _constCast;
};

namespace Detail {
[[noreturn]] void ThrowRepeatedField(const std::string& name);

template <class T>
concept HasDescribeFields = requires(FieldTable<T> table) { T::DescribeFields(table); };

// Builds T's table: T::DescribeFields when T (or a base) has one, else no fields.
template <class T>
std::vector<FieldInfo> BuildFields() {
    std::vector<FieldInfo> fields;
    if constexpr (HasDescribeFields<T>) {
        FieldTable<T> table(
            fields, [](void* owner) { return static_cast<T*>(owner); },
            [](const void* owner) { return static_cast<const T*>(owner); });
        T::DescribeFields(table);
    }
    return fields;
}

template <class T>
concept HasSerializedName = requires {
    { T::SerializedName } -> std::convertible_to<std::string_view>;
};
}  // namespace Detail

template <class T>
void FieldTable<T>::ThrowIfRepeated(const std::string& name) const {
    for (const auto& field : *_fields) {
        if (field.Name == name) Detail::ThrowRepeatedField(name);
    }
}

}  // namespace Engine
