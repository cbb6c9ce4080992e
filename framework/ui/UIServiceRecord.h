#pragma once

// The UI service's record of one widget, shared by the service's source files only.

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/scene/ObjectRef.h"
#include "engine/tasks/CompletionSource.h"
#include "engine/types/TypeName.h"
#include "framework/mvvm/Layout.h"
#include "framework/ui/UIService.h"

namespace Orvelt::UISystem {

// What the service knows of one widget it made, from creation until its tree has closed.
struct UIService::WidgetRecord {
    std::shared_ptr<IUIWidget> Widget;
    UIReference Reference;
    // The widget class asked for (named in failures).
    const std::type_info* RequestedType = nullptr;
    bool HasParent = false;
    std::weak_ptr<WidgetRecord> Parent;
    // Every widget created under this one, registered or not yet.
    std::vector<std::weak_ptr<WidgetRecord>> Children;

    // From creation until Created (or a failed assembly).
    bool Assembling = true;
    // Children started while this widget assembled: it is Created only after all of them.
    std::vector<RecordPtr> AwaitedChildren;
    // A parent's assembly waits for (and reports) this widget's assembly.
    bool ObservedByParent = false;
    Engine::CompletionSource<> Assembled;
    bool InRootTable = false;
    bool RegisteredUnderParent = false;
    // The layout fetched by key (of whatever class it turned out to be), given back on close.
    Engine::ObjectRef<Orvelt::MVVM::Layout> FetchedLayout;
    Engine::ObjectRef<UILayout> Layout;
    bool LayoutWasActive = true;

    bool OpenStarted = false;
    bool Initialized = false;
    bool OpenCompleted = false;
    // Set when a closing condition or request came while the widget was opening: the animated
    // flag to close it with once the opening has completed.
    std::optional<bool> CloseWhenOpened;
    Engine::EventHandlerId ConditionHandler = 0;
    Engine::EventHandlerId RequestHandler = 0;
    Engine::EventHandlerId ClickHandler = 0;

    bool CloseBegun = false;
    // Completes when the widget's close has finished (whatever its outcome).
    Engine::CompletionSource<> Closed;
    // The widget has left the tables (closed, torn down, or the service is gone).
    bool Forgotten = false;
};

namespace detail {

// A class's name as failures give it.
inline std::string ClassName(const std::type_info& type) { return Engine::DottedTypeName(type); }

}  // namespace detail

}  // namespace Orvelt::UISystem
