#include "game/battle/GameFieldUnit.h"

#include <exception>

#include "framework/mvvm/IViewLogic.h"

namespace Pellmar::GamePlay {

Engine::Task<> GameFieldUnit::Initialize() {
    if (_view) co_await _view->Initialize();
    ViewModel->Initialize();
}

void GameFieldUnit::DeInitialize() {
    std::exception_ptr viewFailure;
    if (_view) {
        try {
            _view->DeInitialize();
        } catch (...) {
            viewFailure = std::current_exception();
        }
    }
    // A unit taken off the field must not go on fighting because its picture failed.
    ViewModel->DeInitialize();
    if (viewFailure) std::rethrow_exception(viewFailure);
}

}  // namespace Pellmar::GamePlay
