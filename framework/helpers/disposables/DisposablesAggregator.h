#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"

namespace Orvelt::DisposablesAggregation {

// Something disposables can be handed to.
class IAddOnlyDisposablesAggregator {
public:
    virtual ~IAddOnlyDisposablesAggregator() = default;
    virtual void Add(std::unique_ptr<Engine::IDisposable> disposable) = 0;
};

// Collects disposables and disposes them all at once.
class IDisposablesAggregator : public IAddOnlyDisposablesAggregator, public Engine::IDisposable {};

// Owns what it is given. Dispose() disposes every entry in the order added and keeps them, so a
// second Dispose() disposes each again; a throwing entry stops it there.
class DisposablesAggregator final : public IDisposablesAggregator {
public:
    void Add(std::unique_ptr<Engine::IDisposable> disposable) override {
        _disposables.push_back(std::move(disposable));
    }

    void Dispose() override {
        // By index: an entry may add to the list while it is disposed.
        for (std::size_t i = 0; i < _disposables.size(); ++i)
            if (_disposables[i]) _disposables[i]->Dispose();
    }

private:
    std::vector<std::unique_ptr<Engine::IDisposable>> _disposables;
};

}  // namespace Orvelt::DisposablesAggregation
