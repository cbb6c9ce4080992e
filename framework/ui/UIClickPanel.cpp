/*
 * Passes pointer clicks on to the handlers added through OnPointerClickDetected.
 */
#include "framework/ui/UIClickPanel.h"

namespace Orvelt::UISystem {

void UIClickPanel::OnPointerClick(const Engine::UI::PointerEventData& eventData) {
    _onPointerClickDetected.Raise(eventData);
}

}  // namespace Orvelt::UISystem
