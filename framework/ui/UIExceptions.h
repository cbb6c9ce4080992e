#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/Exception.h"

namespace Orvelt::UISystem {

// Classes are named in messages by their dotted full name ("Pellmar.UI.BattleScreen"). A
// failure without a cause carries a fresh, empty Engine::Exception as its inner exception.

// Base of the UI service's failures.
class UIServiceException : public Engine::AggregateException {
public:
    UIServiceException(const std::string& message, std::exception_ptr inner)
        : Engine::AggregateException(message, std::move(inner)) {}
};

// Base of the widgets' failures.
class UIWidgetException : public Engine::AggregateException {
protected:
    UIWidgetException(const std::string& message, std::exception_ptr inner)
        : Engine::AggregateException(message, std::move(inner)) {}
};

// Neither a layout key nor a layout that exists.
class InvalidFacadeArguments : public UIServiceException {
public:
    InvalidFacadeArguments();
};

// The widget of class `widgetType` (the class asked for) could not be made or registered.
class UIWidgetCreationException : public UIServiceException {
public:
    UIWidgetCreationException(const std::type_info& widgetType, std::exception_ptr inner);
};

// An embedded widget class given to Open.
class EmbeddedWidgetCreationException : public UIServiceException {
public:
    EmbeddedWidgetCreationException();
};

// A class that is not an embedded widget given to an embedded-widget operation.
class WidgetCreationException : public UIServiceException {
public:
    WidgetCreationException();
};

// A widget constructed with options of class `provided` where it takes `expected`.
class IncorrectOptionsType : public UIServiceException {
public:
    IncorrectOptionsType(const std::type_info& provided, const std::type_info& expected);
};

// A widget opened while its parent is still opening.
class InvalidOpening : public UIServiceException {
public:
    InvalidOpening();
};

// The open flow failed; `inner` says why.
class UIWidgetOpeningException : public UIServiceException {
public:
    explicit UIWidgetOpeningException(std::exception_ptr inner);
};

// Closing a widget of class `widget` failed.
class UIWidgetClosingException : public UIServiceException {
public:
    UIWidgetClosingException(const std::type_info& widget, std::exception_ptr inner);
};

// De-initialising a closed widget of class `widget` failed.
class UIWidgetDeInitializationException : public UIServiceException {
public:
    UIWidgetDeInitializationException(const std::type_info& widget, std::exception_ptr inner);
};

class UIWidgetInitializationException : public UIServiceException {
public:
    explicit UIWidgetInitializationException(std::exception_ptr inner);
};

// A parent reference that names no live widget of the service, for a widget of `widgetType`.
class InvalidParentException : public UIServiceException {
public:
    explicit InvalidParentException(const std::type_info& widgetType);
};

// A reference whose widget the service no longer holds.
class InvalidUIReferenceAccessException : public UIServiceException {
public:
    InvalidUIReferenceAccessException();
};

// PlayAnimation with an id the layout does not hold.
class AnimationNotFound : public UIWidgetException {
public:
    explicit AnimationNotFound(std::string_view id);
};

// GetChildWidget without a matching child.
class ChildWidgetNotFound : public UIWidgetException {
public:
    ChildWidgetNotFound();
};

// A second entry under a key that must be unique (a child's view model, an animation id).
class DuplicateKeyException : public Engine::Exception {
public:
    explicit DuplicateKeyException(const std::string& message) : Engine::Exception(message) {}
};

}  // namespace Orvelt::UISystem
