#pragma once

#include <memory>

#include "framework/metacore/StaticDataLocator.h"

namespace Fuzz {

// The five shipped config repositories, read from the source tree's resources.
std::shared_ptr<Orvelt::MetaCore::StaticDataLocator> ShippedConfigs();

}  // namespace Fuzz
