#pragma once

#include <concepts>
#include <optional>
#include <string>

namespace Orvelt::MetaCore {

// A config record with a string id (empty when the text gave none). Records are plain
// classes with a default constructor and a JSON member table (engine/json/Json.h).
template <class T>
concept IStaticData = std::default_initializable<T> && requires(const T& record) {
    { record.Id } -> std::convertible_to<std::optional<std::string>>;
};

}  // namespace Orvelt::MetaCore
