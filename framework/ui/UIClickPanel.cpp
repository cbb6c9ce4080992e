#include "framework/ui/UIClickPanel.h"

namespace Orvelt::UISystem {

void UIClickPanel::OnPointerClick(const Engine::UI::PointerEventData& eventData) {
    OnPointerClickDetected.Raise(eventData);
}

}  // namespace Orvelt::UISystem
