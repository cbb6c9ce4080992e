#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/json/Writer.h"
#include "framework/metacore/IPersistentDataProvider.h"

namespace Orvelt::MetaCore {

// Keeps each record as one compact JSON file named by its key (no extension) in the
// persistent data folder. A save replaces the file atomically: the text goes to a temporary
// file beside it, is flushed to storage and renamed over the old one, so an interrupted or
// failed save leaves the previous file whole.
class JsonPersistentDataProvider : public IPersistentDataProvider {
public:
    JsonPersistentDataProvider() = default;

    // The largest save file read, in bytes: a save is a few hundred, and a larger file is
    // refused before it is read.
    static constexpr std::size_t MaxFileSize = 1024 * 1024;

    // Throws Engine::Exception with the path and the reason when the file can't be written.
    void Save(const TransferModel& model, const std::string& key) override;
    // Serialises on the calling thread and hands the text to the runtime's DurableWriter. The
    // text and the file's path are built in buffers the provider keeps, so once warm a save
    // allocates nothing. Frame thread only.
    void SaveInBackground(const TransferModel& model, const std::string& key) override;
    void WaitForSaves() override;

    // The file of `key`.
    static std::string PathOf(const std::string& key);
    // PathOf(key).
    std::string PlaceOf(const std::string& key) const override { return PathOf(key); }

    // Fills `model` from `text`, the content of the file at `path`, as reading that file does.
    // Throws SaveRefusedException naming `path` when the text is not JSON or not a record of
    // the model's shape; the model may then be partly filled.
    static void Populate(const std::string& path, std::string_view text, TransferModel& model);

protected:
    // False only when nothing is at the file's path. Throws SaveRefusedException naming the
    // file when anything else but a regular file is there (a folder, a device, a dangling
    // link), when it is larger than MaxFileSize (refused unread), when it can't be read, and
    // when its text is not a record of the model's shape. A link to a regular file is read
    // through.
    bool TryRead(const std::string& key, TransferModel& model) override;

private:
    // PathOf(key), made again only when the key or the folder differs from the last save's.
    const std::string& BackgroundPathOf(const std::string& key);

    Engine::Json::Writer _writer;
    std::string _folder;
    std::string _key;
    std::string _path;
};

}  // namespace Orvelt::MetaCore
