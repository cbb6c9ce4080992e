/*
 * Builds the message and the cause that each pool failure carries to its base. The constructors
 * that take a key fill a template through Format, while InvalidPoolAccess uses its text unchanged
 * and makes its own cause with FreshEmptyException, as no earlier failure leads to it.
 */
#include "framework/pooling/PoolExceptions.h"

namespace Orvelt::Pooling {

namespace {

// Fills "{0}" and "{1}" placeholders; the templates hold nothing else in braces.
std::string Format(std::string_view pattern, std::string_view first, std::string_view second = {}) {
    std::string text;
    text.reserve(pattern.size() + first.size() + second.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The bound keeps both lookaheads inside the pattern, so a '{' among the last two
        // characters is copied as plain text.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}') {
            if (pattern[i + 1] == '0') {
                text += first;
                // Skips two characters and the loop's ++i skips the third, so the whole
                // placeholder is consumed. Inserted text is not scanned again: a key that itself
                // contains "{1}" stays as it is.
                i += 2;
                continue;
            }
            if (pattern[i + 1] == '1') {
                text += second;
                i += 2;
                continue;
            }
        }
        text += pattern[i];
    }
    return text;
}

constexpr std::string_view KeyNotResolvedMessage = "Can't resolve object of type: {0} with key: {1}.";
constexpr std::string_view InvalidPoolAccessMessage = "Pool is warming. Pool acces is forbiden.";
constexpr std::string_view PoolWarmingMessage = "Exception while worming key: {0}.";
constexpr std::string_view PoolReleasingMessage = "Key: {0}, was not presented in pool.";

}  // namespace

std::exception_ptr FreshEmptyException() { return std::make_exception_ptr(Engine::Exception("")); }

KeyNotResolvedException::KeyNotResolvedException(std::string_view requestedType, std::string_view key,
                                                 std::exception_ptr inner)
    : PoolException(Format(KeyNotResolvedMessage, requestedType, key), std::move(inner)) {}

InvalidPoolAccess::InvalidPoolAccess() : PoolException(std::string(InvalidPoolAccessMessage), FreshEmptyException()) {}

PoolWarmingException::PoolWarmingException(std::string_view key, std::exception_ptr inner)
    : PoolException(Format(PoolWarmingMessage, key), std::move(inner)) {}

PoolReleasingException::PoolReleasingException(std::string_view key, std::exception_ptr inner)
    : PoolException(Format(PoolReleasingMessage, key), std::move(inner)) {}

}  // namespace Orvelt::Pooling
