#pragma once
// The game's window as the desktop sees it: the class "pawbrawl" (what the
// desktop entry's StartupWMClass names, so docks match the window to it) and
// the hero bear as its icon at several sizes.
#include <allegro.h>

#include <vector>

// The window's class and name; before the first window is made.
constexpr const char* WINDOW_CLASS = "pawbrawl";
void install_window_class();

// The icon's picture in the game's data, and the sizes handed to the desktop.
constexpr const char* WINDOW_ICON_PICTURE = "images/bears/grizzo6.gif";
constexpr int WINDOW_ICON_SIZES[] = {16, 32, 48, 64, 128};

// The icons as the _NET_WM_ICON property holds them: for each size, its
// width, its height and then width x height ARGB pixels, one a value. The
// picture stands on the bottom edge of a square, centred across, scaled
// without blending; its mask colour is clear. Empty without a picture.
std::vector<unsigned long> window_icon_data(BITMAP* picture);

// Gives the open window the bear icons (X11 only; elsewhere nothing).
void set_window_icons();
