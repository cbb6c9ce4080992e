/*
 * Derives the target graphic's tint from the button's state and raises the click event. The
 * setters, Awake and a change of the pressed state all end in RefreshTint, which works the colour
 * out afresh from the current flags and canvas groups instead of tracking transitions.
 */
#include "engine/ui/Button.h"

#include "engine/scene/FieldCodecs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine::UI {

void Button::DescribeFields(FieldTable<Button> fields) {
    fields.Add("Interactable", &Button::_interactable)
        .Add("TargetGraphic", &Button::_targetGraphic)
        .Add("NormalColor", &Button::_normalColor)
        .Add("PressedColor", &Button::_pressedColor)
        .Add("DisabledColor", &Button::_disabledColor);
}

void Button::SetInteractable(bool interactable) {
    _interactable = interactable;
    RefreshTint();
}

bool Button::IsInteractable() const { return _interactable && CanvasGroup::InteractableInHierarchy(GetGameObject()); }

void Button::SetTargetGraphic(Graphic* graphic) {
    _targetGraphic = ObjectRef<Graphic>(graphic);
    RefreshTint();
}

void Button::RefreshTint() {
    Graphic* graphic = _targetGraphic.TryGet();
    if (graphic == nullptr) return;
    // Disabled outranks pressed: a held button that is switched off shows _disabledColor, and goes
    // back to _pressedColor if it is switched on while _pressed is still true.
    graphic->SetTint(!IsInteractable() ? _disabledColor : _pressed ? _pressedColor : _normalColor);
}

void Button::ShowPressed(bool pressed) {
    if (pressed == _pressed) return;
    _pressed = pressed;
    RefreshTint();
}

void Button::Awake() {
    // A button without a target tints the graphic on its own object, as one expects.
    if (_targetGraphic.IsEmpty()) _targetGraphic = ObjectRef<Graphic>(GetComponent<Graphic>());
    RefreshTint();
}

void Button::OnPointerClick(const PointerEventData& eventData) {
    // Interactability is computed again at the click, so a canvas group switched off since the
    // last tint refresh still blocks it.
    if (eventData.Button != 0 || !IsActiveAndEnabled() || !IsInteractable()) return;
    _onClick.Raise();
}

}  // namespace Engine::UI
