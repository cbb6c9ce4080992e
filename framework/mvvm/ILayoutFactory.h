#pragma once

#include <string>

#include "engine/scene/ObjectRef.h"
#include "engine/tasks/Task.h"
#include "framework/mvvm/CastErrors.h"
#include "framework/mvvm/Layout.h"

namespace Orvelt::MVVM {

// Hands out layouts by key and takes them back.
class ILayoutFactory {
public:
    virtual ~ILayoutFactory() = default;

    // The layout at the root of an instance for `key` (idle or new), parked out of sight; a view
    // logic brings it into the scene with SetLayoutParent. Fails when the key can't be resolved.
    virtual Engine::Task<Engine::ObjectRef<Orvelt::MVVM::Layout>> Get(std::string key) = 0;
    // Gives the layout's instance back for reuse; the caller must not use it afterwards.
    virtual void Release(Engine::ObjectRef<Orvelt::MVVM::Layout> layout) = 0;

    // The layout for `key` as a T: an empty handle stays empty, another kind of layout fails with
    // InvalidCastException (its instance stays handed out).
    template <class T>
        requires std::derived_from<T, Orvelt::MVVM::Layout>
    Engine::Task<Engine::ObjectRef<T>> Get(std::string key);
};

template <class T>
    requires std::derived_from<T, Orvelt::MVVM::Layout>
Engine::Task<Engine::ObjectRef<T>> ILayoutFactory::Get(std::string key) {
    Engine::ObjectRef<Orvelt::MVVM::Layout> layout = co_await Get(std::move(key));
    Orvelt::MVVM::Layout* found = layout.TryGet();
    if (found == nullptr) co_return Engine::ObjectRef<T>();
    T* typed = dynamic_cast<T*>(found);
    if (typed == nullptr) {
        throw InvalidCastException("Can't use a layout of type " + FullTypeName(typeid(*found)) + " as " +
                                   FullTypeName(typeid(T)) + ".");
    }
    co_return Engine::ObjectRef<T>(typed);
}

}  // namespace Orvelt::MVVM
