#pragma once

// The JSON reader and writer for records. A record describes its members once:
//
//   struct Wave {
//       std::vector<EnemySlotPair> EnemySlotPairs;
//       static const Engine::Json::Record<Wave>& JsonRecord();
//   };
//   const Engine::Json::Record<Wave>& Wave::JsonRecord() {
//       static const auto record = Engine::Json::Record<Wave>().Member("enemies", &Wave::EnemySlotPairs);
//       return record;
//   }
//
// and the member's C++ type picks how it is read and written:
// - bool, integers (integral literals only), float/double (read as double, then narrowed);
// - std::string; Engine::Decimal (exact, keeping the digits after the point; written with at
//   least one digit after it); Json::Value (any JSON, kept as it is);
// - enumerations with EnumTraits: read by number or by member name (ignoring case), only
//   defined members; written as numbers, or as string ids with `AsStringId`;
// - std::optional<X>: null when empty;
// - std::vector<X>, OrderedMap<std::string, X>, records.
//
// Reading fills the object in place: members missing from the text keep their values,
// unknown members are ignored, the last of repeated members wins, a nested record or an
// optional that already holds a value is filled rather than replaced, lists already made are
// appended to and dictionaries get their entries set. Writing is compact, own members before
// inherited ones, each level in declaration order; ignored members are left out unless
// WriteOptions::IncludeIgnored.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Decimal.h"
#include "engine/core/Strings.h"
#include "engine/json/EnumTraits.h"
#include "engine/json/JsonException.h"
#include "engine/json/OrderedMap.h"
#include "engine/json/ReadContext.h"
#include "engine/json/Value.h"
#include "engine/json/Writer.h"

namespace Engine::Json {

struct WriteOptions {
    // Writes members marked ignored too (authoring templates).
    bool IncludeIgnored = false;
};

struct MemberOptions {
    // Not read, and written only with WriteOptions::IncludeIgnored.
    bool Ignored = false;
};
inline constexpr MemberOptions Ignored{true};

// The kind of an enumeration member written and read through EnumTraits' string ids.
struct StringIdKind {};
inline constexpr StringIdKind AsStringId{};

template <class T>
class Record;

// A class that describes its JSON members with `static const Record<T>& JsonRecord()`.
template <class T>
concept JsonRecord = requires {
    { T::JsonRecord() } -> std::same_as<const Record<T>&>;
};

template <class T>
void ReadInto(const Value& value, T& target, ReadContext& context);
template <class T>
void WriteValue(Writer& writer, const T& value, const WriteOptions& options);

namespace Detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class V, class H>
struct IsStringMap<OrderedMap<std::string, V, H>> : std::true_type {};
template <class>
inline constexpr bool AlwaysFalse = false;

bool IsIntegralLiteral(std::string_view text);
std::string FormatFloat(float value);
std::string FormatDouble(double value);
double ReadDouble(const Value& value, ReadContext& context);

template <class T>
T ReadInteger(const Value& value, ReadContext& context) {
    if (value.GetKind() != Kind::Number || !IsIntegralLiteral(value.Text())) context.FailKind("an integer", value);
    const std::string& text = value.Text();
    T result{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error != std::errc() || end != text.data() + text.size()) {
        context.Fail("the integer " + Excerpt(text) + " is out of range");
    }
    return result;
}

template <class E>
void ReadStringId(const Value& value, E& target, ReadContext& context) {
    if constexpr (IsOptional<E>::value) {
        if (value.IsNull()) {
            target.reset();
            return;
        }
        typename E::value_type item{};
        ReadStringId(value, item, context);
        target = item;
    } else {
        static_assert(StringIdEnum<E>, "AsStringId needs EnumTraits with ToStringId and FromStringId");
        if (value.GetKind() != Kind::String) context.FailKind("a string id", value);
        target = EnumTraits<E>::FromStringId(value.Text());
    }
}

template <class E>
void WriteStringId(Writer& writer, const E& value) {
    if constexpr (IsOptional<E>::value) {
        if (!value) writer.Null();
        else WriteStringId(writer, *value);
    } else {
        static_assert(StringIdEnum<E>, "AsStringId needs EnumTraits with ToStringId and FromStringId");
        writer.String(EnumTraits<E>::ToStringId(value));
    }
}

}  // namespace Detail

// The member table of one record type (see the top of this file).
template <class T>
class Record {
public:
    struct Entry {
        std::string Name;
        bool Ignored = false;
        // 0 for the record's own members, 1 for its base's, and so on.
        int Depth = 0;
        // Null for a computed member, which is only written.
        std::function<void(const Value&, T&, ReadContext&)> Read;
        std::function<void(Writer&, const T&, const WriteOptions&)> Write;
    };

