#pragma once

#include <string>
#include <typeindex>

#include "engine/tasks/Task.h"

namespace Orvelt::MetaCore {

class IStaticDataLoader;

// One config table under a fixed string id, loaded from JSON text by a loader.
class IStaticDataRepository {
public:
    virtual ~IStaticDataRepository() = default;

    // The repository's fixed id, also the name of its text resource ("rewards-config").
    virtual std::string Id() const = 0;
    // Has `loader` fetch this repository's text under the configs key `key` and apply it.
    // The repository must outlive the returned task.
    virtual Engine::Task<> Load(IStaticDataLoader& loader, std::string key) = 0;
    // Parses `rawData` and replaces the table whole. On failure (Engine::Exception) the
    // table in force stays as it was.
    virtual void ApplyRawData(const std::string& rawData) = 0;
    // Template text for authors: a default-made record in this repository's shape, with
    // ignored members included.
    virtual std::string GetDefaultRawData() const = 0;
    // The type the text is read as (the list of records, or the one record).
    virtual std::type_index GetContainedType() const = 0;
};

}  // namespace Orvelt::MetaCore
