#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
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

    // Runs every handler; a failing one is logged as "<name> handler failed: <what>". Every
    // handler gets the arguments the raise was given (see HandedTo).
    void Notify(std::string_view name, const std::remove_cvref_t<Args>&... args) const
        requires std::is_void_v<R>
    {
        this->ForEach([&](const auto& handler) {
            try {
                Handed given(args...);
                std::apply(handler, given);
            } catch (...) {
                Engine::Log::Error(std::string(name) +
                                   " handler failed: " + Engine::DescribeException(std::current_exception()));
            }
        });
    }

    // Runs every handler and gives the last one's answer; failures propagate.
    std::optional<R> Request(const std::remove_cvref_t<Args>&... args) const
        requires(!std::is_void_v<R>)
    {
        std::optional<R> answer;
        this->ForEach([&](const auto& handler) {
            Handed given(args...);
            answer.reset();
            answer.emplace(std::apply(handler, given));
        });
        return answer;
    }

private:
    // What one handler is handed of an argument: the raise's own value where the handler takes
    // it by value or by const reference (no copy, so no shared pointer counts up and down on
    // each raise), a copy of its own where it takes a mutable reference, so a handler that
    // changes its argument changes nothing the later handlers see.
    template <class Arg>
    using HandedTo =
        std::conditional_t<std::is_lvalue_reference_v<Arg> && !std::is_const_v<std::remove_reference_t<Arg>>,
                           std::remove_cvref_t<Arg>, const std::remove_cvref_t<Arg>&>;
    using Handed = std::tuple<HandedTo<Args>...>;
};

}  // namespace Pellmar::GamePlay
