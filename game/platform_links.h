#pragma once
// What the game hands down to the layers below it, which must not include
// it: to the shell's ground, a button wait disarms the menu keys and a
// screenshot speaks on the message line; to the play folders, landing on a
// trigger lights it and an open door leads into its map. The program links
// them before anything runs; so does every test and benchmark.
void link_game_to_platform();
