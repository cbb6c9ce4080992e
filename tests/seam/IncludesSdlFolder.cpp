// Must not compile for game or framework code, though /usr/include holds SDL2/ itself.
#include <SDL2/SDL.h>

int SeamCheckFolder() { return SDL_INIT_VIDEO; }
