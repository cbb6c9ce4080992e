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
    // written then). Throws when a stored record cannot be read; it never falls back to the
    // default in that case, so a damaged save is not overwritten by a fresh one.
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

protected:
    // Fills `model` from the record under `key`; false when none is stored.
    virtual bool TryRead(const std::string& key, TransferModel& model) = 0;
};

}  // namespace Orvelt::MetaCore