    // A data member of T (or of a base of T) under the JSON name `name`.
    template <class M, class C>
    Record& Member(std::string name, M C::*member, MemberOptions options = {}) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the record or a base");
        Entry entry;
        entry.Name = std::move(name);
        entry.Ignored = options.Ignored;
        entry.Read = [member](const Value& value, T& target, ReadContext& context) {
            ReadInto(value, target.*member, context);
        };
        entry.Write = [member](Writer& writer, const T& source, const WriteOptions& writeOptions) {
            WriteValue(writer, source.*member, writeOptions);
        };
        _entries.push_back(std::move(entry));
        return *this;
    }

    // An enumeration member (or optional one) stored as its string id.
    template <class M, class C>
    Record& Member(std::string name, M C::*member, StringIdKind, MemberOptions options = {}) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the record or a base");
        Entry entry;
        entry.Name = std::move(name);
        entry.Ignored = options.Ignored;
        entry.Read = [member](const Value& value, T& target, ReadContext& context) {
            Detail::ReadStringId(value, target.*member, context);
        };
        entry.Write = [member](Writer& writer, const T& source, const WriteOptions&) {
            Detail::WriteStringId(writer, source.*member);
        };
        _entries.push_back(std::move(entry));
        return *this;
    }

    // A value computed from the record on writing (never read), e.g. an ignored property.
    template <class Getter>
    Record& Computed(std::string name, Getter getter, MemberOptions options = {}) {
        Entry entry;
        entry.Name = std::move(name);
        entry.Ignored = options.Ignored;
        entry.Write = [getter](Writer& writer, const T& source, const WriteOptions& writeOptions) {
            WriteValue(writer, std::invoke(getter, source), writeOptions);
        };
        _entries.push_back(std::move(entry));
        return *this;
    }

    // Takes in the members of the base record B; they are written after T's own members.
    template <class B>
    Record& Inherits(const Record<B>& base) {
        static_assert(std::is_base_of_v<B, T>, "Inherits needs a base class of the record");
        for (const auto& inherited : base.Entries()) {
            Entry entry;
            entry.Name = inherited.Name;
            entry.Ignored = inherited.Ignored;
            entry.Depth = inherited.Depth + 1;
            if (inherited.Read) {
                entry.Read = [read = inherited.Read](const Value& value, T& target, ReadContext& context) {
                    read(value, static_cast<B&>(target), context);
                };
            }
            entry.Write = [write = inherited.Write](Writer& writer, const T& source, const WriteOptions& options) {
                write(writer, static_cast<const B&>(source), options);
            };
            _entries.push_back(std::move(entry));
        }
        return *this;
    }

    const std::vector<Entry>& Entries() const { return _entries; }

    // The member a JSON member called `name` fills: exact match first, then ignoring case.
    // Null when there is none, or when the match is ignored or computed (never read).
    const Entry* FindReadable(std::string_view name) const {
        const Entry* match = nullptr;
        for (const Entry& entry : _entries) {
            if (entry.Name == name) {
                match = &entry;
                break;
            }
        }
        if (match == nullptr) {
            for (const Entry& entry : _entries) {
                if (EqualsIgnoringCase(entry.Name, name)) {
                    match = &entry;
                    break;
                }
            }
        }
        return match != nullptr && match->Read && !match->Ignored ? match : nullptr;
    }

    void Read(const Value& value, T& target, ReadContext& context) const {
        if (value.GetKind() != Kind::Object) context.FailKind("an object", value);
        for (const auto& [name, memberValue] : value.Members()) {
            const Entry* entry = FindReadable(name);
            if (entry == nullptr) continue;
            context.PushMember(name);
            entry->Read(memberValue, target, context);
            context.Pop();
        }
    }

    void Write(Writer& writer, const T& source, const WriteOptions& options) const {
        writer.StartObject();
        int deepest = 0;
        for (const Entry& entry : _entries) deepest = std::max(deepest, entry.Depth);
        for (int depth = 0; depth <= deepest; ++depth) {
            for (const Entry& entry : _entries) {
                if (entry.Depth != depth || (entry.Ignored && !options.IncludeIgnored)) continue;
                writer.Key(entry.Name);
                entry.Write(writer, source, options);
            }
        }
        writer.EndObject();
    }

private:
    std::vector<Entry> _entries;
};

