/*
 * Checks how a record travels between an entity, its repository and a JSON file on disk. The Probe
 * types are the smallest set that fills each role, built around one counter. A record given to the
 * repository creates the entity the first time and updates it afterwards; a change made by the
 * entity itself is reported back and saved through the provider. Saves can finish in the
 * background, so tests wait for them before reading a file. Each fixture test works in its own
 * temporary data folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "engine/core/Exception.h"
#include "engine/core/Runtime.h"
#include "engine/files/Files.h"
#include "framework/metacore/DefaultEntityRepository.h"
#include "framework/metacore/Entity.h"
#include "framework/metacore/JsonPersistentDataProvider.h"
#include "framework/metacore/RecordRefusedException.h"
#include "support/TempFolder.h"

using namespace Orvelt::MetaCore;

namespace Probe {

class CounterModel final : public JsonTransferModel<CounterModel> {
public:
    int Count = 0;
    // Empty is written as null, and a file without the key reads back as empty.
    std::optional<std::string> Note;

    static const Engine::Json::Record<CounterModel>& JsonRecord() {
        // Built once, on first use. The order of these calls is the order of the keys in the file:
        // Inherits comes last, so "id" does too, and the save tests compare the text character by
        // character.
        static const auto record = Engine::Json::Record<CounterModel>()
                                       .Member("count", &CounterModel::Count)
                                       .Member("note", &CounterModel::Note)
                                       .Inherits(TransferModel::JsonRecord());
        return record;
    }

protected:
    std::unique_ptr<TransferModel> CreateDefaultInstance() const override {
        auto model = std::make_unique<CounterModel>();
        // Differs from the member's own 0, so a test can tell the default record from one read
        // from an empty object.
        model->Count = 7;
        return model;
    }
};

class OtherModel final : public JsonTransferModel<OtherModel> {
public:
    static const Engine::Json::Record<OtherModel>& JsonRecord() {
        static const auto record = Engine::Json::Record<OtherModel>().Inherits(TransferModel::JsonRecord());
        return record;
    }

protected:
    std::unique_ptr<TransferModel> CreateDefaultInstance() const override { return std::make_unique<OtherModel>(); }
};

class CounterContext final : public EntityCreationContext {};
// Exists only to be the wrong type in the refusal test.
class OtherContext final : public EntityCreationContext {};

class Counter final : public EntityOf<CounterModel, CounterContext> {
public:
    int Count = 0;
    bool Constructed = false;

    void Increment() {
        ++Count;
        // The repository learns of the change through this call; without it the new count would
        // never be saved.
        FireUpdate();
    }

protected:
    // Takes only the count. The note is dropped here and isn't put into the snapshot below, so a
    // counter's saved text has "note":null.
    void ApplyUpdate(const CounterModel& model) override { Count = model.Count; }
    void Construct(const CounterContext&) override { Constructed = true; }
    std::unique_ptr<CounterModel> ExtractTransferModel() const override {
        auto model = std::make_unique<CounterModel>();
        model->Count = Count;
        return model;
    }
};

class CounterFactory final : public IEntityFactory<Counter, CounterModel, CounterContext> {
public:
    int Made = 0;
    // The record is ignored, so its values can reach a new entity only when the repository applies
    // the record after creating it.
    std::shared_ptr<Counter> Create(const CounterModel&) override {
        ++Made;
        auto counter = std::make_shared<Counter>();
        // Counter's own Construct is protected and hides the inherited one. The cast reaches the
        // one in Entity, which checks the context's type before passing it on.
        static_cast<Entity&>(*counter).Construct(CounterContext());
        return counter;
    }
};

class CounterRepository final : public DefaultEntityRepository<Counter, CounterModel, CounterContext> {
public:
    CounterRepository(std::shared_ptr<CounterFactory> factory, std::shared_ptr<IPersistentDataProvider> provider)
        : DefaultEntityRepository(std::move(factory), std::move(provider)) {}
    // Also the name of the file in the data folder, which the tests read as "counter".
    std::string EntityStorageKey() const override { return "counter"; }
};

}  // namespace Probe

namespace {

struct PersistenceFixture : ::testing::Test {
    Engine::Runtime runtime;
    Support::TempFolder temp;
    // A copy of the first data folder. Text() and Put() keep using it even when a test points the
    // data path elsewhere.
    std::filesystem::path folder = temp.Path();
    std::shared_ptr<JsonPersistentDataProvider> provider = std::make_shared<JsonPersistentDataProvider>();

    // Has to happen before a test reads or saves, so that the provider works in the temporary
    // folder.
    PersistenceFixture() { runtime.Service<Engine::Files>().SetPersistentDataPath(temp.Path()); }

    // What the file holds once the provider's background saves are done.
    std::string Text(const std::string& key) const {
        provider->WaitForSaves();
        // Binary mode keeps the bytes as they are. A file that can't be opened gives an empty
        // string, not an error.
        std::ifstream in(folder / key, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Put(const std::string& key, const std::string& text) const {
        // Goes straight to disk, past the provider. The stream is a temporary, so the file is
        // flushed and closed when the statement ends.
        std::ofstream(folder / key, std::ios::binary) << text;
    }
};

using JsonProvider = PersistenceFixture;
using EntityRepository = PersistenceFixture;

}  // namespace

TEST_F(JsonProvider, WithoutAFileGivesTheDefaultRecordAndWritesNothing) {
    const auto model = provider->Get<Probe::CounterModel>("counter");
    EXPECT_EQ(model->Count, 7);
    EXPECT_EQ(model->Id, "default-id");
    // Asking for a record must not create its file.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(JsonProvider, AnEmptyObjectReadsAsAnEmptyRecord) {
    Put("counter", "{}");
    const auto model = provider->Get<Probe::CounterModel>("counter");
    EXPECT_EQ(model->Count, 0);  // not the default record's 7
    EXPECT_FALSE(model->Note);
    // The id falls back to its usual value when the key is absent, while the count above doesn't
    // take the default record's.
    EXPECT_EQ(model->Id, "default-id");
}

TEST_F(JsonProvider, SavesCompactlyWithTheInheritedIdLastAndReplacesWholly) {
    Probe::CounterModel model;
    model.Id = "c";
    model.Count = 3;
    provider->Save(model, "counter");
    EXPECT_EQ(Text("counter"), R"({"count":3,"note":null,"id":"c"})");
    model.Count = 4;
    provider->Save(model, "counter");
    EXPECT_EQ(Text("counter"), R"({"count":4,"note":null,"id":"c"})");
    // Nothing but the file itself stays behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(provider->Get<Probe::CounterModel>("counter")->Count, 4);
}

TEST_F(JsonProvider, AFailedSaveNamesThePathAndLeavesNothingBehind) {
    // A folder in the file's place can't be replaced.
    std::filesystem::create_directory(folder / "counter");
    // Content in the folder means it can't be replaced as an empty one might be, and shows
    // afterwards that it was left untouched.
    Put("counter/keep", "kept");
    Probe::CounterModel model;
    try {
        provider->Save(model, "counter");
        ADD_FAILURE();
    } catch (const Engine::Exception& error) {
        EXPECT_NE(std::string(error.what()).find((folder / "counter").string()), std::string::npos) << error.what();
    }
    EXPECT_EQ(Text("counter/keep"), "kept");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
    // The iterator doesn't go into subfolders, so the one entry is the folder itself; a
    // half-written file left beside it would make two.
    EXPECT_EQ(entries, 1);
}

// Only a path where nothing is means "no record". Anything else there that is not a regular
// file (the game could never save over it) is refused, naming the path and what it is, and
// left as it was.
TEST_F(JsonProvider, APathThatIsNotARegularFileIsRefusedAndLeftAlone) {
    // Make puts the odd thing at the path, and Reason is the exact text expected after the common
    // start of the message.
    struct Case {
        const char* Key;
        std::function<void(const std::string& path)> Make;
        const char* Reason;
    };
    const Case cases[] = {
        {"a-folder",
         [&](const std::string& path) {
             std::filesystem::create_directory(path);
             std::ofstream(path + "/inside") << "kept";
         },
         "it is a folder, not a file"},
        {"a-pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
         "it is a named pipe, not a file"},
        {"a-device", [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); },
         "it is a device, not a file"},
        {"a-socket",
         [](const std::string& path) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // A socket address holds its path in a short fixed array, so the length is checked
             // before the copy, which takes the closing zero along.
             ASSERT_LT(path.size(), sizeof address.sun_path);
             std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
             // Binding is what creates the socket's entry in the folder, and the entry stays after
             // the descriptor is closed.
             ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         },
         "it is a socket, not a file"},
        {"a-dangling-link", [&](const std::string& path) { std::filesystem::create_symlink(folder / "nowhere", path); },
         "it is a link to something that does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        const std::string path = (folder / c.Key).string();
        // A failed ASSERT inside Make leaves only that lambda; the loop body carries on after it.
        c.Make(path);
        // Looks at the link itself, not its target, so the check after the read would notice a
        // link swapped for something else.
        const auto status = std::filesystem::symlink_status(path);
        try {
            (void)provider->Get<Probe::CounterModel>(c.Key);
            ADD_FAILURE() << "read as a record";
        } catch (const SaveRefusedException& error) {
            EXPECT_EQ(error.Path(), path);
            EXPECT_EQ(error.Reason(), c.Reason);
            EXPECT_EQ(std::string(error.what()), "Can't read the save file " + path + ": " + c.Reason);
        }
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), status.type());
    }
    EXPECT_EQ(Text("a-folder/inside"), "kept");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
    // One entry for each case; the file inside a-folder isn't counted at this level.
    EXPECT_EQ(entries, 5);
}

TEST_F(JsonProvider, ALinkToARegularFileIsReadThroughIt) {
    Put("elsewhere", R"({"count":3})");
    // A link is judged by what it leads to: this one is accepted, while those to a device or to
    // nothing are refused above.
    std::filesystem::create_symlink(folder / "elsewhere", folder / "counter");
    EXPECT_EQ(provider->Get<Probe::CounterModel>("counter")->Count, 3);
}

// A save is a few hundred bytes; a file far larger is refused by its size before it is read.
TEST_F(JsonProvider, AFileLargerThanASaveCanBeIsRefusedUnread) {
    const std::string record = R"({"count":2})";
    const std::size_t limit = JsonPersistentDataProvider::MaxFileSize;
    EXPECT_EQ(limit, 1024u * 1024u);
    // Padded to exactly the limit. Spaces after the object are valid JSON, so this must still be
    // read, which makes the limit inclusive.
    Put("counter", record + std::string(limit - record.size(), ' '));
    EXPECT_EQ(provider->Get<Probe::CounterModel>("counter")->Count, 2);

    // One byte over tests the boundary itself, 26 MiB a file far beyond it.
    for (const std::size_t size : {limit + 1, std::size_t{26} * 1024 * 1024}) {
        SCOPED_TRACE(size);
        // Spaces in front keep the text valid JSON, so its size is the only ground for refusing
        // it.
        Put("counter", std::string(size - record.size(), ' ') + record);
        try {
            (void)provider->Get<Probe::CounterModel>("counter");
            ADD_FAILURE() << "read as a record";
        } catch (const SaveRefusedException& error) {
            EXPECT_EQ(error.Reason(),
                      "it is " + std::to_string(size) + " bytes long, more than a save can be (1048576 bytes)");
        }
        // Refusing must not cut the file short or delete it.
        EXPECT_EQ(std::filesystem::file_size(folder / "counter"), size);
    }
}

TEST_F(EntityRepository, CreatesOnceAppliesWithoutSavingAndSavesEveryUpdate) {
    auto factory = std::make_shared<Probe::CounterFactory>();
    Probe::CounterRepository repository(factory, provider);
    EXPECT_EQ(repository.Entity(), nullptr);
    Probe::CounterModel first;
    first.Id = "from-file";
    first.Count = 2;
    repository.ApplyUpdates(first);
    const std::shared_ptr<Probe::Counter> counter = repository.Entity();
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->Constructed);
    EXPECT_EQ(counter->Id(), "from-file");
    EXPECT_EQ(counter->Count, 2);
    // Applying a record doesn't save it, or loading a file would write it straight back.
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    Probe::CounterModel second;
    // The id is left at its default, so it takes the place of "from-file", as the saved text below
    // shows.
    second.Count = 5;
    repository.ApplyUpdates(second);
    // The same object is updated in place, so a pointer taken earlier still refers to the live
    // counter.
    EXPECT_EQ(repository.Entity(), counter);
    EXPECT_EQ(factory->Made, 1);
    EXPECT_EQ(counter->Count, 5);

    counter->Increment();
    // The count was 5 from the second record, and the increment alone is enough to bring 6 to the
    // file.
    EXPECT_EQ(Text("counter"), R"({"count":6,"note":null,"id":"default-id"})");
    counter->Increment();
    EXPECT_EQ(Text("counter"), R"({"count":7,"note":null,"id":"default-id"})");
}

TEST(Entity, RefusesRecordsAndContextsOfAnotherType) {
    Probe::Counter counter;
    // Through the base class any context or record compiles, so a wrong type can be caught only at
    // run time. The three calls below cover construction, update and snapshot.
    Entity& entity = counter;
    try {
        entity.Construct(Probe::OtherContext());
        ADD_FAILURE();
    } catch (const Engine::Exception& error) {
        EXPECT_STREQ(
            error.what(),
            "Incorrect creation context type provided. Provided: Probe.OtherContext, expected: Probe.CounterContext");
    }
    try {
        entity.ApplyUpdate(Probe::OtherModel());
        ADD_FAILURE();
    } catch (const Engine::Exception& error) {
        EXPECT_STREQ(
            error.what(),
            "Incorrect transfer model type provided. Provided: Probe.OtherModel, expected: Probe.CounterModel");
    }
    Probe::OtherModel other;
    try {
        entity.ToTransferModel(other);
        ADD_FAILURE();
    } catch (const Engine::Exception& error) {
        EXPECT_STREQ(
            error.what(),
            "Incorrect transfer model type provided. Provided: Probe.OtherModel, expected: Probe.CounterModel");
    }
}

TEST(Entity, ASnapshotWrittenOverAnEarlierRecordKeepsNothingOfIt) {
    Probe::Counter counter;
    counter.Count = 3;
    Probe::CounterModel kept;
    kept.Id = "stale";
    kept.Count = 99;
    // Counter never sets a note, so this value would survive if the snapshot were merged into the
    // old record instead of replacing it.
    kept.Note = "stale";
    counter.ToTransferModel(kept);
    EXPECT_EQ(kept.ToJson(), counter.ToTransferModel()->ToJson());
}

TEST_F(JsonProvider, ABackgroundSaveFollowsTheDataFolderWhenItMoves) {
    Probe::CounterModel model;
    model.Count = 1;
    // This save may still be waiting when the folder changes below. It must land in the folder
    // that was set when it was requested.
    provider->SaveInBackground(model, "counter");
    Support::TempFolder moved;
    runtime.Service<Engine::Files>().SetPersistentDataPath(moved.Path());
    // The same model is changed after being handed over. The first file still has to say 1, so a
    // pending save can't depend on the caller's object.
    model.Count = 2;
    provider->SaveInBackground(model, "counter");
    provider->SaveInBackground(model, "other");
    provider->WaitForSaves();
    EXPECT_EQ(Text("counter"), R"({"count":1,"note":null,"id":"default-id"})");
    // Read by hand, because Text() looks only in the fixture's first folder.
    std::ifstream in(moved.File("counter"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), R"({"count":2,"note":null,"id":"default-id"})");
    EXPECT_TRUE(std::filesystem::exists(moved.File("other")));
}
