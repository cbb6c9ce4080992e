/*
 * Specialises FieldCodec so that material and horizontal alignment fields can be read from JSON
 * and copied between objects. A material is accepted as a string only, while an alignment goes
 * through ReadNamedEnum and may also be a number.
 */
#pragma once

// Field kinds of the render components: materials by name, alignments by name.

#include "engine/render/Material.h"
#include "engine/render/NamedEnumCodec.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/FieldCodecs.h"

namespace Engine {

template <>
struct FieldCodec<Material> {
    static void Read(Material& target, const Json::Value& json, FieldReadContext& context) {
        if (json.GetKind() != Json::Kind::String)
            context.Fail("expected a material name, found " + Detail::JsonKind(json));
        const std::optional<Material> found = Material::Find(json.Text());
        if (!found) context.Fail("unknown material \"" + json.Text() + "\" (expected normal, highlight or additive)");
        // Relies on Fail having left the function when nothing matched: reading an empty optional
        // is undefined behaviour.
        target = *found;
    }
    static void Copy(const Material& source, Material& target, CopyContext&) { target = source; }
};

template <>
struct FieldCodec<HorizontalAlign> {
    static void Read(HorizontalAlign& target, const Json::Value& json, FieldReadContext& context) {
        static constexpr std::pair<std::string_view, HorizontalAlign> names[] = {
            {"Left", HorizontalAlign::Left}, {"Center", HorizontalAlign::Center}, {"Right", HorizontalAlign::Right}};
        // Names match exactly, so "left" fails. The number 1 gives Center, as the enumerators
        // count from zero.
        Detail::ReadNamedEnum(target, json, context, names);
    }
    static void Copy(const HorizontalAlign& source, HorizontalAlign& target, CopyContext&) { target = source; }
};

}  // namespace Engine
