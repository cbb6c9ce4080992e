#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Event.h"
#include "engine/core/Exception.h"
#include "framework/metacore/EntityCreationContext.h"
#include "framework/metacore/TransferModel.h"

namespace Orvelt::MetaCore {

template <class TEntity, class TTransferModel, class TCreationContext>
class DefaultEntityRepository;

// The full dotted name of a class for messages ("Pellmar.MetaGame.Player").
std::string FullTypeName(const std::type_info& type);

namespace Detail {
// `given` as a `Wanted`; throws Engine::Exception "Incorrect WHAT type provided. Provided: X,
// expected: Y" when it is of another class.
template <class Wanted, class Given>
Wanted& CastOrThrow(Given& given, const char* what) {
    auto* typed = dynamic_cast<Wanted*>(&given);
    if (typed == nullptr) {
        throw Engine::Exception(std::string("Incorrect ") + what + " type provided. Provided: " +
                                FullTypeName(typeid(given)) + ", expected: " + FullTypeName(typeid(Wanted)));
    }
    return *typed;
}
}  // namespace Detail

// A live model object kept in step with its saved record. Subclasses call FireUpdate after
// each change that must be saved; the owning repository listens to Updated.
class Entity {
public:
    virtual ~Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    virtual const std::string& Id() const = 0;
    virtual void Construct(const EntityCreationContext& context) = 0;
    virtual void ApplyUpdate(const TransferModel& model) = 0;

    // A new snapshot of the entity's state.
    std::unique_ptr<TransferModel> ToTransferModel() const { return ToTransferModelInternal(); }
    // The same snapshot, written over `into` (a record of the entity's kind, as a new snapshot
    // would be), reusing the memory it holds. Throws Engine::Exception for a record of another kind.
    void ToTransferModel(TransferModel& into) const { ToTransferModelInternal(into); }

protected:
    Entity() = default;

    virtual std::unique_ptr<TransferModel> ToTransferModelInternal() const = 0;
    virtual void ToTransferModelInternal(TransferModel& into) const = 0;
    void FireUpdate() { _updated.Raise(*this); }

private:
    template <class, class, class>
    friend class DefaultEntityRepository;

    Engine::Event<Entity&> _updated;
};

// An entity with a typed record (T1) and creation context (T2); the untyped operations test
// the given object's class and fail with a clear message on a mismatch.
template <class T1, class T2>
class EntityOf : public Entity {
public:
    const std::string& Id() const override { return _id; }

    // Throws Engine::Exception when the context is not a T2.
    void Construct(const EntityCreationContext& context) final {
        Construct(Detail::CastOrThrow<const T2>(context, "creation context"));
    }

    // Takes the record's id, then applies it. Throws Engine::Exception when it is not a T1.
    void ApplyUpdate(const TransferModel& model) final {
        const T1& typed = Detail::CastOrThrow<const T1>(model, "transfer model");
        _id = typed.Id;
        ApplyUpdate(typed);
    }

protected:
    std::unique_ptr<TransferModel> ToTransferModelInternal() const final { return ExtractTransferModel(); }
    void ToTransferModelInternal(TransferModel& into) const final {
        RefreshTransferModel(Detail::CastOrThrow<T1>(into, "transfer model"));
    }

    virtual void ApplyUpdate(const T1& model) = 0;
    virtual void Construct(const T2& context) = 0;
    virtual std::unique_ptr<T1> ExtractTransferModel() const = 0;
    // Makes `into` equal to a new ExtractTransferModel(); an entity saved often overrides it
    // to reuse the record's lists and strings.
    virtual void RefreshTransferModel(T1& into) const { into = *ExtractTransferModel(); }

private:
    std::string _id;
};

}  // namespace Orvelt::MetaCore
