#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "engine/json/Json.h"

namespace Orvelt::MetaCore {

// The saved record of an entity. Each concrete record describes its JSON members through
// JsonTransferModel below; the inherited "id" is written after the record's own members.
class TransferModel {
public:
    virtual ~TransferModel() = default;

    std::string Id = "default-id";

    // The record a new entity of kind T starts from.
    template <class T>
        requires std::is_base_of_v<TransferModel, T> && std::is_default_constructible_v<T>
    static std::unique_ptr<T> GetDefaultInstance() {
        const T prototype;
        std::unique_ptr<TransferModel> made = static_cast<const TransferModel&>(prototype).CreateDefaultInstance();
        if (dynamic_cast<T*>(made.get()) == nullptr) throw Engine::Exception("The default record has the wrong type.");
        return std::unique_ptr<T>(dynamic_cast<T*>(made.release()));
    }

    // Compact JSON of the whole record.
    virtual std::string ToJson() const = 0;
    // The same text, written into `writer` (which a caller may keep from save to save).
    virtual void WriteJson(Engine::Json::Writer& writer) const = 0;
    // Fills the record from JSON text. Throws Engine::Json::JsonException for text that is not
    // JSON or does not fit; the record may then be partly filled.
    virtual void PopulateFromJson(std::string_view text) = 0;

    // The members of TransferModel itself, for the records' tables.
    static const Engine::Json::Record<TransferModel>& JsonRecord();

protected:
    TransferModel() = default;
    TransferModel(const TransferModel&) = default;
    TransferModel& operator=(const TransferModel&) = default;

    virtual std::unique_ptr<TransferModel> CreateDefaultInstance() const = 0;
};

// Gives a record its JSON form from its member table: `TSelf::JsonRecord()`.
template <class TSelf>
class JsonTransferModel : public TransferModel {
public:
    std::string ToJson() const override { return Engine::Json::Write(static_cast<const TSelf&>(*this)); }
    void WriteJson(Engine::Json::Writer& writer) const override {
        Engine::Json::WriteValue(writer, static_cast<const TSelf&>(*this), {});
    }
    void PopulateFromJson(std::string_view text) override { Engine::Json::Populate(text, static_cast<TSelf&>(*this)); }
};

}  // namespace Orvelt::MetaCore
