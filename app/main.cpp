// Kiv Wallsmash: a paddle-and-ball game.
#include "app/program.h"

int main() { return kiv::RunProgram({}, [] { return kiv::gfx::CreateSdlGraphics(); }); }
