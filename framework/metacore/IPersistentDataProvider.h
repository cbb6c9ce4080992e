#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "framework/metacore/TransferModel.h"

namespace Orvelt::MetaCore {

// Stores records under string keys.
class IPersistentDataProvider {
public:
    virtual ~IPersistentDataProvider() = default;

    // The record stored under `key`, or T's default record when none is stored (nothing is
    // written then). Throws SaveRefusedException (RecordRefusedException.h) when a stored
    // record cannot be read or is not a record of T's shape; it never falls back to the default
    // in that case, so a damaged save is not overwritten by a fresh one.
    template <class T>
        requires std::is_base_of_v<TransferModel, T> && std::is_default_constructible_v<T>
    std::unique_ptr<T> Get(const std::string& key) {
        auto model = std::make_unique<T>();
        if (!TryRead(key, *model)) return TransferModel::GetDefaultInstance<T>();
        return model;
    }

    // Writes the whole record under `key`, replacing what was stored. Throws Engine::Exception
    // naming the place and the reason when the write fails; the stored record is then the
    // previous one.
    virtual void Save(const TransferModel& model, const std::string& key) = 0;

    // Takes the record's text now and writes it under `key` off the calling thread, returning
    // before it is on the disk; a failed write is logged there (the stored record is then the
    // previous one). A newer record for the same key may take the place of one still waiting.
    // This default writes at once, as Save does.
    virtual void SaveInBackground(const TransferModel& model, const std::string& key) { Save(model, key); }

    // Blocks until every record handed to SaveInBackground is written or has failed.
    virtual void WaitForSaves() {}

    // Where the record under `key` is kept, as a refusal of it names it (a file's path). This
    // default gives the key in quotes.
    virtual std::string PlaceOf(const std::string& key) const { return "\"" + key + "\""; }

protected:
    // Fills `model` from the record under `key`; false when none is stored. Throws
    // SaveRefusedException naming PlaceOf(key) for a stored record it can't take.
    virtual bool TryRead(const std::string& key, TransferModel& model) = 0;
};

}  // namespace Orvelt::MetaCore
