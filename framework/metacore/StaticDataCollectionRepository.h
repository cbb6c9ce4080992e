#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Strings.h"
#include "engine/json/Json.h"
#include "framework/metacore/IStaticData.h"
#include "framework/metacore/IStaticDataLoader.h"
#include "framework/metacore/IStaticDataRepository.h"

namespace Orvelt::MetaCore {

namespace Detail {
// Rethrows a JSON failure of repository `id` with the repository named in the message.
[[noreturn]] void ThrowReadFailure(const std::string& id, const Engine::Json::JsonException& error);
}  // namespace Detail

// A table of records keyed by their ids (exact, case-sensitive), read from a JSON array.
// Records are shared and immutable: a reader keeps the records it took even after a reload
// replaces the table.
template <IStaticData T>
class StaticDataCollectionRepository : public IStaticDataRepository {
public:
    Engine::Task<> Load(IStaticDataLoader& loader, std::string key) override {
        // clang-tidy 14 counts the move of `key` into the coroutine frame as a first move.
        co_await loader.Load(*this, std::move(key));  // NOLINT(bugprone-use-after-move)
    }

    std::string GetDefaultRawData() const override {
        return Engine::Json::Write(std::vector<T>{T{}}, {.IncludeIgnored = true});
    }

    std::type_index GetContainedType() const override { return typeid(std::vector<T>); }

    // The records in file order. Throws "Data not loaded." before the first load.
    std::vector<std::shared_ptr<const T>> All() const {
        const Table& table = Loaded();
        std::vector<std::shared_ptr<const T>> records;
        records.reserve(table.size());
        for (const auto& entry : table) records.push_back(entry.second);
        return records;
    }

    // The record with id `id`. Throws "Data not loaded." before the first load, and
    // "Can't find instance with id: <id>" for an id the table lacks.
    std::shared_ptr<const T> Get(const std::string& id) const {
        if (std::shared_ptr<const T> record = Find(id)) return record;
        throw Engine::Exception("Can't find instance with id: " + Engine::Excerpt(id));
    }

    // The record with id `id`, or null when the table lacks it. Throws "Data not loaded."
    // before the first load.
    std::shared_ptr<const T> Find(const std::string& id) const {
        const Table& table = Loaded();
        const auto* record = table.Find(id);
        return record != nullptr ? *record : nullptr;
    }

    // The records for which `predicate(const T&)` holds, in file order. Throws "Data not
    // loaded." before the first load.
    template <class Predicate>
    std::vector<std::shared_ptr<const T>> GetAllWhere(Predicate predicate) const {
        const Table& table = Loaded();
        std::vector<std::shared_ptr<const T>> records;
        for (const auto& entry : table) {
            if (predicate(*entry.second)) records.push_back(entry.second);
        }
        return records;
    }

protected:
    StaticDataCollectionRepository() = default;

private:
    using Table = Engine::OrderedMap<std::string, std::shared_ptr<const T>>;

    const Table& Loaded() const {
        if (!_data) throw Engine::Exception("Data not loaded.");
        return *_data;
    }

    void ApplyRawData(const std::string& rawData) override {
        // Build the whole new table first so any failure leaves the one in force.
        std::vector<T> records;
        try {
            const Engine::Json::Value value = Engine::Json::Parse(rawData);
            Engine::Json::ReadContext context;
            if (value.GetKind() != Engine::Json::Kind::Array) context.FailKind("an array of records", value);
            Engine::Json::ReadInto(value, records, context);
        } catch (const Engine::Json::JsonException& error) {
            Detail::ThrowReadFailure(Id(), error);
        }
        auto table = std::make_shared<Table>();
        for (std::size_t index = 0; index < records.size(); ++index) {
            T& record = records[index];
            if (!record.Id) {
                throw Engine::Exception("Record " + std::to_string(index) +
                                        " has no id in repository with id: " + Id());
            }
            const std::string id = *record.Id;
            if (table->Contains(id)) {
                throw Engine::Exception("An item with the same key has already been added. Key: " +
                                        Engine::Excerpt(id) + " (repository with id: " + Id() + ")");
            }
            table->Add(id, std::make_shared<const T>(std::move(record)));
        }
        _data = std::move(table);
    }

    std::shared_ptr<const Table> _data;
};

}  // namespace Orvelt::MetaCore
