// Peristalsis: the program. Everything is in the engine's application shell; the game's
// components and content register themselves.
#include "engine/app.h"

int main(int argc, char** argv) { return engine::run_app(argc, argv); }
