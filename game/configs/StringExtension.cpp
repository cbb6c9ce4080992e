/*
 * Raises the error for an enum value without a member; "statType" and 7 end in "(Parameter
 * 'statType') Actual value was 7."
 */
#include "game/configs/StringExtension.h"

namespace Pellmar::MetaGame::Detail {

void ThrowEnumOutOfRange(const char* parameter, long long value) {
    throw Engine::Exception(std::string("Specified argument was out of the range of valid values. (Parameter '") +
                            parameter + "') Actual value was " + std::to_string(value) + ".");
}

}  // namespace Pellmar::MetaGame::Detail
