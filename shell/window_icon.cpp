// The paw-print window icon as XPM text, which Allegro's X11 driver reads
// for the window manager's icon hint.
#include "shell/window_icon.h"

// Allegro's X11 driver takes the window icon from this XPM picture.
extern "C" {
extern void* allegro_icon;
}

namespace {

// 16 x 16, four colours: none, dark brown outline, brown pads, light centre.
const char* paw_icon_xpm[] = {
    "16 16 4 1",        "  c None",         ". c #3A2210",      "+ c #8B5A2B",      "@ c #D9A066",
    "  ..        ..  ", " .++.      .++. ", " .++.  ..  .++. ", "  ..  .++.  ..  ", "      .++.      ",
    " ..    ..    .. ", ".++.        .++.", ".++.  ....  .++.", " ..  .++++.  .. ", "    .++@@++.    ",
    "   .++@@@@++.   ", "   .++@@@@++.   ", "   .+++@@+++.   ", "    .++++++.    ", "     ......     ",
    "                ",
};

}  // namespace

void install_window_icon() { allegro_icon = static_cast<void*>(paw_icon_xpm); }
