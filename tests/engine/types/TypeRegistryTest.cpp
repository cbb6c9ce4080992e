/*
 * Checks a run-time type registry: the order in which it lists types, which types count as
 * assignable or as subclasses, and how it creates objects from a type's entry. The fixture
 * registers one small hierarchy before each of its tests, and results are compared by short name
 * or by the address of the entry. A base class has to be registered before a type that names it,
 * so the calls in SetUp can't be reordered freely, and their order is also the expected output.
 * Player reports its lifetime to a shared tally, which shows whether objects were destroyed. The
 * last two tests build registries of their own from local types.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/types/TypeRegistry.h"
#include "support/Counted.h"
#include "support/Failures.h"

namespace TypesTest {

// The registry creates a Player without arguments, so its constructor finds the current tally
// here. SetUp points this at the fixture's tally and TearDown clears it; building a Player outside
// that span would dereference null.
Support::Tally* tally = nullptr;
using NameList = std::vector<std::string>;

// Player, Standalone and Abilities return different ids, so a call through this interface shows
// which override was reached.
struct IRepository {
    virtual ~IRepository() = default;
    virtual std::string Id() const = 0;
};
// The default of 0 differs from the 7 that Player returns, so landing on the wrong implementation
// shows in the result.
struct ILoadable {
    virtual ~ILoadable() = default;
    virtual int Loads() const { return 0; }
};
// An interface that extends another one. Standalone has ILoadable only by way of it, which makes
// the queries follow interfaces of interfaces.
struct IReloadable : ILoadable {};

// Abstract in the registry only (C++ could make one).
struct RepositoryBase : IRepository {
    std::string Id() const override { return "base"; }
};
// The middle link that puts Abilities two steps below RepositoryBase. C++ could construct it; only
// the Abstract() call in SetUp forbids that.
struct CollectionRepository : RepositoryBase {};
struct Abilities : CollectionRepository {
    std::string Id() const override { return "abilities-config"; }
};
// Implements the interface as its second base, so its interface pointer differs from the object's.
struct Player : ILoadable, RepositoryBase {
    // Needs the fixture's SetUp to have run, since it dereferences the tally pointer.
    Player() : Life(*tally, "player") {}
    std::string Id() const override { return "player-config"; }
    int Loads() const override { return 7; }
    // As a member it lives exactly as long as its Player, so the tally's count of living objects
    // is the number of Players.
    Support::Counted Life;
};
// Takes both interfaces directly and has no base class, so it appears among the implementations of
// IRepository but not among the subclasses of RepositoryBase.
struct Standalone : IReloadable, IRepository {
    std::string Id() const override { return "standalone"; }
};
// Declaring a constructor with a parameter removes the implicit parameterless one. The type still
// counts as concrete in the queries, yet Create has to refuse it.
struct NoParameterless : CollectionRepository {
    explicit NoParameterless(int) {}
};
// Has neither bases nor a virtual destructor. It can be created as itself, but deleting another
// type through a pointer to it would be undefined behaviour, so Create refuses it as a base.
struct Unrelated {};
// Left out of SetUp on purpose. Its virtual destructor rules out that reason for a refusal, which
// leaves the missing registration.
struct NotRegistered {
    virtual ~NotRegistered() = default;
};
// Registered without Abstract(), so the registry has to learn from the C++ type itself that it
// can't be instantiated.
struct PureAbstract {
    virtual ~PureAbstract() = default;
    virtual void Run() = 0;
};

// GoogleTest constructs a new fixture for each test, so no registration or count carries over from
// one test to the next.
class TypeRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to happen before a test creates a Player, whose constructor reads the pointer.
        tally = &_tally;
        // Deliberately interleaved: queries must keep this order, not group by hierarchy.
        _registry.RegisterInterface<IRepository>("Pellmar.Data.IRepository");
        _registry.RegisterInterface<ILoadable>("Pellmar.Data.ILoadable");
        _registry.Register<RepositoryBase>("Pellmar.Data.RepositoryBase").Implements<IRepository>().Abstract();
        _registry.Register<Unrelated>("Pellmar.Unrelated");
        _registry.Register<CollectionRepository>("Pellmar.Data.CollectionRepository").Base<RepositoryBase>().Abstract();
        // Only ILoadable is stated, because IRepository comes with RepositoryBase. Queries must
        // still find Player as an IRepository.
        _registry.Register<Player>("Pellmar.Data.Player").Base<RepositoryBase>().Implements<ILoadable>();
        _registry.RegisterInterface<IReloadable>("Pellmar.Data.IReloadable").Implements<ILoadable>();
        _registry.Register<Standalone>("Pellmar.Data.Standalone").Implements<IReloadable, IRepository>();
        _registry.Register<Abilities>("Pellmar.Data.Abilities").Base<CollectionRepository>();
        _registry.Register<NoParameterless>("Pellmar.Data.NoParameterless").Base<CollectionRepository>();
        _registry.Register<PureAbstract>("Pellmar.PureAbstract");
    }
    void TearDown() override { tally = nullptr; }

    // Keeps what follows the last dot, so "Pellmar.Data.Player" becomes "Player". For a name
    // without a dot, rfind gives npos, and adding 1 wraps it to 0, which keeps the whole name.
    // Types that differ only in their prefix would look alike here.
    static NameList Names(const std::vector<const Engine::TypeInfo*>& types) {
        std::vector<std::string> names;
        for (const auto* type : types) names.push_back(type->FullName().substr(type->FullName().rfind('.') + 1));
        return names;
    }

    Support::Tally _tally;
    Engine::TypeRegistry _registry;
};

TEST_F(TypeRegistryTest, ListsTypesInRegistrationOrder) {
    EXPECT_EQ(Names(_registry.Types()),
              (NameList{"IRepository", "ILoadable", "RepositoryBase", "Unrelated", "CollectionRepository", "Player",
                        "IReloadable", "Standalone", "Abilities", "NoParameterless", "PureAbstract"}));
    // Of the eleven types, three interfaces, two classes marked Abstract() and PureAbstract drop
    // out. NoParameterless stays: concrete doesn't mean that the registry can create it.
    EXPECT_EQ(Names(_registry.ConcreteTypes()),
              (NameList{"Unrelated", "Player", "Standalone", "Abilities", "NoParameterless"}));
    EXPECT_TRUE(_registry.Get<PureAbstract>().IsAbstract()) << "pure virtual members make a type abstract";
}

// Standalone comes between Player and Abilities, which share a base class, so the result can't
// come from a walk down the hierarchy. Subclass queries follow base classes only and leave out the
// type asked about; implementation queries also follow interfaces and include that type if it is
// concrete.
TEST_F(TypeRegistryTest, SubclassAndImplementationQueriesKeepRegistrationOrder) {
    struct Case {
        const char* Name;
        // The type asked about is a template argument and can't be stored as a value in the table,
        // so each case wraps its whole call.
        std::function<std::vector<const Engine::TypeInfo*>(const Engine::TypeRegistry&)> Query;
        NameList Expected;
    };
    // The parameter of these generic lambdas has a dependent type, so the member calls need the
    // "template" keyword to parse.
    const Case cases[] = {
        {"subclasses of an abstract class, transitively",
         [](const auto& r) { return r.template ConcreteSubclassesOf<RepositoryBase>(); },
         {"Player", "Abilities", "NoParameterless"}},
        {"implementations of an interface, through a class or another interface",
         [](const auto& r) { return r.template ConcreteImplementationsOf<IRepository>(); },
         {"Player", "Standalone", "Abilities", "NoParameterless"}},
        {"implementations of an interface inherited by an interface",
         [](const auto& r) { return r.template ConcreteImplementationsOf<ILoadable>(); },
         {"Player", "Standalone"}},
        {"subclasses of an interface: none",
         [](const auto& r) { return r.template ConcreteSubclassesOf<IRepository>(); },
         {}},
        {"subclasses of a concrete class exclude it",
         [](const auto& r) { return r.template ConcreteSubclassesOf<Abilities>(); },
         {}},
        {"implementations of a concrete class include it",
         [](const auto& r) { return r.template ConcreteImplementationsOf<Abilities>(); },
         {"Abilities"}},
        {"unrelated class",
         [](const auto& r) { return r.template ConcreteImplementationsOf<Unrelated>(); },
         {"Unrelated"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Names(c.Query(_registry)), c.Expected);
    }
}

TEST_F(TypeRegistryTest, AssignabilityFollowsBasesAndInterfaces) {
    // The two flags differ for a type compared with itself and for a class compared with an
    // interface: both are assignable, but neither is a subclass. Abilities to RepositoryBase is
    // both, and the reverse direction is neither.
    struct Case {
        const Engine::TypeInfo* From;
        const Engine::TypeInfo* To;
        bool Assignable;
        bool Subclass;
    };
    const auto& r = _registry;
    const Case cases[] = {
        {&r.Get<Abilities>(), &r.Get<RepositoryBase>(), true, true},
        {&r.Get<Abilities>(), &r.Get<IRepository>(), true, false},
        {&r.Get<Abilities>(), &r.Get<Abilities>(), true, false},
        {&r.Get<Standalone>(), &r.Get<ILoadable>(), true, false},
        {&r.Get<RepositoryBase>(), &r.Get<Abilities>(), false, false},
        {&r.Get<Unrelated>(), &r.Get<IRepository>(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.From->FullName() + " to " + c.To->FullName());
        EXPECT_EQ(r.IsAssignable(*c.From, *c.To), c.Assignable);
        EXPECT_EQ(r.IsSubclassOf(*c.From, *c.To), c.Subclass);
    }
}

TEST_F(TypeRegistryTest, FindsTypesByNameAndType) {
    const Engine::TypeInfo* player = _registry.FindByName("Pellmar.Data.Player");
    ASSERT_NE(player, nullptr);
    // Compares addresses: both lookups must lead to the same entry, not to equal copies.
    EXPECT_EQ(player, _registry.Find<Player>());
    EXPECT_EQ(player->BaseClass(), &_registry.Get<RepositoryBase>());
    // Holds only the interfaces stated at registration. IRepository, inherited through
    // RepositoryBase, isn't repeated here.
    EXPECT_EQ(player->Interfaces(), (std::vector<const Engine::TypeInfo*>{&_registry.Get<ILoadable>()}));
    // Positions count from 0 in registration order: IRepository 0, ILoadable 1, RepositoryBase 2,
    // Unrelated 3, CollectionRepository 4, Player 5.
    EXPECT_EQ(player->Index(), 5u);
    EXPECT_EQ(_registry.FindByName("Pellmar.Data.player"), nullptr) << "names match exactly";
    // Find answers null for an unregistered type, while Get throws, so callers of Get need no null
    // check.
    EXPECT_EQ(_registry.Find<int>(), nullptr);
    EXPECT_EQ(Support::MessageOf<Engine::Exception>([&] { (void)_registry.Get<int>(); }),
              "Type int is not registered.");
}

TEST_F(TypeRegistryTest, CreatesThroughABaseAtTheRightSubobject) {
    {
        // IRepository is not at the start of a Player, so Create must convert the pointer rather
        // than reinterpret it. Unconverted, Id() would be called through the ILoadable part.
        std::unique_ptr<IRepository> repository = _registry.Create<IRepository>(_registry.Get<Player>());
        EXPECT_EQ(repository->Id(), "player-config");
        // Casting back works only if the pointer really addresses the IRepository part of a
        // Player.
        EXPECT_EQ(dynamic_cast<Player*>(repository.get())->Loads(), 7);
        std::unique_ptr<ILoadable> loadable = _registry.Create<ILoadable>(_registry.Get<Player>());
        EXPECT_EQ(loadable->Loads(), 7);
        // Each Create call made its own Player, and both are still held.
        EXPECT_EQ(_tally.Alive(), 2);
    }
    // Both were deleted through interface pointers, so a zero here depends on the virtual
    // destructors reaching Player's members.
    EXPECT_EQ(_tally.Alive(), 0);

    for (const Engine::TypeInfo* type : _registry.ConcreteImplementationsOf<IRepository>()) {
        // NoParameterless is among the implementations, and Create would throw for it.
        if (!type->CanCreate()) continue;
        EXPECT_FALSE(_registry.Create<IRepository>(*type)->Id().empty()) << type->FullName();
    }
    // No virtual destructor is needed here, because the object is deleted as exactly the type it
    // was created as.
    EXPECT_NE(_registry.Create<Unrelated>(_registry.Get<Unrelated>()), nullptr);
}

TEST_F(TypeRegistryTest, CreateRefusesWhatItCannotMake) {
    struct Case {
        const char* Name;
        std::function<void(const Engine::TypeRegistry&)> Act;
        std::string Message;
    };
    // Each message names the reason that wins. Player is also not assignable to Unrelated, but the
    // missing virtual destructor is what must be reported.
    const Case cases[] = {
        {"abstract class",
         [](const auto& r) { (void)r.template Create<IRepository>(r.template Get<CollectionRepository>()); },
         "Can't create an instance of abstract type Pellmar.Data.CollectionRepository."},
        {"interface", [](const auto& r) { (void)r.template Create<IRepository>(r.template Get<IRepository>()); },
         "Can't create an instance of abstract type Pellmar.Data.IRepository."},
        {"no parameterless constructor",
         [](const auto& r) { (void)r.template Create<IRepository>(r.template Get<NoParameterless>()); },
         "Type Pellmar.Data.NoParameterless has no parameterless constructor."},
        {"wrong base", [](const auto& r) { (void)r.template Create<IRepository>(r.template Get<Unrelated>()); },
         "Type Pellmar.Unrelated is not assignable to Pellmar.Data.IRepository."},
        {"unrelated registered base",
         [](const auto& r) { (void)r.template Create<PureAbstract>(r.template Get<Player>()); },
         "Type Pellmar.Data.Player is not assignable to Pellmar.PureAbstract."},
        {"base that is not registered",
         [](const auto& r) { (void)r.template Create<NotRegistered>(r.template Get<Player>()); },
         "Type TypesTest::NotRegistered is not registered."},
        {"base without virtual destructor",
         [](const auto& r) { (void)r.template Create<Unrelated>(r.template Get<Player>()); },
         "Can't create Pellmar.Data.Player as Pellmar.Unrelated: it has no virtual destructor."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Support::MessageOf<Engine::Exception>([&] { c.Act(_registry); }), c.Message);
    }
    // Three of the cases ask for a Player, so a count above zero would mean that a refused call
    // had built one and left it alive.
    EXPECT_EQ(_tally.Alive(), 0) << "nothing was made";
}

TEST(TypeRegistry, RegistrationErrorsAreClear) {
    struct IFace {
        virtual ~IFace() = default;
    };
    struct Base {
        virtual ~Base() = default;
    };
    // Not registered in the loop below, so it serves both as the missing base and as a second type
    // competing for a taken name.
    struct Other {
        virtual ~Other() = default;
    };
    // Really inherits from all three, so each wrong declaration below is valid C++ inheritance and
    // only the registry's own records can object to it.
    struct Derived : Base, Other, IFace {};

    struct Case {
        const char* Name;
        std::function<void(Engine::TypeRegistry&)> Act;
        // A part of the message is enough, so the wording around it may change without breaking
        // the test.
        std::string Contains;
    };
    // The first two cases separate the two kinds of duplicate: Base again under a free name, then
    // Other under a name already in use.
    const Case cases[] = {
        {"same type twice", [](auto& r) { r.template Register<Base>("Game.Base2"); }, "is already registered."},
        {"same name twice", [](auto& r) { r.template Register<Other>("Game.Base"); },
         "A type named Game.Base is already registered."},
        {"empty name", [](auto& r) { r.template Register<Other>(""); }, "needs a full name"},
        {"base not registered yet",
         [](auto& r) { r.template Register<Derived>("Game.Derived").template Base<Other>(); },
         "must be registered before Game.Derived"},
        {"interface as base class",
         [](auto& r) { r.template Register<Derived>("Game.Derived").template Base<IFace>(); },
         "Game.IFace is an interface, not a base class of Game.Derived."},
        {"class as interface",
         [](auto& r) { r.template Register<Derived>("Game.Derived").template Implements<Base>(); },
         "Game.Base is a class, not an interface of Game.Derived."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh registry for each case, since several register Game.Derived and would otherwise
        // collide with what an earlier case left behind.
        Engine::TypeRegistry registry;
        registry.RegisterInterface<IFace>("Game.IFace");
        registry.Register<Base>("Game.Base");
        // Stays in place if nothing is thrown, so the search below fails and prints it as the
        // reason.
        std::string message = "(no exception)";
        try {
            c.Act(registry);
        } catch (const Engine::Exception& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.Contains), std::string::npos) << message;
    }
}

TEST(TypeRegistry, EmptyRegistryAnswersNothing) {
    struct Base {
        virtual ~Base() = default;
    };
    Engine::TypeRegistry registry;
    // The only type is abstract, so even the query that may include the type itself has nothing to
    // return.
    registry.Register<Base>("Game.Base").Abstract();
    EXPECT_TRUE(registry.ConcreteTypes().empty());
    EXPECT_TRUE(registry.ConcreteSubclassesOf<Base>().empty());
    EXPECT_TRUE(registry.ConcreteImplementationsOf<Base>().empty());
}

}  // namespace TypesTest
