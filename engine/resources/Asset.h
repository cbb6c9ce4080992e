#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/FieldTable.h"
#include "engine/types/TypeName.h"

namespace Engine {

// The base of data assets: editor-authored records kept in files of their own (layout
// storages, bundles) and shared by every object that refers to them (fields of type
// std::shared_ptr<ItsType>). Resources loads each path once and keeps it for its life.
// A type names itself with SerializedName and lists its fields with DescribeFields, as components do.
class Asset {
public:
    virtual ~Asset() = default;
    // The resource path it was loaded from (empty for assets made in code).
    const std::string& Path() const { return _path; }

private:
    friend class Resources;
    std::string _path;
    const std::type_info* _type = &typeid(void);
};

struct AssetType {
    std::string Name;
    const std::type_info* CppType = &typeid(void);
    std::function<std::shared_ptr<Asset>()> Create;
    std::function<void*(Asset*)> Self;
    std::vector<FieldInfo> Fields;

    const FieldInfo* FindField(std::string_view name) const;
};

// The registry of asset types by name (the "type" of asset files); see ComponentTypes for why
// registration is explicit.
class AssetTypes {
public:
    static const AssetType* Find(std::string_view name);
    static void Add(const AssetType& type);
};

template <class T>
const AssetType& AssetTypeOf() {
    static_assert(std::is_base_of_v<Asset, T>, "asset types derive from Engine::Asset");
    static const AssetType& type = []() -> const AssetType& {
        static const AssetType made = [] {
            AssetType t;
            if constexpr (Detail::HasSerializedName<T>) {
                t.Name = std::string(T::SerializedName);
            } else {
                t.Name = TypeName(typeid(T));
            }
            t.CppType = &typeid(T);
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
                t.Create = [] { return std::shared_ptr<Asset>(std::make_shared<T>()); };
            }
            t.Self = [](Asset* a) -> void* { return static_cast<T*>(a); };
            t.Fields = Detail::BuildFields<T>();
            return t;
        }();
        AssetTypes::Add(made);
        return made;
    }();
    return type;
}

template <class T>
void RegisterAsset() {
    (void)AssetTypeOf<T>();
}

}  // namespace Engine
