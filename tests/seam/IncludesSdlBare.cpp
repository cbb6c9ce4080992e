// Must not compile for game or framework code (see tests/CMakeLists.txt).
#include <SDL.h>

int SeamCheckBare() { return SDL_INIT_VIDEO; }
