/*
 * Puts the repository's id before a JSON error's text and throws the result as a new
 * JsonException.
 */
#include "framework/metacore/StaticDataCollectionRepository.h"

namespace Orvelt::MetaCore::Detail {

void ThrowReadFailure(const std::string& id, const Engine::Json::JsonException& error) {
    throw Engine::Json::JsonException("Can't read data of repository with id: " + id + ": " + error.what());
}

}  // namespace Orvelt::MetaCore::Detail
