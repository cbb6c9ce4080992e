#pragma once

#include <string>

#include "engine/core/Exception.h"

namespace Orvelt::MetaCore {

// A stored record the game refuses to take: its text is not JSON or not of the record's
// shape, or it holds what no entity may have (a negative amount, an unknown stat). The message
// is the reason, in the player's words and without the record's place ("its \"soft\" amount
// is below zero (-3.0)"). An entity's ApplyUpdate throws it for every such record; anything
// else it throws is a fault of the game, not of the record.
class RecordRefusedException : public Engine::Exception {
public:
    explicit RecordRefusedException(const std::string& reason) : Engine::Exception(reason) {}
};

// A save file the game refuses, whatever the reason (a record refused as above, or a path that
// is not a regular file, a file too large to be a save, a read that failed): the one failure a
// restore declares for a damaged save. The message is what the player reads, one form for
// every reason: "Can't read the save file PATH: REASON". Nothing is written over the file.
class SaveRefusedException : public RecordRefusedException {
public:
    SaveRefusedException(const std::string& path, const std::string& reason)
        : RecordRefusedException("Can't read the save file " + path + ": " + reason), _path(path), _reason(reason) {}

    const std::string& Path() const noexcept { return _path; }
    const std::string& Reason() const noexcept { return _reason; }

private:
    std::string _path;
    std::string _reason;
};

}  // namespace Orvelt::MetaCore
