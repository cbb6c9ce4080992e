#include "framework/metacore/JsonPersistentDataProvider.h"

#include "engine/core/Exception.h"
#include "engine/core/Runtime.h"
#include "engine/files/DurableWriter.h"
#include "engine/files/Files.h"
#include "engine/json/JsonException.h"
#include "framework/metacore/RecordRefusedException.h"

namespace Orvelt::MetaCore {

std::string JsonPersistentDataProvider::PathOf(const std::string& key) {
    auto& files = Engine::Runtime::Current().Service<Engine::Files>();
    return Engine::Files::Combine(files.PersistentDataPath(), key);
}

bool JsonPersistentDataProvider::TryRead(const std::string& key, TransferModel& model) {
    const std::string path = PathOf(key);
    if (!Engine::Files::Exists(path)) return false;
    const std::string text = Engine::Files::ReadAllText(path);
    Populate(path, text, model);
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
    _writer.Clear();
    model.WriteJson(_writer);
    Engine::Runtime::Current().Service<Engine::DurableWriter>().Replace(BackgroundPathOf(key), _writer.View(), key);
}

const std::string& JsonPersistentDataProvider::BackgroundPathOf(const std::string& key) {
    const std::string& folder = Engine::Runtime::Current().Service<Engine::Files>().PersistentDataPath();
    if (_path.empty() || key != _key || folder != _folder) {
        _path = PathOf(key);
        _key = key;
        _folder = folder;
    }
    return _path;
}

void JsonPersistentDataProvider::WaitForSaves() {
    if (auto* writer = Engine::Runtime::Current().FindService<Engine::DurableWriter>()) writer->WaitUntilDurable();
}

}  // namespace Orvelt::MetaCore
