#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "engine/json/Json.h"
#include "framework/metacore/IStaticDataLoader.h"
#include "framework/metacore/IStaticDataRepository.h"
#include "framework/metacore/StaticDataCollectionRepository.h"

namespace Orvelt::MetaCore {

// A repository of exactly one record, read from one JSON object.
template <class T>
class StaticDataRepository : public IStaticDataRepository {
public:
    Engine::Task<> Load(IStaticDataLoader& loader, std::string key) override {
        // clang-tidy 14 counts the move of `key` into the coroutine frame as a first move.
        co_await loader.Load(*this, std::move(key));  // NOLINT(bugprone-use-after-move)
    }

    std::string GetDefaultRawData() const override { return Engine::Json::Write(T{}, {.IncludeIgnored = true}); }

    std::type_index GetContainedType() const override { return typeid(T); }

    // The record of the last successful load; null before the first. A reload replaces it,
    // and holders of the earlier one keep theirs.
    std::shared_ptr<const T> Data() const { return _data; }

protected:
    StaticDataRepository() = default;

private:
    void ApplyRawData(const std::string& rawData) override {
        auto record = std::make_shared<T>();
        try {
            const Engine::Json::Value value = Engine::Json::Parse(rawData);
            Engine::Json::ReadContext context;
            // A top-level null would leave no record at all; refuse it here, not at first use.
            if (value.GetKind() != Engine::Json::Kind::Object) context.FailKind("an object", value);
            Engine::Json::ReadInto(value, *record, context);
        } catch (const Engine::Json::JsonException& error) {
            Detail::ThrowReadFailure(Id(), error);
        }
        _data = std::move(record);
    }

    std::shared_ptr<const T> _data;
};

}  // namespace Orvelt::MetaCore
