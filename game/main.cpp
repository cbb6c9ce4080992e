// The pellmar host: the engine runs the first scene; the game joins through its entry points.
#include "engine/host/Host.h"

int main(int argc, char** argv) { return Engine::RunHostMain(argc, argv); }
