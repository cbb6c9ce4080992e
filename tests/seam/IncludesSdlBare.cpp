// Must not compile for engine (outside engine/platform), framework or game code (see tests/CMakeLists.txt).
#include <SDL.h>

int SeamCheckBare() { return SDL_INIT_VIDEO; }
