// The game executable: everything lives in the pawbrawl_core library.
#include <allegro.h>

int main(int, char**) { return 0; }
END_OF_MAIN()
