/*
 * Gives callers typed operations for creating, opening, showing, hiding and closing widgets. The
 * typed ones turn TWidget into a WidgetClass and forward to five protected virtual functions, so
 * an implementer writes no templates; embedded forms put an empty value where the caller gave no
 * key, layout or mount point. Embedded widgets come back as IUIWidget and are cast to the caller's
 * type on the way out, while Open and OpenAsync yield a UIReference, which the tree operations
 * then take. Pool warming is inherited, so the same object can fill the layout pool before the
 * first widget opens.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/scene/ObjectRef.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Task.h"
#include "framework/mvvm/IViewModel.h"
#include "framework/pooling/IPoolWarmer.h"
#include "framework/ui/IUIWidget.h"
#include "framework/ui/StateChangedArgs.h"
#include "framework/ui/UIBehaviourOptions.h"
#include "framework/ui/UILayout.h"
#include "framework/ui/UIReference.h"
#include "framework/ui/WidgetClass.h"

namespace Orvelt::UISystem {

// Creates widgets over pooled UI layouts and runs their lifecycle over whole widget trees.
//
// Arguments throughout: `viewModel` is the opener's (the service never disposes it); `facadeKey`
// the key of a layout to fetch from the layout pool (none: use `facade`); `facade` an existing
// layout used instead of a key; `parent` the reference of the parent widget (none for a root);
// `parenTransform` the mount point of an embedded widget's layout; `options` the widget's
// options (null: its defaults); `handler` a state handler added before the widget's first
// state change (null: none).
//
// The forms without "Async" start a flow and return before it ends, dropping its task; the
// "Async" forms fail their task with the flow's failure. The typed operations are written once
// over the virtual forms below them, which take the widget class at run time.
class IUIService : public Orvelt::Pooling::IPoolWarmer {
public:
    using ViewModelPtr = std::shared_ptr<Orvelt::MVVM::IViewModel>;
    using OptionsPtr = std::shared_ptr<UIBehaviourOptions>;
    using MountPoint = Engine::ObjectRef<Engine::Transform>;

    // 1, 2: creates and opens a screen, dialogue or tooltip.
    template <class TWidget>
    UIReference Open(ViewModelPtr viewModel, std::optional<std::string> facadeKey, UIReference parent = {},
                     OptionsPtr options = nullptr, StateChangedHandler handler = nullptr) {
        // TWidget appears in no parameter, so callers must name it, as in Open<TWidget>(viewModel,
        // key). No existing layout can be handed over here, so facadeKey needs a value.
        return OpenWidget(WidgetClass::Of<TWidget>(), std::move(viewModel), std::move(facadeKey), std::move(parent),
                          std::move(options), std::move(handler));
    }
    // For callers that must wait for the opening to end or learn that it failed; Open gives them
    // no task to learn that from.
    template <class TWidget>
    Engine::Task<UIReference> OpenAsync(ViewModelPtr viewModel, std::optional<std::string> facadeKey,
                                        UIReference parent = {}, OptionsPtr options = nullptr,
                                        StateChangedHandler handler = nullptr) {
        // Returns the core's task directly. This function is no coroutine itself, so the arguments
        // are moved straight through and no extra frame is made.
        return OpenWidgetAsync(WidgetClass::Of<TWidget>(), std::move(viewModel), std::move(facadeKey),
                               std::move(parent), std::move(options), std::move(handler));
    }

    // 3 to 14: flows over existing widget trees.
    virtual void Show(const UIReference& reference, bool animated) = 0;
    virtual void Hide(const UIReference& reference, bool animated) = 0;
    // Takes the reference by value, unlike Show: a coroutine keeps such a parameter in its frame,
    // so the caller's own reference may go away while the flow runs.
    virtual Engine::Task<> ShowAsync(UIReference reference, bool animated) = 0;
    virtual Engine::Task<> HideAsync(UIReference reference, bool animated) = 0;
    // Has no `animated` flag, unlike Close, so the caller can't choose here between closing with
    // and without animations.
    virtual void CloseAll() = 0;
    virtual Engine::Task<> CloseAllAsync() = 0;
    virtual void Close(const UIReference& reference, bool animated) = 0;
    // Await this form before work that relies on the widget being closed, since Close may return
    // while the flow is still running.
    virtual Engine::Task<> CloseAsync(UIReference reference, bool animated) = 0;
    // A handler added after Open may have missed changes, because the flow has already started.
    // One that must see the first change belongs in the `handler` argument of the opening call.
    virtual void AddEventHandler(const UIReference& reference, const StateChangedHandler& handler) = 0;
    virtual void RemoveEventHandler(const UIReference& reference, const StateChangedHandler& handler) = 0;
    // Neither this nor ShowActiveWidgets has an Async form, so there is no task to await or to
    // carry a failure.
    virtual void HideActiveWidgets() = 0;
    virtual void ShowActiveWidgets() = 0;

    // 15 to 26: embedded widgets, for widgets only (each passes its own reference as `parent`).
    // 15, 16: creates and assembles an embedded widget without opening it (it opens with its tree).
    template <class TWidget>
    std::shared_ptr<TWidget> CreateEmbeddedWidget(ViewModelPtr viewModel, std::optional<std::string> facadeKey,
                                                  UIReference parent, MountPoint parenTransform,
                                                  OptionsPtr options = nullptr, StateChangedHandler handler = nullptr) {
        // TWidget is both the class asked for and the class made. The layout is {} because the key
        // is the source here, so a facadeKey of std::nullopt would leave the core with neither.
        return Typed<TWidget>(CreateEmbedded(WidgetClass::Of<TWidget>(), WidgetClass::Of<TWidget>(),
                                             std::move(viewModel), std::move(facadeKey), {}, std::move(parent),
                                             std::move(parenTransform), std::move(options), std::move(handler)));
    }
    // The second argument's type picks the overload: an ObjectRef<UILayout> comes here, a string
    // goes to the form above. A bare {} converts to both and is ambiguous.
    template <class TWidget>
    std::shared_ptr<TWidget> CreateEmbeddedWidget(ViewModelPtr viewModel, Engine::ObjectRef<UILayout> facade,
                                                  UIReference parent, MountPoint parenTransform,
                                                  OptionsPtr options = nullptr, StateChangedHandler handler = nullptr) {
        // std::nullopt is the signal to use `facade`. The mount point is still passed on, unlike
        // in the opening forms over an existing layout.
        return Typed<TWidget>(CreateEmbedded(WidgetClass::Of<TWidget>(), WidgetClass::Of<TWidget>(),
                                             std::move(viewModel), std::nullopt, std::move(facade), std::move(parent),
                                             std::move(parenTransform), std::move(options), std::move(handler)));
    }
    // 17, 18: the same with the class made chosen at run time (it must be a TWidget).
    template <class TWidget>
    std::shared_ptr<TWidget> CreateEmbeddedWidget(const WidgetClass& widgetType, ViewModelPtr viewModel,
                                                  std::optional<std::string> facadeKey, UIReference parent,
                                                  MountPoint parenTransform, OptionsPtr options = nullptr,
                                                  StateChangedHandler handler = nullptr) {
        // If TWidget is a base class and `widgetType` stands for a class derived from it, the core
        // makes the derived widget and the caller receives it as a shared_ptr to the base.
        return Typed<TWidget>(CreateEmbedded(WidgetClass::Of<TWidget>(), widgetType, std::move(viewModel),
                                             std::move(facadeKey), {}, std::move(parent), std::move(parenTransform),
                                             std::move(options), std::move(handler)));
    }
    template <class TWidget>
    std::shared_ptr<TWidget> CreateEmbeddedWidget(const WidgetClass& widgetType, ViewModelPtr viewModel,
                                                  Engine::ObjectRef<UILayout> facade, UIReference parent,
                                                  MountPoint parenTransform, OptionsPtr options = nullptr,
                                                  StateChangedHandler handler = nullptr) {
        return Typed<TWidget>(CreateEmbedded(WidgetClass::Of<TWidget>(), widgetType, std::move(viewModel), std::nullopt,
                                             std::move(facade), std::move(parent), std::move(parenTransform),
                                             std::move(options), std::move(handler)));
    }

    // 19 to 26: creates an embedded widget and opens it in a flow of its own.
    template <class TWidget>
    std::shared_ptr<TWidget> OpenEmbeddedWidget(ViewModelPtr viewModel, std::optional<std::string> facadeKey,
                                                UIReference parent, MountPoint parenTransform,
                                                OptionsPtr options = nullptr, StateChangedHandler handler = nullptr) {
        // The widget may be returned while its opening flow is still running, so code that needs
        // it fully open should await the async form.
        return Typed<TWidget>(OpenEmbedded(WidgetClass::Of<TWidget>(), WidgetClass::Of<TWidget>(), std::move(viewModel),
                                           std::move(facadeKey), {}, std::move(parent), std::move(parenTransform),
                                           std::move(options), std::move(handler)));
    }
    // The widget arrives as the task's result, so the caller has no pointer to it from here until
    // the flow has finished. Code that needs it during the opening uses the form above.
    template <class TWidget>
    Engine::Task<std::shared_ptr<TWidget>> OpenEmbeddedWidgetAsync(ViewModelPtr viewModel,
                                                                   std::optional<std::string> facadeKey,
                                                                   UIReference parent, MountPoint parenTransform,
                                                                   OptionsPtr options = nullptr,
                                                                   StateChangedHandler handler = nullptr) {
        // Two tasks are chained: OpenEmbeddedAsync is called first, as the argument, and
        // TypedAsync then awaits its task to cast the result.
        return TypedAsync<TWidget>(OpenEmbeddedAsync(
            WidgetClass::Of<TWidget>(), WidgetClass::Of<TWidget>(), std::move(viewModel), std::move(facadeKey), {},
            std::move(parent), std::move(parenTransform), std::move(options), std::move(handler)));
    }
    // Takes no mount point, so the fourth argument is `options`. In the creating form over a
    // layout the fourth is parenTransform, which a call moved from there to here must drop.
    template <class TWidget>
    std::shared_ptr<TWidget> OpenEmbeddedWidget(ViewModelPtr viewModel, Engine::ObjectRef<UILayout> facade,
                                                UIReference parent, OptionsPtr options = nullptr,
                                                StateChangedHandler handler = nullptr) {
        // The {} after `parent` is the empty mount point. The core's arguments are positional, so
        // the order key, layout, parent, mount point has to be kept when editing these calls.
        return Typed<TWidget>(OpenEmbedded(WidgetClass::Of<TWidget>(), WidgetClass::Of<TWidget>(), std::move(viewModel),
                                           std::nullopt, std::move(facade), std::move(parent), {}, std::move(options),
                                           std::move(handler)));
    }
    // A failure to open over the given layout reaches the caller through this task; the form above
    // returns only the widget.
    template <class TWidget>
    Engine::Task<std::shared_ptr<TWidget>> OpenEmbeddedWidgetAsync(ViewModelPtr viewModel,
                                                                   Engine::ObjectRef<UILayout> facade,
                                                                   UIReference parent, OptionsPtr options = nullptr,
                                                                   StateChangedHandler handler = nullptr) {
        return TypedAsync<TWidget>(OpenEmbeddedAsync(WidgetClass::Of<TWidget>(), WidgetClass::Of<TWidget>(),
                                                     std::move(viewModel), std::nullopt, std::move(facade),
                                                     std::move(parent), {}, std::move(options), std::move(handler)));
    }
    template <class TWidget>
    std::shared_ptr<TWidget> OpenEmbeddedWidget(const WidgetClass& widgetType, ViewModelPtr viewModel,
                                                std::optional<std::string> facadeKey, UIReference parent,
                                                MountPoint parenTransform, OptionsPtr options = nullptr,
                                                StateChangedHandler handler = nullptr) {
        // `requested` stays TWidget while `widgetType` goes through unchanged, which gives the
        // core what it needs to check the class before Typed casts the result.
        return Typed<TWidget>(OpenEmbedded(WidgetClass::Of<TWidget>(), widgetType, std::move(viewModel),
                                           std::move(facadeKey), {}, std::move(parent), std::move(parenTransform),
                                           std::move(options), std::move(handler)));
    }
    // `widgetType` is forwarded as a reference and not copied here. Pass a WidgetClass that
    // outlives the task, because a coroutine taking a reference keeps only that reference in its
    // frame.
    template <class TWidget>
    Engine::Task<std::shared_ptr<TWidget>> OpenEmbeddedWidgetAsync(
        const WidgetClass& widgetType, ViewModelPtr viewModel, std::optional<std::string> facadeKey, UIReference parent,
        MountPoint parenTransform, OptionsPtr options = nullptr, StateChangedHandler handler = nullptr) {
        return TypedAsync<TWidget>(
            OpenEmbeddedAsync(WidgetClass::Of<TWidget>(), widgetType, std::move(viewModel), std::move(facadeKey), {},
                              std::move(parent), std::move(parenTransform), std::move(options), std::move(handler)));
    }
    template <class TWidget>
    std::shared_ptr<TWidget> OpenEmbeddedWidget(const WidgetClass& widgetType, ViewModelPtr viewModel,
                                                Engine::ObjectRef<UILayout> facade, UIReference parent,
                                                OptionsPtr options = nullptr, StateChangedHandler handler = nullptr) {
        return Typed<TWidget>(OpenEmbedded(WidgetClass::Of<TWidget>(), widgetType, std::move(viewModel), std::nullopt,
                                           std::move(facade), std::move(parent), {}, std::move(options),
                                           std::move(handler)));
    }
    template <class TWidget>
    Engine::Task<std::shared_ptr<TWidget>> OpenEmbeddedWidgetAsync(const WidgetClass& widgetType,
                                                                   ViewModelPtr viewModel,
                                                                   Engine::ObjectRef<UILayout> facade,
                                                                   UIReference parent, OptionsPtr options = nullptr,
                                                                   StateChangedHandler handler = nullptr) {
        // Both classes have the same C++ type, so the compiler would accept them swapped and the
        // core would check against the wrong one: the class asked for comes first, the class to
        // make second.
        return TypedAsync<TWidget>(OpenEmbeddedAsync(WidgetClass::Of<TWidget>(), widgetType, std::move(viewModel),
                                                     std::nullopt, std::move(facade), std::move(parent), {},
                                                     std::move(options), std::move(handler)));
    }

protected:
    // What the typed operations call. `requested` is the class the caller asked for (TWidget),
    // `widgetType` the class to make (the same unless chosen at run time); a facade key that is
    // none means "use `facade`".
    virtual UIReference OpenWidget(const WidgetClass& widgetType, ViewModelPtr viewModel,
                                   std::optional<std::string> facadeKey, UIReference parent, OptionsPtr options,
                                   StateChangedHandler handler) = 0;
    // Default arguments stay on the templates. On a virtual function they follow the static type
    // of the call, so an override could end up with different defaults.
    virtual Engine::Task<UIReference> OpenWidgetAsync(const WidgetClass& widgetType, ViewModelPtr viewModel,
                                                      std::optional<std::string> facadeKey, UIReference parent,
                                                      OptionsPtr options, StateChangedHandler handler) = 0;
    // Serves all four creating forms, two with a key and two with a layout. An implementation must
    // make sure that `widgetType` is a `requested`, because Typed relies on it.
    virtual std::shared_ptr<IUIWidget> CreateEmbedded(const WidgetClass& requested, const WidgetClass& widgetType,
                                                      ViewModelPtr viewModel, std::optional<std::string> facadeKey,
                                                      Engine::ObjectRef<UILayout> facade, UIReference parent,
                                                      MountPoint parenTransform, OptionsPtr options,
                                                      StateChangedHandler handler) = 0;
    // An implementation must accept an empty mount point, which the forms over an existing layout
    // pass.
    virtual std::shared_ptr<IUIWidget> OpenEmbedded(const WidgetClass& requested, const WidgetClass& widgetType,
                                                    ViewModelPtr viewModel, std::optional<std::string> facadeKey,
                                                    Engine::ObjectRef<UILayout> facade, UIReference parent,
                                                    MountPoint parenTransform, OptionsPtr options,
                                                    StateChangedHandler handler) = 0;
    // The class check has to come before the task yields its widget: TypedAsync would turn a
    // mismatch into a null pointer without an error.
    virtual Engine::Task<std::shared_ptr<IUIWidget>> OpenEmbeddedAsync(
        const WidgetClass& requested, const WidgetClass& widgetType, ViewModelPtr viewModel,
        std::optional<std::string> facadeKey, Engine::ObjectRef<UILayout> facade, UIReference parent,
        MountPoint parenTransform, OptionsPtr options, StateChangedHandler handler) = 0;

private:
    // The core has checked that the widget is a `requested`, so the cast holds.
    template <class TWidget>
    static std::shared_ptr<TWidget> Typed(const std::shared_ptr<IUIWidget>& widget) {
        // The result shares ownership with the pointer passed in, so the widget keeps one
        // reference count whichever type it is held by. A null widget gives null.
        return std::dynamic_pointer_cast<TWidget>(widget);
    }
    // Static, so the coroutine holds no pointer to the service. The task is taken by value and
    // lives in the coroutine's frame until it is awaited.
    template <class TWidget>
    static Engine::Task<std::shared_ptr<TWidget>> TypedAsync(Engine::Task<std::shared_ptr<IUIWidget>> task) {
        // A failed inner task makes the await throw, which fails the task returned here, so a
        // failed opening doesn't show up as a null widget.
        co_return std::dynamic_pointer_cast<TWidget>(co_await std::move(task));
    }
};

}  // namespace Orvelt::UISystem
