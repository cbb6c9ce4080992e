#pragma once

#include <string>
#include <string_view>

#include "engine/scene/FieldCodecs.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Transform.h"
#include "framework/mvvm/Layout.h"

namespace Pellmar::GamePlay {

// One place in a party where a unit stands. Its fields are set in the editor; reading a
// reference that was left empty or whose object is gone throws Engine::Exception.
class Slot : public Orvelt::MVVM::Layout {
public:
    static constexpr std::string_view SerializedName = "Pellmar.GamePlay.Slot";

    // The slot's name within its party: wave entries name enemy slots by it, "0" is the boss's.
    const std::string& Id() const { return _id; }
    // Where the hero steps to during a scene move (read on the hero's slot only).
    Engine::Transform& ForwardShiftPosition() const { return _forwardShiftPosition.Get(); }
    // Where the unit stands: enemies walk there after the scene move, the hero returns there.
    Engine::Transform& Position() const { return _position.Get(); }
    // Where a new unit is placed: its local position becomes the unit layout's local position.
    Engine::Transform& StartPosition() const { return _startPosition.Get(); }

    static void DescribeFields(Engine::FieldTable<Slot> fields) {
        fields.Add("Id", &Slot::_id)
            .Add("ForwardShiftPosition", &Slot::_forwardShiftPosition)
            .Add("Position", &Slot::_position)
            .Add("StartPosition", &Slot::_startPosition);
    }

private:
    std::string _id;
    Engine::ObjectRef<Engine::Transform> _forwardShiftPosition;
    Engine::ObjectRef<Engine::Transform> _position;
    Engine::ObjectRef<Engine::Transform> _startPosition;
};

}  // namespace Pellmar::GamePlay
