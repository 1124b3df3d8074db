#pragma once
// The game's own window icon: a brown paw print, handed to Allegro's X11
// window before the first window is made.

// Makes every window the game opens carry the paw icon.
void install_window_icon();
