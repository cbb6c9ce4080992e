/*
 * Builds the message and the inner exception of the UI framework's failures. A constructor either
 * forwards the cause its caller hands in or, having none, makes an empty one. Texts with
 * placeholders go through Format, directly or by way of Named, which first turns a type_info into
 * a class name. The other texts are only copied into a std::string for the base class.
 */
#include "framework/ui/UIExceptions.h"

#include "engine/types/TypeName.h"
#include "framework/pooling/PoolExceptions.h"

namespace Orvelt::UISystem {

namespace {

// These are views of string literals. {0} and {1} mark the places that Format fills, so a text
// that holds them must not be passed on unformatted.
constexpr std::string_view InvalidFacadeArgumentsMessage = "Facade key and facade can't bouth be null.";
constexpr std::string_view UIWidgetCreationMessage = "Can't create IUIWidget of type: {0}.";
constexpr std::string_view EmbeddedWidgetCreationMessage =
    "Can't create embedded widget from common method. Use OpenEmbeddedWidget instead.";
constexpr std::string_view WidgetCreationMessage =
    "Can't create widget from embedded widget creation method. Use Open instead.";
constexpr std::string_view IncorrectOptionsTypeMessage = "Incorrect options type. Provided: {0}, expected: {1}.";
constexpr std::string_view InvalidOpeningMessage = "Can't open child widget from opening widget.";
constexpr std::string_view UIWidgetOpeningMessage = "Can't open IUIWidget.";
constexpr std::string_view UIWidgetClosingMessage = "Can't close IUIWidget of type: {0}.";
constexpr std::string_view UIWidgetDeInitializationMessage = "Can't deinitialize IUIWidget of type: {0}.";
constexpr std::string_view UIWidgetInitializationMessage = "Can't initialize IUIWidget.";
constexpr std::string_view InvalidParentMessage = "Invalid parent provided for IUIWidget of type: {0}, not regidtered.";
constexpr std::string_view InvalidUIReferenceAccessMessage = "UI reference is disposed.";
constexpr std::string_view AnimationNotFoundMessage = "Animation with id: {0} not found.";
constexpr std::string_view ChildWidgetNotFoundMessage = "Child widget not found.";

// `pattern` with "{0}" and "{1}" replaced by the arguments.
std::string Format(std::string_view pattern, std::string_view first, std::string_view second = {}) {
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A placeholder is three characters long, so i + 2 must still lie inside the pattern
        // before they are read. In "id: {0}" the brace is at 4 and the size is 7, so 6 < 7 holds
        // and a placeholder at the very end is found. Other braces are copied as they stand.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            (pattern[i + 1] == '0' || pattern[i + 1] == '1')) {
            // The argument goes straight to the output and is not scanned again, so braces inside
            // an id or a class name stay untouched. A {1} without a second argument becomes empty
            // text.
            text += pattern[i + 1] == '0' ? first : second;
            // Skips the digit and the closing brace; the loop's own increment then moves on, from
            // 4 to 6 to 7 in the example above.
            i += 2;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

// For patterns whose single placeholder is a class name.
std::string Named(std::string_view pattern, const std::type_info& type) {
    return Format(pattern, Engine::DottedTypeName(type));
}

}  // namespace

InvalidFacadeArguments::InvalidFacadeArguments()
    : UIServiceException(std::string(InvalidFacadeArgumentsMessage), Orvelt::Pooling::FreshEmptyException()) {}

// UIService passes std::current_exception() here from its catch blocks, which keeps the first
// failure available to whoever handles this one.
UIWidgetCreationException::UIWidgetCreationException(const std::type_info& widgetType, std::exception_ptr inner)
    : UIServiceException(Named(UIWidgetCreationMessage, widgetType), std::move(inner)) {}

EmbeddedWidgetCreationException::EmbeddedWidgetCreationException()
    : UIServiceException(std::string(EmbeddedWidgetCreationMessage), Orvelt::Pooling::FreshEmptyException()) {}

WidgetCreationException::WidgetCreationException()
    : UIServiceException(std::string(WidgetCreationMessage), Orvelt::Pooling::FreshEmptyException()) {}

// The order counts: the class that was given fills {0} and the expected one fills {1}. Both are
// type_info, so swapping them still compiles and only reverses the message.
IncorrectOptionsType::IncorrectOptionsType(const std::type_info& provided, const std::type_info& expected)
    : UIServiceException(
          Format(IncorrectOptionsTypeMessage, Engine::DottedTypeName(provided), Engine::DottedTypeName(expected)),
          Orvelt::Pooling::FreshEmptyException()) {}

InvalidOpening::InvalidOpening()
    : UIServiceException(std::string(InvalidOpeningMessage), Orvelt::Pooling::FreshEmptyException()) {}

UIWidgetOpeningException::UIWidgetOpeningException(std::exception_ptr inner)
    : UIServiceException(std::string(UIWidgetOpeningMessage), std::move(inner)) {}

UIWidgetClosingException::UIWidgetClosingException(const std::type_info& widget, std::exception_ptr inner)
    : UIServiceException(Named(UIWidgetClosingMessage, widget), std::move(inner)) {}

UIWidgetDeInitializationException::UIWidgetDeInitializationException(const std::type_info& widget,
                                                                     std::exception_ptr inner)
    : UIServiceException(Named(UIWidgetDeInitializationMessage, widget), std::move(inner)) {}

UIWidgetInitializationException::UIWidgetInitializationException(std::exception_ptr inner)
    : UIServiceException(std::string(UIWidgetInitializationMessage), std::move(inner)) {}

// widgetType is the class of the widget that was asked for, not that of the parent.
InvalidParentException::InvalidParentException(const std::type_info& widgetType)
    : UIServiceException(Named(InvalidParentMessage, widgetType), Orvelt::Pooling::FreshEmptyException()) {}

InvalidUIReferenceAccessException::InvalidUIReferenceAccessException()
    : UIServiceException(std::string(InvalidUIReferenceAccessMessage), Orvelt::Pooling::FreshEmptyException()) {}

// This class and the next derive from UIWidgetException, so a handler for UIServiceException does
// not catch them; their common base is Engine::AggregateException.
AnimationNotFound::AnimationNotFound(std::string_view id)
    : UIWidgetException(Format(AnimationNotFoundMessage, id), Orvelt::Pooling::FreshEmptyException()) {}

ChildWidgetNotFound::ChildWidgetNotFound()
    : UIWidgetException(std::string(ChildWidgetNotFoundMessage), Orvelt::Pooling::FreshEmptyException()) {}

}  // namespace Orvelt::UISystem
