// The game executable: everything lives in the pawbrawl_core library.
#include <allegro.h>

#include "shell/main_loop.h"

int main(int argc, char** argv) { return run_game(argc, argv); }
END_OF_MAIN()
