#pragma once

namespace Engine::UI {

// Registers every UI component type, so templates and scenes can name them
// ("Engine.UI.Canvas", "Engine.UI.RectTransform", ...). Repeats do nothing.
void RegisterComponents();

}  // namespace Engine::UI