template <class T>
void ReadInto(const Value& value, T& target, ReadContext& context) {
    if constexpr (std::is_same_v<T, bool>) {
        if (value.GetKind() != Kind::Bool) context.FailKind("a boolean", value);
        target = value.AsBool();
    } else if constexpr (std::is_integral_v<T>) {
        target = Detail::ReadInteger<T>(value, context);
    } else if constexpr (std::is_floating_point_v<T>) {
        const double number = Detail::ReadDouble(value, context);
        if (!std::isfinite(static_cast<T>(number)))
            context.Fail("the number " + Excerpt(value.Text()) + " is out of range");
        target = static_cast<T>(number);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (value.GetKind() != Kind::String) context.FailKind("a string", value);
        target = value.Text();
    } else if constexpr (std::is_same_v<T, Decimal>) {
        if (value.GetKind() != Kind::Number) context.FailKind("a number", value);
        try {
            target = Decimal::Parse(value.Text());
        } catch (const Exception& error) {
            context.Fail(error.what());
        }
    } else if constexpr (std::is_same_v<T, Value>) {
        target = value;
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(DescribedEnum<T>, "an enumeration member needs EnumTraits");
        std::optional<T> member;
        if (value.GetKind() == Kind::Number && Detail::IsIntegralLiteral(value.Text())) {
            member = FindEnumValue<T>(Detail::ReadInteger<long long>(value, context));
        } else if (value.GetKind() == Kind::String) {
            long long number = 0;
            const std::string& text = value.Text();
            if (!Detail::IsIntegralLiteral(text)) member = FindEnumMember<T>(text);
            else if (std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc())
                member = FindEnumValue<T>(number);
        } else {
            context.FailKind("a member of " + std::string(EnumTraits<T>::FullName), value);
        }
        if (!member) {
            context.Fail("'" + Excerpt(value.Text()) + "' is not a member of " + std::string(EnumTraits<T>::FullName));
        }
        target = *member;
    } else if constexpr (Detail::IsOptional<T>::value) {
        if (value.IsNull()) {
            target.reset();
            return;
        }
        if (!target) target.emplace();
        ReadInto(value, *target, context);
    } else if constexpr (Detail::IsVector<T>::value) {
        if (value.IsNull()) {
            target.clear();
            return;
        }
        if (value.GetKind() != Kind::Array) context.FailKind("an array", value);
        std::size_t index = 0;
        for (const Value& itemValue : value.Items()) {
            typename T::value_type item{};
            context.PushIndex(index++);
            ReadInto(itemValue, item, context);
            context.Pop();
            target.push_back(std::move(item));
        }
    } else if constexpr (Detail::IsStringMap<T>::value) {
        if (value.IsNull()) {
            target.Clear();
            return;
        }
        if (value.GetKind() != Kind::Object) context.FailKind("an object", value);
        for (const auto& [key, itemValue] : value.Members()) {
            std::remove_cvref_t<decltype(std::declval<T&>().begin()->second)> item{};
            context.PushMember(key);
            ReadInto(itemValue, item, context);
            context.Pop();
            target.Set(key, std::move(item));
        }
    } else if constexpr (JsonRecord<T>) {
        T::JsonRecord().Read(value, target, context);
    } else {
        static_assert(Detail::AlwaysFalse<T>, "this type has no JSON form");
    }
}

template <class T>
void WriteValue(Writer& writer, const T& value, const WriteOptions& options) {
    if constexpr (std::is_same_v<T, bool>) {
        writer.Bool(value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        writer.Int(value);
    } else if constexpr (std::is_integral_v<T>) {
        writer.UInt(value);
    } else if constexpr (std::is_same_v<T, float>) {
        writer.RawNumber(Detail::FormatFloat(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        writer.RawNumber(Detail::FormatDouble(static_cast<double>(value)));
    } else if constexpr (std::is_same_v<T, std::string>) {
        writer.String(value);
    } else if constexpr (std::is_same_v<T, Decimal>) {
        writer.RawNumber(value.ToJsonString());
    } else if constexpr (std::is_same_v<T, Value>) {
        switch (value.GetKind()) {
            case Kind::Null: writer.Null(); break;
            case Kind::Bool: writer.Bool(value.AsBool()); break;
            case Kind::Number: writer.RawNumber(value.Text()); break;
            case Kind::String: writer.String(value.Text()); break;
            case Kind::Array:
                writer.StartArray();
                for (const Value& item : value.Items()) WriteValue(writer, item, options);
                writer.EndArray();
                break;
            case Kind::Object:
                writer.StartObject();
                for (const auto& [key, item] : value.Members()) {
                    writer.Key(key);
                    WriteValue(writer, item, options);
                }
                writer.EndObject();
                break;
        }
    } else if constexpr (std::is_enum_v<T>) {
        writer.Int(static_cast<long long>(value));
    } else if constexpr (Detail::IsOptional<T>::value) {
        if (!value) writer.Null();
        else WriteValue(writer, *value, options);
    } else if constexpr (Detail::IsVector<T>::value) {
        writer.StartArray();
        for (const auto& item : value) WriteValue(writer, item, options);
        writer.EndArray();
    } else if constexpr (Detail::IsStringMap<T>::value) {
        writer.StartObject();
        for (const auto& [key, item] : value) {
            writer.Key(key);
            WriteValue(writer, item, options);
        }
        writer.EndObject();
    } else if constexpr (JsonRecord<T>) {
        T::JsonRecord().Write(writer, value, options);
    } else {
        static_assert(Detail::AlwaysFalse<T>, "this type has no JSON form");
    }
}

// Fills `target` from the JSON text. Throws JsonException for text that is not JSON or does
// not fit; `target` may then be partly filled, so callers that must stay whole read into a
// fresh object.
template <class T>
void Populate(std::string_view text, T& target) {
    const Value value = Parse(text);
    ReadContext context;
    ReadInto(value, target, context);
}

// A new T (made by its default constructor) filled from the JSON text; failures as Populate.
template <class T>
T Read(std::string_view text) {
    T result{};
    Populate(text, result);
    return result;
}

// The compact JSON text of `value`. Throws JsonException for a float that is NaN or infinite.
template <class T>
std::string Write(const T& value, const WriteOptions& options = {}) {
    Writer writer;
    WriteValue(writer, value, options);
    return writer.Text();
}

}  // namespace Engine::Json
