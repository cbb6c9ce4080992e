/*
 * Turns a captured exception into text by rethrowing it, since an exception_ptr gives no direct
 * access to its object.
 */
#include "engine/core/Exception.h"

namespace Engine {

std::string DescribeException(const std::exception_ptr& error) {
    if (!error) return "no failure";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

}  // namespace Engine
