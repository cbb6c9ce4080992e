#pragma once

// Config records as editor-set fields: a unit or level config inside an asset is written exactly
// as in the config files (the same member names), read through the records' own JSON tables.
// Include this where the DescribeFields of an asset holding such a record is defined.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

#include "engine/json/Json.h"
#include "engine/json/JsonException.h"
#include "engine/scene/FieldCodecs.h"
#include "game/configs/LevelConfig.h"
#include "game/configs/UnitConfig.h"

namespace Pellmar::Configs::Detail {

template <class T>
struct ConfigFieldCodec {
    static void Read(T& target, const rapidjson::Value& json, Engine::FieldReadContext& context) {
        if (!json.IsObject()) context.Fail("expected a config object, found " + Engine::Detail::JsonKind(json));
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        json.Accept(writer);
        try {
            T read;
            Engine::Json::Populate(std::string_view(text.GetString(), text.GetSize()), read);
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
