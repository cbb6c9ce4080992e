#pragma once

#include <vector>

#include "engine/scene/ObjectRef.h"
#include "framework/ui/IUIWidget.h"
#include "framework/ui/UICanvasHolder.h"
#include "framework/ui/UIReference.h"
#include "framework/ui/UIService.h"
#include "framework/ui/WidgetMarkers.h"

namespace Orvelt::UISystem {

// The part of the UI service that knows the widget kinds: it puts each widget's layout in its
// place and runs what belongs to one kind (the fader behind dialogues). The service calls the
// root assistant at fixed points of its flows, one widget at a time.
class UIService::Assistant {
public:
    virtual ~Assistant() = default;
    Assistant(const Assistant&) = delete;
    Assistant& operator=(const Assistant&) = delete;

    virtual void Mount(IUIWidget& widget) = 0;
    virtual void AssistPreOpening(IUIWidget& widget) = 0;
    virtual void AssistPreClosing(IUIWidget& widget) = 0;
    virtual void AssistPreHiding(IUIWidget& widget) = 0;
    virtual void AssistPreShowing(IUIWidget& widget) = 0;
    virtual void AssistAfterOpening(IUIWidget& widget) = 0;
    virtual void AssistAfterClosing(IUIWidget& widget) = 0;
    virtual void AssistAfterHiding(IUIWidget& widget) = 0;
    virtual void AssistAfterShowing(IUIWidget& widget) = 0;

protected:
    Assistant() = default;
};

// An assistant of one kind: each operation receives the widget as a TWidget (null when it is
// not one); every hook but Mount does nothing unless overridden.
template <class TWidget>
class UIService::KindAssistant : public UIService::Assistant {
public:
    void Mount(IUIWidget& widget) final { Mount(As(widget)); }
    void AssistPreOpening(IUIWidget& widget) final { AssistPreOpening(As(widget)); }
    void AssistPreClosing(IUIWidget& widget) final { AssistPreClosing(As(widget)); }
    void AssistPreHiding(IUIWidget& widget) final { AssistPreHiding(As(widget)); }
    void AssistPreShowing(IUIWidget& widget) final { AssistPreShowing(As(widget)); }
    void AssistAfterOpening(IUIWidget& widget) final { AssistAfterOpening(As(widget)); }
    void AssistAfterClosing(IUIWidget& widget) final { AssistAfterClosing(As(widget)); }
    void AssistAfterHiding(IUIWidget& widget) final { AssistAfterHiding(As(widget)); }
    void AssistAfterShowing(IUIWidget& widget) final { AssistAfterShowing(As(widget)); }

protected:
    KindAssistant() = default;

    virtual void AssistPreOpening(TWidget*) {}
    virtual void AssistPreClosing(TWidget*) {}
    virtual void AssistPreHiding(TWidget*) {}
    virtual void AssistPreShowing(TWidget*) {}
    virtual void AssistAfterOpening(TWidget*) {}
    virtual void AssistAfterClosing(TWidget*) {}
    virtual void AssistAfterHiding(TWidget*) {}
    virtual void AssistAfterShowing(TWidget*) {}
    virtual void Mount(TWidget* widget) = 0;

private:
    static TWidget* As(IUIWidget& widget) { return dynamic_cast<TWidget*>(&widget); }
};

// Screens on the screen layer.
class UIService::ScreenAssistant final : public UIService::KindAssistant<IScreen> {
public:
    explicit ScreenAssistant(UICanvasHolder& canvasHolder) : _canvasHolder(canvasHolder) {}

protected:
    void Mount(IScreen* widget) override;

private:
    const Engine::ObjectRef<UICanvasHolder> _canvasHolder;
};

// Tooltips on the tooltip layer.
class UIService::TooltipAssistant final : public UIService::KindAssistant<ITooltip> {
public:
    explicit TooltipAssistant(UICanvasHolder& canvasHolder) : _canvasHolder(canvasHolder) {}

protected:
    void Mount(ITooltip* widget) override;

private:
    const Engine::ObjectRef<UICanvasHolder> _canvasHolder;
};

// Embedded widgets under their mount point; without one the layout stays where it is (a part of
// its parent's layout).
class UIService::EmbeddedWidgetAssistant final : public UIService::KindAssistant<IEmbeddedWidget> {
public:
    EmbeddedWidgetAssistant() = default;

protected:
    void Mount(IEmbeddedWidget* widget) override;
};

// Dialogues on the dialogue layer, with the background fader just below the top dialogue that
// asks for it (among those open, opening or showing), or hidden when none does.
class UIService::DialogueAssistant final : public UIService::KindAssistant<IDialogue> {
public:
    explicit DialogueAssistant(UICanvasHolder& canvasHolder) : _canvasHolder(canvasHolder) {}

protected:
    void AssistPreOpening(IDialogue* dialogue) override;
    void AssistPreShowing(IDialogue* dialogue) override;
    void AssistAfterClosing(IDialogue* dialogue) override;
    void AssistAfterHiding(IDialogue* dialogue) override;
    void Mount(IDialogue* dialogue) override;

private:
    void ShowFaderIfAsked(IDialogue& dialogue);
    void ShowFader(IDialogue& dialogue);
    void ShowFaderOnLastAvailable();
    void HideFader();

    const Engine::ObjectRef<UICanvasHolder> _canvasHolder;
    // The dialogues mounted and not yet closed, each once, in the order of mounting (weak).
    std::vector<UIReference> _dialogues;
};

// Picks the assistant of a widget's kind by its marker, in the order dialogue, embedded
// widget, screen, tooltip; a widget of no kind fails with NotImplementedException.
class UIService::RootAssistant final : public UIService::Assistant {
public:
    explicit RootAssistant(UICanvasHolder& canvasHolder);

    void Mount(IUIWidget& widget) override { ChoseAssistant(widget).Mount(widget); }
    void AssistPreOpening(IUIWidget& widget) override { ChoseAssistant(widget).AssistPreOpening(widget); }
    void AssistPreClosing(IUIWidget& widget) override { ChoseAssistant(widget).AssistPreClosing(widget); }
    void AssistPreHiding(IUIWidget& widget) override { ChoseAssistant(widget).AssistPreHiding(widget); }
    void AssistPreShowing(IUIWidget& widget) override { ChoseAssistant(widget).AssistPreShowing(widget); }
    void AssistAfterOpening(IUIWidget& widget) override { ChoseAssistant(widget).AssistAfterOpening(widget); }
    void AssistAfterClosing(IUIWidget& widget) override { ChoseAssistant(widget).AssistAfterClosing(widget); }
    void AssistAfterHiding(IUIWidget& widget) override { ChoseAssistant(widget).AssistAfterHiding(widget); }
    void AssistAfterShowing(IUIWidget& widget) override { ChoseAssistant(widget).AssistAfterShowing(widget); }

private:
    Assistant& ChoseAssistant(IUIWidget& widget);

    DialogueAssistant _dialogueAssistant;
    ScreenAssistant _screenAssistant;
    TooltipAssistant _tooltipAssistant;
    EmbeddedWidgetAssistant _embeddedWidgetAssistant;
};

// The root assistant met a widget that carries none of the four kind markers.
class NotImplementedException : public Engine::Exception {
public:
    explicit NotImplementedException(const std::string& message) : Engine::Exception(message) {}
};

}  // namespace Orvelt::UISystem
