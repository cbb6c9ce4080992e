#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Exception.h"
#include "engine/core/HandlerList.h"
#include "engine/core/Log.h"

namespace Pellmar::GamePlay {

template <class Signature>
class UnitEvent;

// One event of a unit's combat model, on the rule of Engine::HandlerList: handlers run in the
// order they were added, over a snapshot taken when the raise starts; a handler removed meanwhile
// is skipped. Only the model raises it; its view and pictures get the View.
//
// Two ways to raise it. Notify is for notices to the unit's pictures: every handler runs, and one
// that throws is written to the log without stopping the others or the model. Request is for
// questions the model asks its view: every handler runs, the last one's answer is returned (none
// when there is no handler) and a failure propagates to the caller.
template <class R, class... Args>
class UnitEvent<R(Args...)> : public Engine::HandlerList<R(Args...)> {
public:
    // What listeners get: add and remove, no raise.
    using View = Engine::HandlerList<R(Args...)>;

    UnitEvent() = default;
    ~UnitEvent() = default;

    using View::Clear;

    // Runs every handler; a failing one is logged as "<name> handler failed: <what>". The
    // arguments go to each handler as they came: a copy here would cost every shared
    // pointer among them a count up and down on each raise.
    void Notify(std::string_view name, const Args&... args) const
        requires std::is_void_v<R>
    {
        this->ForEach([&](const auto& handler) {
            try {
                handler(args...);
            } catch (...) {
                Engine::Log::Error(std::string(name) +
                                   " handler failed: " + Engine::DescribeException(std::current_exception()));
            }
        });
    }

    // Runs every handler and gives the last one's answer; failures propagate.
    std::optional<R> Request(const Args&... args) const
        requires(!std::is_void_v<R>)
    {
        std::optional<R> answer;
        this->ForEach([&](const auto& handler) {
            answer.reset();
            answer.emplace(handler(args...));
        });
        return answer;
    }
};

}  // namespace Pellmar::GamePlay
