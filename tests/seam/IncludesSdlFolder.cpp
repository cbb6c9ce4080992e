// Must not compile for engine (outside engine/platform), framework or game code, though
// /usr/include holds SDL2/ itself.
#include <SDL2/SDL.h>

int SeamCheckFolder() { return SDL_INIT_VIDEO; }
