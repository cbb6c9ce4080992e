#pragma once

#include "engine/core/Event.h"
#include "engine/ui/PointerEventData.h"
#include "framework/ui/UIReference.h"

namespace Orvelt::UISystem {

// Relays clicks to whoever listens (the click and mis-click closing conditions).
class IInputProvider {
public:
    virtual ~IInputProvider() = default;

    // A click on the layout of an open widget, with that widget's reference.
    virtual Engine::EventView<const UIReference&, const Engine::UI::PointerEventData&>& OnClickDetected() = 0;
    // A click on the background (on no widget).
    virtual Engine::EventView<const Engine::UI::PointerEventData&>& OnRootClickDetected() = 0;
};

}  // namespace Orvelt::UISystem
