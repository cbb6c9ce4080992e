#pragma once

#include <string_view>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/PointerEventData.h"

namespace Orvelt::UISystem {

// Takes the pointer clicks on its object's UI element (and on elements below it that have no
// nearer handler) and raises OnPointerClickDetected with each one; with no handler the click
// goes nowhere. The UI stage uses two: the background panel and the fader's.
class UIClickPanel final : public Engine::Component, public Engine::UI::IPointerClickHandler {
public:
    static constexpr std::string_view SerializedName = "Orvelt.UISystem.UIClickPanel";
    static void DescribeFields(Engine::FieldTable<UIClickPanel>) {}

    Engine::EventView<const Engine::UI::PointerEventData&>& OnPointerClickDetected() { return _onPointerClickDetected; }

    void OnPointerClick(const Engine::UI::PointerEventData& eventData) override;

private:
    Engine::Event<const Engine::UI::PointerEventData&> _onPointerClickDetected;
};

}  // namespace Orvelt::UISystem
