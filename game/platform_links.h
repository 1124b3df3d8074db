#pragma once
// What the game hands down to the shell's ground, which must not include it:
// a button wait disarms the menu keys, a screenshot speaks on the message
// line. The program links them before anything runs; so does every test.
void link_game_to_platform();
