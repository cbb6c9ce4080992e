/*
 * Drives static data from JSON text to typed lookups: a loader supplies text by repository id, a
 * repository parses it into one record or a table keyed by id, and a locator registers
 * repositories by class and loads them in turn. The cases pin down what happens on bad input, on
 * reload and when a load stops midway. Loads wait for a frame, so a test that loads registered
 * repositories needs a live Runtime and must step it before looking at the results.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/json/Json.h"
#include "engine/tasks/Awaitables.h"
#include "framework/metacore/StaticDataCollectionRepository.h"
#include "framework/metacore/StaticDataLoader.h"
#include "framework/metacore/StaticDataLocator.h"
#include "framework/metacore/StaticDataRepository.h"
#include "tests/support/Failures.h"

namespace Orvelt::MetaCore::Testing {

struct Item {
    std::optional<std::string> Id;
    int Value = 0;
    // Starts non-empty so that a test can tell appending from replacing: reading "tags":[1] gives
    // {9, 1}, because the elements read are added to the default.
    std::vector<int> Tags{9};

    // Built once, on the first call, and shared afterwards. The default texts checked below list
    // the members in the order of these Member calls.
    static const Engine::Json::Record<Item>& JsonRecord() {
        static const auto record = Engine::Json::Record<Item>()
                                       .Member("id", &Item::Id)
                                       .Member("value", &Item::Value)
                                       .Member("tags", &Item::Tags);
        return record;
    }
};

class ItemRepository : public StaticDataCollectionRepository<Item> {
public:
    std::string Id() const override { return "items"; }
};

// Has the same record type as ItemRepository but is a class of its own, which lets the locator
// tests show that registration goes by class and not by record.
class OtherItemRepository : public StaticDataCollectionRepository<Item> {
public:
    std::string Id() const override { return "other-items"; }
};

class SingleItemRepository : public StaticDataRepository<Item> {
public:
    std::string Id() const override { return "single-item"; }
};

// Serves texts from a table; each fetch waits one frame so loads really interleave with frames.
class TableLoader : public StaticDataLoader {
public:
    std::map<std::string, std::string> Texts;
    // Key and id joined by a slash, in order of request. An entry is added before the wait, so a
    // load that has started shows up before its text arrives.
    std::vector<std::string> Fetched;

protected:
    // The id is copied before the wait, so nothing after it touches the repository; key is taken
    // by value and lives in the coroutine's frame. An id without a text throws after the wait, and
    // the task carries the failure.
    Engine::Task<std::string> LoadRawData(IStaticDataRepository& repository, std::string key) override {
        const std::string id = repository.Id();
        Fetched.push_back(key + "/" + id);
        co_await Engine::NextFrame();
        auto found = Texts.find(id);
        if (found == Texts.end()) throw Engine::Exception("Can't load data to repository with id: " + id);
        co_return found->second;
    }
};

using Support::MessageOf;

void Apply(IStaticDataRepository& repository, const std::string& text) { repository.ApplyRawData(text); }

TEST(StaticDataCollectionRepository, LooksUpRecordsExactlyAfterLoading) {
    ItemRepository repository;
    // Not loaded and empty are different states. Before the first text even All() throws, while
    // after "[]" at the end of this test All() is empty and Get names the id it could not find.
    EXPECT_EQ(MessageOf([&] { (void)repository.Get("a"); }), "Data not loaded.");
    EXPECT_EQ(MessageOf([&] { (void)repository.All(); }), "Data not loaded.");
    EXPECT_EQ(MessageOf([&] { (void)repository.GetAllWhere([](const Item&) { return true; }); }), "Data not loaded.");

    // One text covers several rules: the unknown member "extra" is ignored, "a" has no value, and
    // "a" and "A" must not collide as duplicates.
    Apply(repository, R"([{"id":"b","value":2,"extra":1},{"id":"a","tags":[1]},{"id":"A","value":3}])");
    EXPECT_EQ(repository.Get("b")->Value, 2);
    EXPECT_EQ(repository.Get("a")->Value, 0);  // missing members keep the record's defaults
    EXPECT_EQ(repository.Get("a")->Tags, (std::vector<int>{9, 1}));
    EXPECT_EQ(repository.Get("A")->Value, 3);  // ids are case-sensitive
    EXPECT_EQ(MessageOf([&] { (void)repository.Get("c"); }), "Can't find instance with id: c");
    std::vector<std::string> ids;
    for (const auto& record : repository.All()) ids.push_back(*record->Id);
    // The records come back in the order of the text; sorting by id would have put "A" first.
    EXPECT_EQ(ids, (std::vector<std::string>{"b", "a", "A"}));
    // The values are 2, 0 and 3, so two records pass the filter.
    EXPECT_EQ(repository.GetAllWhere([](const Item& item) { return item.Value > 0; }).size(), 2u);

    Apply(repository, "[]");
    EXPECT_TRUE(repository.All().empty());
    EXPECT_EQ(MessageOf([&] { (void)repository.Get("b"); }), "Can't find instance with id: b");
}

TEST(StaticDataCollectionRepository, BadTextLeavesTheTableInForce) {
    struct Case {
        const char* text;
        const char* message;  // part of the failure's text
    };
    // Besides broken JSON, the table holds texts that parse but break a rule of the collection:
    // the root must be an array, ids must be present and not repeated. Records are counted from 0,
    // so in [{"id":"x"},{"value":1}] the faulty one is Record 1. An id of null counts as no id.
    const Case cases[] = {
        {"not json", "Can't read data of repository with id: items: Not valid JSON"},
        {"", "Not valid JSON"},
        {R"({"id":"x"})", "items: JSON does not fit at $: expected an array of records, found an object"},
        {"null", "expected an array of records, found null"},
        {R"([{"id":"x"},{"id":"x"}])",
         "An item with the same key has already been added. Key: x (repository with id: items)"},
        {R"([{"id":"x"},{"value":1}])", "Record 1 has no id in repository with id: items"},
        {R"([{"id":null}])", "Record 0 has no id"},
        {R"([{"id":"x","value":"one"}])", "JSON does not fit at $[0].value: expected an integer"},
        {R"([{"id":"x"},null])", "JSON does not fit at $[1]: expected an object, found null"},
    };
    ItemRepository repository;
    Apply(repository, R"([{"id":"kept","value":7}])");
    const auto kept = repository.Get("kept");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string message = MessageOf([&] { Apply(repository, c.text); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        // Handles are compared rather than values, which shows that the very record loaded earlier
        // is still in place and was not rebuilt.
        EXPECT_EQ(repository.Get("kept"), kept);
        EXPECT_EQ(repository.All().size(), 1u);
    }
}

TEST(StaticDataCollectionRepository, ReloadReplacesTheTableWholeAndOldRecordsStayValid) {
    ItemRepository repository;
    Apply(repository, R"([{"id":"a","value":1},{"id":"b"}])");
    const auto old = repository.Get("a");
    // The second text replaces the first and is not merged into it, so "b" disappears. A record
    // fetched before the reload keeps its old value for whoever still holds it.
    Apply(repository, R"([{"id":"a","value":2}])");
    EXPECT_EQ(old->Value, 1);
    EXPECT_EQ(repository.Get("a")->Value, 2);
    EXPECT_EQ(MessageOf([&] { (void)repository.Get("b"); }), "Can't find instance with id: b");
}

TEST(StaticDataRepository, HoldsOneRecord) {
    SingleItemRepository repository;
    // Unlike a collection, which throws before loading, a single record reports the unloaded state
    // as null, so callers have to check for it.
    EXPECT_EQ(repository.Data(), nullptr);
    Apply(repository, R"({"id":"one","value":4})");
    const auto first = repository.Data();
    EXPECT_EQ(first->Value, 4);
    // The last text has the right outer shape and fails only inside a member; even then the
    // earlier record stays whole.
    for (const char* bad : {"null", "[]", "{", R"({"value":[]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Apply(repository, bad), Engine::Json::JsonException);
        EXPECT_EQ(repository.Data(), first);
    }
    // A single record needs no id, so an empty object is accepted and gives the defaults, here
    // Value 0.
    Apply(repository, "{}");
    EXPECT_EQ(repository.Data()->Value, 0);
    EXPECT_EQ(first->Value, 4);
}

TEST(StaticDataRepository, DefaultTextsAndContainedTypes) {
    ItemRepository collection;
    SingleItemRepository single;
    // The default text is a default-constructed record written out, with the empty id as null; a
    // collection wraps one such record in an array.
    EXPECT_EQ(collection.GetDefaultRawData(), R"([{"id":null,"value":0,"tags":[9]}])");
    EXPECT_EQ(single.GetDefaultRawData(), R"({"id":null,"value":0,"tags":[9]})");
    EXPECT_EQ(collection.GetContainedType(), std::type_index(typeid(std::vector<Item>)));
    EXPECT_EQ(single.GetContainedType(), std::type_index(typeid(Item)));
}

TEST(StaticDataLocator, RegistersByRunTimeClassAndFindsExactClassesOnly) {
    StaticDataLocator locator;
    auto items = std::make_shared<ItemRepository>();
    auto others = std::make_shared<OtherItemRepository>();
    // The first repository is passed as a pointer to the interface and is still found as
    // ItemRepository, so the key is the object's run-time class and not the pointer's type.
    locator.Register(std::shared_ptr<IStaticDataRepository>(items)).Register(others);
    EXPECT_EQ(locator.Get<ItemRepository>(), items);
    EXPECT_EQ(locator.Get<OtherItemRepository>(), others);
    // Both registered classes implement the interface, yet asking for the interface finds neither,
    // because lookup does not walk up to base classes.
    EXPECT_EQ(MessageOf([&] { (void)locator.Get<IStaticDataRepository>(); }),
              "Config of type: Orvelt.MetaCore.IStaticDataRepository not registered.");
    EXPECT_EQ(MessageOf([&] { (void)locator.Get<SingleItemRepository>(); }),
              "Config of type: Orvelt.MetaCore.Testing.SingleItemRepository not registered.");
    EXPECT_EQ(MessageOf([&] { locator.Register(std::make_shared<ItemRepository>()); }),
              "Config of type: Orvelt.MetaCore.Testing.ItemRepository already registered.");

    // The sequence form stops at the first failure and keeps the ones before it.
    StaticDataLocator second;
    auto single = std::make_shared<SingleItemRepository>();
    // The third entry repeats the class of the first and throws. The fourth is therefore not
    // reached, which leaves items and single, in that order.
    const std::vector<std::shared_ptr<IStaticDataRepository>> batch{items, single, std::make_shared<ItemRepository>(),
                                                                    others};
    EXPECT_THROW(second.Register(batch), Engine::Exception);
    const auto registered = second.Repositories();
    ASSERT_EQ(registered.size(), 2u);
    EXPECT_EQ(registered[0], items);
    EXPECT_EQ(registered[1], single);
}

TEST(StaticDataLocator, LoadsRepositoriesOneAfterAnother) {
    Engine::Runtime runtime;
    StaticDataLocator locator;
    auto items = std::make_shared<ItemRepository>();
    auto single = std::make_shared<SingleItemRepository>();
    auto others = std::make_shared<OtherItemRepository>();
    locator.Register(items).Register(single).Register(others);
    TableLoader loader;
    loader.Texts = {{"items", R"([{"id":"a"}])"}, {"single-item", R"({"value":1})"}, {"other-items", "[]"}};

    // The call itself runs the load up to its first wait, so one fetch is recorded before any
    // frame has passed.
    Engine::Task<> load = locator.LoadRegisteredRepositories(loader, "main");
    EXPECT_EQ(loader.Fetched, (std::vector<std::string>{"main/items"}));  // the next waits for this one
    // One frame delivers the first text, applies it and starts the second fetch, all within the
    // same step.
    runtime.Step(0.016f);
    EXPECT_EQ(loader.Fetched.size(), 2u);
    // Two waits remain, one for each of the other repositories, so three frames are enough.
    runtime.StepFrames(3, 0.016f);
    ASSERT_TRUE(load.IsCompletedSuccessfully());
    EXPECT_EQ(loader.Fetched, (std::vector<std::string>{"main/items", "main/single-item", "main/other-items"}));
    EXPECT_EQ(items->Get("a")->Value, 0);
    EXPECT_EQ(single->Data()->Value, 1);
    EXPECT_TRUE(others->All().empty());
}

TEST(StaticDataLocator, FirstFailureStopsTheLoadAndEarlierTablesStay) {
    Engine::Runtime runtime;
    StaticDataLocator locator;
    auto items = std::make_shared<ItemRepository>();
    auto single = std::make_shared<SingleItemRepository>();
    auto others = std::make_shared<OtherItemRepository>();
    locator.Register(items).Register(single).Register(others);
    TableLoader loader;
    // The second repository has no text, so the failure falls between one that loads and one that
    // could have loaded.
    loader.Texts = {{"items", R"([{"id":"a"}])"}, {"other-items", "[]"}};

    Engine::Task<> load = locator.LoadRegisteredRepositories(loader, "");
    runtime.StepFrames(5, 0.016f);
    ASSERT_TRUE(load.IsFaulted());
    EXPECT_EQ(MessageOf(load.Exception()), "Can't load data to repository with id: single-item");
    EXPECT_NO_THROW((void)items->Get("a"));
    EXPECT_EQ(single->Data(), nullptr);
    EXPECT_EQ(MessageOf([&] { (void)others->All(); }), "Data not loaded.");
    // The failing fetch is counted because it is recorded before it throws; the third repository
    // is not asked for at all.
    EXPECT_EQ(loader.Fetched.size(), 2u);
}

TEST(StaticDataLocator, WithNothingRegisteredLoadingCompletesAtOnce) {
    StaticDataLocator locator;
    TableLoader loader;
    // No Runtime is needed here: without repositories there is no frame to wait for, and the task
    // is complete when the call returns.
    Engine::Task<> load = locator.LoadRegisteredRepositories(loader, "main");
    EXPECT_TRUE(load.IsCompletedSuccessfully());
}

}  // namespace Orvelt::MetaCore::Testing
