/*
 * Maps a contract type and id to a binding and turns the binding into a shared object on demand.
 * Add refuses a duplicate key; ResolveErased returns the instance a binding already has, or runs
 * its Create function, which calls back into the same container for the dependencies. Two lists of
 * raw pointers refer to bindings owned by the map: the creation order, which Reset walks
 * backwards, and the stack of bindings under construction, which supplies the chain in error
 * messages.
 */
#include "engine/di/DiContainer.h"

#include "engine/core/Exception.h"

namespace Engine {

namespace {

std::string Describe(const std::string& typeName, const std::string& id) {
    return id.empty() ? typeName : typeName + " with id \"" + id + "\"";
}

}  // namespace

DiContainer::~DiContainer() { Reset(); }

DiContainer& DiContainer::Project() {
    static DiContainer project;
    return project;
}

void DiContainer::ResetProject() { Project().Reset(); }

void DiContainer::Reset() {
    // Taken out first, so the container is already empty while the instances go.
    auto bindings = std::move(_bindings);
    // These pointers lead into the bindings now owned by the local map, so that map has to stay
    // alive until the loop below is done.
    auto order = std::move(_creationOrder);
    _bindings.clear();
    _creationOrder.clear();
    _resolving.clear();
    while (!order.empty()) {
        order.back()->Instance.reset();
        order.pop_back();
    }
}

void DiContainer::Add(std::type_index type, std::string typeName, std::string id, std::unique_ptr<Binding> binding) {
    // The id is copied here because the error message and the binding still need it.
    Key key(type, id);
    if (_bindings.contains(key)) throw Exception(Describe(typeName, id) + " is already bound.");
    binding->TypeName = std::move(typeName);
    binding->Id = std::move(id);
    _bindings.emplace(std::move(key), std::move(binding));
}

void DiContainer::AddInstance(std::type_index type, std::string typeName, std::string id,
                              std::unique_ptr<Binding> binding) {
    if (!binding->Instance) throw Exception("Can't bind an empty instance of " + Describe(typeName, id) + ".");
    // Taken before the move empties the pointer, and listed only once Add has succeeded: a refused
    // duplicate is destroyed and must not stay in the creation order.
    Binding* added = binding.get();
    Add(type, std::move(typeName), std::move(id), std::move(binding));
    _creationOrder.push_back(added);
}

std::string DiContainer::ResolvingChain() const {
    std::string chain;
    for (const Binding* binding : _resolving) {
        if (!chain.empty()) chain += " -> ";
        chain += Describe(binding->TypeName, binding->Id);
    }
    return chain;
}

std::shared_ptr<void> DiContainer::ResolveErased(std::type_index type, const std::string& typeName,
                                                 const std::string& id) {
    const auto found = _bindings.find(Key(type, id));
    if (found == _bindings.end()) {
        std::string message = "No binding for " + Describe(typeName, id) + ".";
        if (!_resolving.empty()) message += " Needed while resolving " + ResolvingChain() + ".";
        throw Exception(message);
    }
    Binding& binding = *found->second;
    if (binding.Instance) return binding.Instance;
    // Reached only when there is no instance yet and creation has already begun: if A needs B and
    // B needs A, the message reads "A -> B -> A".
    if (binding.Resolving) {
        throw Exception("Dependency cycle while resolving " + ResolvingChain() + " -> " +
                        Describe(binding.TypeName, binding.Id) + ".");
    }

    // Unwinds the resolving state also when a constructor throws, so the next Resolve retries.
    struct ResolvingScope {
        DiContainer& Container;
        Binding& Current;
        ResolvingScope(DiContainer& container, Binding& current) : Container(container), Current(current) {
            Current.Resolving = true;
            Container._resolving.push_back(&Current);
        }
        ~ResolvingScope() {
            Current.Resolving = false;
            Container._resolving.pop_back();
        }
    };
    std::shared_ptr<void> instance;
    {
        ResolvingScope scope(*this, binding);
        instance = binding.Create(*this);
    }
    // Recorded after Create returns, so dependencies made during the call stand earlier in the
    // list and Reset releases them later.
    binding.Instance = instance;
    _creationOrder.push_back(&binding);
    return instance;
}

}  // namespace Engine
