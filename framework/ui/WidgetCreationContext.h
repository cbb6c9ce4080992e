#pragma once

#include <memory>

#include "engine/scene/ObjectRef.h"
#include "engine/scene/Transform.h"
#include "framework/mvvm/IViewModel.h"
#include "framework/ui/UIBehaviourOptions.h"
#include "framework/ui/UILayout.h"
#include "framework/ui/UIReference.h"

namespace Orvelt::UISystem {

class IInputProvider;
class IUIService;
class IUIWidget;

// What a new widget is built from; handed to its Construct once and not kept. Immutable.
// The service and the input provider are the widget's owner (the UI service), which outlives
// every widget it owns.
class WidgetCreationContext {
public:
    WidgetCreationContext(UIReference reference, IUIService* uiService, IInputProvider* inputProvider,
                          std::shared_ptr<UIBehaviourOptions> options, Engine::ObjectRef<UILayout> layout,
                          std::shared_ptr<Orvelt::MVVM::IViewModel> viewModel,
                          Engine::ObjectRef<Engine::Transform> mountPoint, std::shared_ptr<IUIWidget> parent)
        : _options(std::move(options)),
          _uiService(uiService),
          _parent(std::move(parent)),
          _reference(std::move(reference)),
          _inputProvider(inputProvider),
          _mountPoint(std::move(mountPoint)),
          _layout(std::move(layout)),
          _viewModel(std::move(viewModel)) {}

    // The opener's options, or the widget's default options.
    const std::shared_ptr<UIBehaviourOptions>& Options() const { return _options; }
    IUIService* UIService() const { return _uiService; }
    // The parent widget; null for a root.
    const std::shared_ptr<IUIWidget>& Parent() const { return _parent; }
    // The new widget's own reference.
    const UIReference& Reference() const { return _reference; }
    IInputProvider* InputProvider() const { return _inputProvider; }
    // Where an embedded widget's layout goes; empty otherwise.
    const Engine::ObjectRef<Engine::Transform>& MountPoint() const { return _mountPoint; }
    const Engine::ObjectRef<UILayout>& Layout() const { return _layout; }
    const std::shared_ptr<Orvelt::MVVM::IViewModel>& ViewModel() const { return _viewModel; }

private:
    std::shared_ptr<UIBehaviourOptions> _options;
    IUIService* _uiService;
    std::shared_ptr<IUIWidget> _parent;
    UIReference _reference;
    IInputProvider* _inputProvider;
    Engine::ObjectRef<Engine::Transform> _mountPoint;
    Engine::ObjectRef<UILayout> _layout;
    std::shared_ptr<Orvelt::MVVM::IViewModel> _viewModel;
};

}  // namespace Orvelt::UISystem
