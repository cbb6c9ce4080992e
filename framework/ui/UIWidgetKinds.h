#pragma once

#include <memory>

#include "framework/ui/ClosingConditions.h"
#include "framework/ui/UIBehaviourOptions.h"
#include "framework/ui/UIWidget.h"
#include "framework/ui/WidgetMarkers.h"

namespace Orvelt::UISystem {

// The four kinds every game widget derives from. A game widget needs a public parameterless
// constructor: the UI service makes widgets from their class alone.

// A screen, on the screen layer.
template <class TLayout, class TViewModel>
class UIScreen : public UIWidget<TLayout, TViewModel, ScreenBehaviourOptions>, public IScreen {
protected:
    UIScreen() = default;

    std::shared_ptr<UIBehaviourOptions> GetDefaultOptions() override {
        return std::make_shared<ScreenBehaviourOptions>();
    }
};

// A dialogue; with CloseIfMisClick it closes on a click anywhere else.
template <class TLayout, class TViewModel>
class UIDialogue : public UIWidget<TLayout, TViewModel, DialogueBehaviourOptions>, public IDialogue {
    using Typed = UIWidget<TLayout, TViewModel, DialogueBehaviourOptions>;

protected:
    UIDialogue() = default;

    std::shared_ptr<UIBehaviourOptions> GetDefaultOptions() override {
        return std::make_shared<DialogueBehaviourOptions>();
    }
    // Read when the widget opens, so changes made to the options before then count.
    UIWidgetBase::ConditionList PrepareClosingConditions() override {
        UIWidgetBase::ConditionList conditions;
        const auto& options = Typed::Options();
        if (options->CloseIfMisClick)
            conditions.push_back(std::make_shared<MisClickClosingCondition>(this->InputProvider(), this->Reference(),
                                                                            options->Animated));
        return conditions;
    }
};

// A widget inside another widget's layout.
template <class TLayout, class TViewModel>
class UIEmbeddedWidget : public UIWidget<TLayout, TViewModel, EmbeddedWidgetBehaviourOptions>, public IEmbeddedWidget {
protected:
    UIEmbeddedWidget() = default;

    std::shared_ptr<UIBehaviourOptions> GetDefaultOptions() override {
        return std::make_shared<EmbeddedWidgetBehaviourOptions>();
    }
};

// A tooltip; its ClosingOptions choose its conditions, made in the order timer, click, mis-click.
template <class TLayout, class TViewModel>
class UITooltip : public UIWidget<TLayout, TViewModel, TooltipBehaviourOptions>, public ITooltip {
    using Typed = UIWidget<TLayout, TViewModel, TooltipBehaviourOptions>;

protected:
    UITooltip() = default;

    std::shared_ptr<UIBehaviourOptions> GetDefaultOptions() override {
        return std::make_shared<TooltipBehaviourOptions>();
    }
    UIWidgetBase::ConditionList PrepareClosingConditions() override {
        UIWidgetBase::ConditionList conditions;
        const auto& options = Typed::Options();
        if (HasFlag(options->ClosingOptions, ITooltip::ClosingOptions::Timer))
            conditions.push_back(
                std::make_shared<TimerClosingCondition>(this->Reference(), options->Animated, options->Time));
        if (HasFlag(options->ClosingOptions, ITooltip::ClosingOptions::TooltipClick))
            conditions.push_back(
                std::make_shared<ClickClosingCondition>(this->InputProvider(), this->Reference(), options->Animated));
        if (HasFlag(options->ClosingOptions, ITooltip::ClosingOptions::MisClick))
            conditions.push_back(std::make_shared<MisClickClosingCondition>(this->InputProvider(), this->Reference(),
                                                                            options->Animated));
        return conditions;
    }
};

}  // namespace Orvelt::UISystem
