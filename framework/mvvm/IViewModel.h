#pragma once

namespace Orvelt::MVVM {

// The marker every view model implements. View models are shared: their creator owns them,
// views only refer to them.
class IViewModel {
public:
    virtual ~IViewModel() = default;
};

}  // namespace Orvelt::MVVM
