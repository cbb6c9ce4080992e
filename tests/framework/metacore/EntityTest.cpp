#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/Exception.h"
#include "engine/core/Runtime.h"
#include "engine/files/Files.h"
#include "framework/metacore/DefaultEntityRepository.h"
#include "framework/metacore/Entity.h"
#include "framework/metacore/JsonPersistentDataProvider.h"
#include "support/TempFolder.h"

using namespace Orvelt::MetaCore;

namespace Probe {

class CounterModel final : public JsonTransferModel<CounterModel> {
public:
    int Count = 0;
    std::optional<std::string> Note;

    static const Engine::Json::Record<CounterModel>& JsonRecord() {
        static const auto record = Engine::Json::Record<CounterModel>()
                                       .Member("count", &CounterModel::Count)
                                       .Member("note", &CounterModel::Note)
                                       .Inherits(TransferModel::JsonRecord());
        return record;
    }

protected:
    std::unique_ptr<TransferModel> CreateDefaultInstance() const override {
        auto model = std::make_unique<CounterModel>();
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
class OtherContext final : public EntityCreationContext {};

class Counter final : public EntityOf<CounterModel, CounterContext> {
public:
    int Count = 0;
    bool Constructed = false;

    void Increment() {
        ++Count;
        FireUpdate();
    }

protected:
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
    std::shared_ptr<Counter> Create(const CounterModel&) override {
        ++Made;
        auto counter = std::make_shared<Counter>();
        static_cast<Entity&>(*counter).Construct(CounterContext());
        return counter;
    }
};

class CounterRepository final : public DefaultEntityRepository<Counter, CounterModel, CounterContext> {
public:
    CounterRepository(std::shared_ptr<CounterFactory> factory, std::shared_ptr<IPersistentDataProvider> provider)
        : DefaultEntityRepository(std::move(factory), std::move(provider)) {}
    std::string EntityStorageKey() const override { return "counter"; }
};

}  // namespace Probe

namespace {

struct PersistenceFixture : ::testing::Test {
    Engine::Runtime runtime;
    Support::TempFolder temp;
    std::filesystem::path folder = temp.Path();
    std::shared_ptr<JsonPersistentDataProvider> provider = std::make_shared<JsonPersistentDataProvider>();

    PersistenceFixture() { runtime.Service<Engine::Files>().SetPersistentDataPath(temp.Path()); }

    // What the file holds once the provider's background saves are done.
    std::string Text(const std::string& key) const {
        provider->WaitForSaves();
        std::ifstream in(folder / key, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Put(const std::string& key, const std::string& text) const {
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
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(JsonProvider, AnEmptyObjectReadsAsAnEmptyRecord) {
    Put("counter", "{}");
    const auto model = provider->Get<Probe::CounterModel>("counter");
    EXPECT_EQ(model->Count, 0);  // not the default record's 7
    EXPECT_FALSE(model->Note);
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
    EXPECT_EQ(entries, 1);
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
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    Probe::CounterModel second;
    second.Count = 5;
    repository.ApplyUpdates(second);
    EXPECT_EQ(repository.Entity(), counter);
    EXPECT_EQ(factory->Made, 1);
    EXPECT_EQ(counter->Count, 5);

    counter->Increment();
    EXPECT_EQ(Text("counter"), R"({"count":6,"note":null,"id":"default-id"})");
    counter->Increment();
    EXPECT_EQ(Text("counter"), R"({"count":7,"note":null,"id":"default-id"})");
}

TEST(Entity, RefusesRecordsAndContextsOfAnotherType) {
    Probe::Counter counter;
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
    kept.Note = "stale";
    counter.ToTransferModel(kept);
    EXPECT_EQ(kept.ToJson(), counter.ToTransferModel()->ToJson());
}

TEST_F(JsonProvider, ABackgroundSaveFollowsTheDataFolderWhenItMoves) {
    Probe::CounterModel model;
    model.Count = 1;
    provider->SaveInBackground(model, "counter");
    Support::TempFolder moved;
    runtime.Service<Engine::Files>().SetPersistentDataPath(moved.Path());
    model.Count = 2;
    provider->SaveInBackground(model, "counter");
    provider->SaveInBackground(model, "other");
    provider->WaitForSaves();
    EXPECT_EQ(Text("counter"), R"({"count":1,"note":null,"id":"default-id"})");
    std::ifstream in(moved.File("counter"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), R"({"count":2,"note":null,"id":"default-id"})");
    EXPECT_TRUE(std::filesystem::exists(moved.File("other")));
}
