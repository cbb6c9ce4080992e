#pragma once

namespace Pellmar::Video {

// Registers the component and asset types the keyboard battle's scene and bundle name. Safe to
// call more than once, and beside the battle scene's own registration.
void RegisterVideoBattleTypes();

}  // namespace Pellmar::Video
