#pragma once
// The game's version, set once in the build (CMakeLists.txt's project line):
// "0.34". --version, the title screen, the package, the man page and the
// metainfo all show this one number.
extern const char* const game_version;
