#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/types/TypeName.h"

namespace Engine {

// Hands out shared services by contract type (and, for cached instances, a string id).
//
// Scopes:
// - single (BindSingle): one shared instance of the implementation, created at the first
//   Resolve; its constructor arguments are resolved from this container, in the order listed;
// - instance (BindInstance): an object the caller built, returned as the one shared instance;
// - cached under id (BindInstance with an id): the same, found by contract type and id.
//
// Resolve returns a std::shared_ptr: the container and every caller share the object. Reset()
// (or destroying the container) drops the container's shares in reverse order of creation
// (a bound instance counts as created when it is bound), so singletons go before what they
// were built from. Single-threaded; nothing may resolve while the container resets.
class DiContainer {
public:
    DiContainer() = default;
    ~DiContainer();
    DiContainer(const DiContainer&) = delete;
    DiContainer& operator=(const DiContainer&) = delete;

    // The one project-wide container, living for the whole run.
    static DiContainer& Project();
    // Empties the project-wide container. Tests call it between cases; the host calls it before
    // the runtime goes, or the services would live on until static destruction.
    static void ResetProject();

    // Binds TContract to one TImpl created at the first Resolve. TImpl's constructor takes
    // `std::shared_ptr<TDeps>...` (preferred) or `TDeps&...` (then it must not outlive the
    // container). Throws Engine::Exception when TContract is already bound.
    template <class TContract, class TImpl, class... TDeps>
    void BindSingle() {
        static_assert(std::is_base_of_v<TContract, TImpl> || std::is_same_v<TContract, TImpl>,
                      "the implementation must derive from the contract");
        static_assert(
            std::is_constructible_v<TImpl, std::shared_ptr<TDeps>...> || std::is_constructible_v<TImpl, TDeps&...>,
            "the implementation must be constructible from the listed dependencies");
        auto binding = std::make_unique<Binding>();
        binding->Create = [](DiContainer& container) -> std::shared_ptr<void> {
            // A braced list resolves the dependencies left to right.
            std::tuple<std::shared_ptr<TDeps>...> deps{container.Resolve<TDeps>()...};
            std::shared_ptr<TContract> made = std::apply(
                [](auto&... dep) {
                    if constexpr (std::is_constructible_v<TImpl, std::shared_ptr<TDeps>...>) {
                        return std::make_shared<TImpl>(dep...);
                    } else {
                        return std::make_shared<TImpl>(*dep...);
                    }
                },
                deps);
            return made;
        };
        Add(typeid(TContract), TypeName<TContract>(), {}, std::move(binding));
    }

    // Binds TContract to `instance`. Throws Engine::Exception for an empty instance or when
    // TContract is already bound.
    template <class TContract>
    void BindInstance(std::shared_ptr<TContract> instance) {
        BindInstance<TContract>(std::string(), std::move(instance));
    }

    // Binds TContract with `id` to `instance` (an empty id is the same as no id).
    template <class TContract>
    void BindInstance(std::string id, std::shared_ptr<TContract> instance) {
        auto binding = std::make_unique<Binding>();
        binding->Instance = std::move(instance);
        AddInstance(typeid(TContract), TypeName<TContract>(), std::move(id), std::move(binding));
    }

    // The object bound to T, created now if it is a single not made yet. Throws
    // Engine::Exception naming the type when T is not bound, or when creating it needs itself;
    // a failure of a constructor propagates unchanged and the next Resolve tries again.
    template <class T>
    std::shared_ptr<T> Resolve() {
        return std::static_pointer_cast<T>(ResolveErased(typeid(T), TypeName<T>(), {}));
    }

    // The object bound to T under `id`. Throws Engine::Exception naming the type and id when
    // there is none.
    template <class T>
    std::shared_ptr<T> Resolve(const std::string& id) {
        return std::static_pointer_cast<T>(ResolveErased(typeid(T), TypeName<T>(), id));
    }

    template <class T>
    bool HasBinding(const std::string& id = {}) const {
        return _bindings.contains(Key(typeid(T), id));
    }

    // Drops every binding and the container's shares of its instances, newest first.
    void Reset();

private:
    using Key = std::pair<std::type_index, std::string>;

    struct Binding {
        std::string TypeName;
        std::string Id;
        std::shared_ptr<void> (*Create)(DiContainer&) = nullptr;  // null for bound instances
        std::shared_ptr<void> Instance;
        bool Resolving = false;
    };

    void Add(std::type_index type, std::string typeName, std::string id, std::unique_ptr<Binding> binding);
    void AddInstance(std::type_index type, std::string typeName, std::string id, std::unique_ptr<Binding> binding);
    std::shared_ptr<void> ResolveErased(std::type_index type, const std::string& typeName, const std::string& id);
    std::string ResolvingChain() const;

    std::map<Key, std::unique_ptr<Binding>> _bindings;
    std::vector<Binding*> _creationOrder;
    std::vector<const Binding*> _resolving;
};

}  // namespace Engine
