#include "framework/mvvm/GroupLayout.h"

namespace Orvelt::MVVM {

void GroupLayout::SetParticipantsActive(bool active) {
    // By index over a copy of each handle: activating an object may run code that edits the list.
    for (std::size_t i = 0; i < ParticipantsGameObjects.size(); ++i) {
        Engine::ObjectRef<Engine::GameObject> participant = ParticipantsGameObjects[i];
        if (Engine::GameObject* object = participant.TryGet()) object->SetActive(active);
    }
}

}  // namespace Orvelt::MVVM
