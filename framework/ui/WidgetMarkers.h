#pragma once

#include "framework/ui/ITooltipClosingOptions.h"
#include "framework/ui/IUIWidget.h"

namespace Orvelt::UISystem {

// The four widget kinds. The UI service tells a widget's kind by these markers (dynamic_cast);
// they add no member. Virtual bases, so a widget is one IUIWidget whatever it marks.

// A screen, on the screen layer.
class IScreen : public virtual IUIWidget {};
// A dialogue, on the dialogue layer, optionally over the background fader.
class IDialogue : public virtual IUIWidget {};
// A widget inside another widget's layout, under its mount point.
class IEmbeddedWidget : public virtual IUIWidget {};
// A tooltip, on the tooltip layer.
class ITooltip : public virtual IUIWidget {
public:
    using ClosingOptions = Orvelt::UISystem::TooltipClosingOptions;
};

}  // namespace Orvelt::UISystem
