#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Exception.h"

namespace Pellmar::UI {

// A widget's view model; throws Engine::Exception naming the widget when it was opened without
// one (the UI service allows that, these widgets do not).
template <class T>
T& RequireViewModel(const std::shared_ptr<T>& viewModel, std::string_view widget) {
    if (!viewModel) throw Engine::Exception(std::string(widget) + " was opened without a view model.");
    return *viewModel;
}

}  // namespace Pellmar::UI
