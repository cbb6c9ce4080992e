/*
 * Runs a layout's initialisation hook as a task; the default hook finishes without doing anything.
 */
#include "framework/mvvm/Layout.h"

namespace Orvelt::MVVM {

Engine::Task<> Layout::OnInitialize() { co_await OnInitializeInternal(); }

Engine::Task<> Layout::OnInitializeInternal() { co_return; }

}  // namespace Orvelt::MVVM
