#pragma once

#include "framework/ui/ITooltipClosingOptions.h"

namespace Orvelt::UISystem {

// How a widget behaves; openers may pass their own (of the kind's options type or derived).
// Plain mutable records.
class UIBehaviourOptions {
public:
    virtual ~UIBehaviourOptions() = default;

    // Whether the widget's closing conditions close it with its animations.
    bool Animated = true;
};

class ScreenBehaviourOptions : public UIBehaviourOptions {};

class EmbeddedWidgetBehaviourOptions : public UIBehaviourOptions {};

class DialogueBehaviourOptions : public UIBehaviourOptions {
public:
    // Show the background fader behind the dialogue.
    bool FadeBackground = false;
    // Close the dialogue on a click anywhere else.
    bool CloseIfMisClick = false;
    // The fader's opacity (despite the name), 0 to 1.
    float BackgroundTransparency = 1.0f;
};

class TooltipBehaviourOptions : public UIBehaviourOptions {
public:
    Orvelt::UISystem::TooltipClosingOptions ClosingOptions =
        Orvelt::UISystem::TooltipClosingOptions::MisClick | Orvelt::UISystem::TooltipClosingOptions::TooltipClick;
    // Seconds until a Timer condition closes the tooltip.
    float Time = 2.0f;
};

}  // namespace Orvelt::UISystem
