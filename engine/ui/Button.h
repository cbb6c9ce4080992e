#pragma once

#include <string_view>

#include "engine/core/Event.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/ObjectRef.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace Engine::UI {

// A clickable element: a primary click on it (or on an element below it without a nearer
// handler) raises OnClick while the button is interactable. Listeners are raised over a copy
// of the list taken when the click starts, so a listener may add or remove listeners, or
// turn the button off, without disturbing this click. A click is a press and a release on the
// button (see UISystem). Its target graphic is tinted with NormalColor, PressedColor while a
// press on it is held over it, or, while not interactable (its own flag or a canvas group's),
// DisabledColor.
class Button final : public Component, public IPointerClickHandler {
public:
    static constexpr std::string_view SerializedName = "Engine.UI.Button";
    static void DescribeFields(FieldTable<Button> fields);

    // Raised by the button alone, on each click it takes.
    EventView<>& OnClick() { return _onClick; }

    // The button's own flag.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Its own flag and every canvas group above it allow interaction.
    bool IsInteractable() const;

    Graphic* TargetGraphic() const { return _targetGraphic.TryGet(); }
    void SetTargetGraphic(Graphic* graphic);
    Engine::Color NormalColor() const { return _normalColor; }
    Engine::Color PressedColor() const { return _pressedColor; }
    Engine::Color DisabledColor() const { return _disabledColor; }

    // Applies the tint of the current state to the target graphic (the UI system does this on
    // every layout pass, for groups that changed).
    void RefreshTint();

    void OnPointerClick(const PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    friend class UISystem;
    // The UI system says when a press on the button is held over it, and when not.
    void ShowPressed(bool pressed);

    Event<> _onClick;
    bool _interactable = true;
    bool _pressed = false;
    ObjectRef<Graphic> _targetGraphic;
    Engine::Color _normalColor = Engine::Color::White();
    Engine::Color _pressedColor{0.72f, 0.72f, 0.72f, 1.0f};
    Engine::Color _disabledColor{0.55f, 0.55f, 0.55f, 0.8f};
};

}  // namespace Engine::UI
