// lvl: the build's level compiler (level/level_source.h does the work).
//
//   lvl SOURCE.lv2.lvl OUTPUT.lv2
//
// Any fault prints "FILE:LINE: what is wrong" and exits with status 1 (2
// when a file cannot be read or written); nothing is written then.
#include <cstdio>

#include "level/level_source.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lvl SOURCE.lv2.lvl OUTPUT.lv2\n");
        return 1;
    }
    return compile_level_command(argv[1], argv[2]);
}
