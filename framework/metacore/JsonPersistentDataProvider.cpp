/*
 * Keeps each record as JSON text in a file named by its key in the persistent data folder. Reading
 * tells a missing file, which lets the caller use a default record, from a file it can't take,
 * which is refused. Save writes before it returns, while SaveInBackground hands the text to the
 * DurableWriter service. Background saves share one text buffer and one remembered path without a
 * lock, so they must not overlap.
 */
#include "framework/metacore/JsonPersistentDataProvider.h"

#include "engine/core/Exception.h"
#include "engine/core/Runtime.h"
#include "engine/files/DurableWriter.h"
#include "engine/files/Files.h"
#include "engine/json/JsonException.h"
#include "framework/metacore/RecordRefusedException.h"

namespace Orvelt::MetaCore {

namespace {

std::string DescribeNotAFile(Engine::FileKind kind) {
    switch (kind) {
        case Engine::FileKind::Folder: return "it is a folder, not a file";
        case Engine::FileKind::Device: return "it is a device, not a file";
        case Engine::FileKind::Pipe: return "it is a named pipe, not a file";
        case Engine::FileKind::Socket: return "it is a socket, not a file";
        case Engine::FileKind::DanglingLink: return "it is a link to something that does not exist";
        default: return "it is not a regular file";
    }
}

}  // namespace

std::string JsonPersistentDataProvider::PathOf(const std::string& key) {
    auto& files = Engine::Runtime::Current().Service<Engine::Files>();
    return Engine::Files::Combine(files.PersistentDataPath(), key);
}

bool JsonPersistentDataProvider::TryRead(const std::string& key, TransferModel& model) {
    const std::string path = PathOf(key);
    const Engine::RegularFileRead file = Engine::Files::ReadRegularFile(path, MaxFileSize);
    // Tested before the kind, so a failed read is refused and can't pass for a missing save.
    if (!file.Failure.empty()) throw SaveRefusedException(path, file.Failure);
    // Only nothing at all is "no save": the game could never write over anything else there.
    if (file.Kind == Engine::FileKind::Missing) return false;
    if (file.Kind != Engine::FileKind::Regular) throw SaveRefusedException(path, DescribeNotAFile(file.Kind));
    if (!file.Text) {
        throw SaveRefusedException(path, "it is " + std::to_string(file.Size) +
                                             " bytes long, more than a save can be (" + std::to_string(MaxFileSize) +
                                             " bytes)");
    }
    // A refusal here can leave the model partly filled; Get discards it as the exception passes
    // through.
    Populate(path, *file.Text, model);
    return true;
}

void JsonPersistentDataProvider::Populate(const std::string& path, std::string_view text, TransferModel& model) {
    try {
        model.PopulateFromJson(text);
    } catch (const Engine::Json::JsonException& error) {
        throw SaveRefusedException(path, error.what());
    }
}

void JsonPersistentDataProvider::Save(const TransferModel& model, const std::string& key) {
    const std::string text = model.ToJson();
    Engine::Files::ReplaceAtomically(PathOf(key), text);
}

void JsonPersistentDataProvider::SaveInBackground(const TransferModel& model, const std::string& key) {
    // The buffer still holds the previous record, or part of one if WriteJson threw, so it is
    // emptied before each use.
    _writer.Clear();
    model.WriteJson(_writer);
    Engine::Runtime::Current().Service<Engine::DurableWriter>().Replace(BackgroundPathOf(key), _writer.View(), key);
}

const std::string& JsonPersistentDataProvider::BackgroundPathOf(const std::string& key) {
    const std::string& folder = Engine::Runtime::Current().Service<Engine::Files>().PersistentDataPath();
    // Only the last path is remembered, so alternating keys rebuild it each time. The folder is
    // compared too, so a changed data folder gets a new path. The returned reference shows the new
    // path after the next rebuild.
    if (_path.empty() || key != _key || folder != _folder) {
        _path = PathOf(key);
        _key = key;
        _folder = folder;
    }
    return _path;
}

void JsonPersistentDataProvider::WaitForSaves() {
    // FindService may give null, and then there is no writer to wait for.
    if (auto* writer = Engine::Runtime::Current().FindService<Engine::DurableWriter>()) writer->WaitUntilDurable();
}

}  // namespace Orvelt::MetaCore
