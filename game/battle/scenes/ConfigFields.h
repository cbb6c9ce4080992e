#pragma once

// Config records as editor-set fields: a unit or level config inside an asset is written exactly
// as in the config files (the same member names), read through the records' own JSON tables.
// Include this where the DescribeFields of an asset holding such a record is defined.

#include "engine/json/Json.h"
#include "engine/json/JsonException.h"
#include "engine/scene/FieldCodecs.h"
#include "game/configs/LevelConfig.h"
#include "game/configs/UnitConfig.h"

namespace Pellmar::Configs::Detail {

template <class T>
struct ConfigFieldCodec {
    static void Read(T& target, const Engine::Json::Value& json, Engine::FieldReadContext& context) {
        if (json.GetKind() != Engine::Json::Kind::Object) {
            context.Fail("expected a config object, found " + Engine::Detail::JsonKind(json));
        }
        try {
            T read;
            Engine::Json::ReadContext where;
            Engine::Json::ReadInto(json, read, where);
            target = std::move(read);
        } catch (const Engine::Json::JsonException& e) {
            context.Fail(e.what());
        }
    }
    static void Copy(const T& source, T& target, Engine::CopyContext&) { target = source; }
};

}  // namespace Pellmar::Configs::Detail

template <>
struct Engine::FieldCodec<Pellmar::Configs::UnitConfig>
    : Pellmar::Configs::Detail::ConfigFieldCodec<Pellmar::Configs::UnitConfig> {};
template <>
struct Engine::FieldCodec<Pellmar::Configs::LevelConfig>
    : Pellmar::Configs::Detail::ConfigFieldCodec<Pellmar::Configs::LevelConfig> {};
