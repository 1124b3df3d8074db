// The window's class and its bear icons, for the X11 window manager.
#include "shell/window_icon.h"

#include "shell/platform.h"

#if defined(PAWBRAWL_HAVE_X11)
#include <xalleg.h>
#include <X11/Xatom.h>
#endif

namespace {

constexpr unsigned long OPAQUE = 0xFF000000ul;

}  // namespace

void install_window_class() {
#if defined(PAWBRAWL_HAVE_X11)
    // Only while Allegro's real system runs; WINDOW_CLASS goes in as both the window's name and
    // its class.
    if (real_system_running()) xwin_set_window_name(WINDOW_CLASS, WINDOW_CLASS);
#endif
}

std::vector<unsigned long> window_icon_data(BITMAP* picture) {
    std::vector<unsigned long> data;
    if (!picture || picture->w <= 0 || picture->h <= 0) return data;
    // The canvas is a square as wide as the larger side. For a 40x30 picture, side is 40, left 0
    // and top 10, so the picture fills the canvas's lower 30 rows.
    const int side = picture->w > picture->h ? picture->w : picture->h;
    const int left = (side - picture->w) / 2;
    const int top = side - picture->h;
    const int depth = bitmap_color_depth(picture);
    const int mask = bitmap_mask_color(picture);
    for (int size : WINDOW_ICON_SIZES) {
        // Each size's block opens with its width and height, then size x size pixels row by row.
        data.push_back(static_cast<unsigned long>(size));
        data.push_back(static_cast<unsigned long>(size));
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Nearest source pixel of the square canvas.
                const int sx = x * side / size - left;
                // Integer division picks the nearest lower source pixel. At size 16 and y 8 this
                // gives 8 * 40 / 16 = 20, less top 10, so row 10 of the 40x30 picture; y 2 gives 5
                // - 10 = -5, above it, so that pixel stays clear.
                const int sy = y * side / size - top;
                unsigned long argb = 0;
                if (sx >= 0 && sy >= 0 && sx < picture->w && sy < picture->h) {
                    const int c = getpixel(picture, sx, sy);
                    // Mask-coloured pixels stay 0, clear like the canvas around the picture.
                    if (c != mask)
                        argb = OPAQUE | (static_cast<unsigned long>(getr_depth(depth, c)) << 16) |
                               (static_cast<unsigned long>(getg_depth(depth, c)) << 8) |
                               static_cast<unsigned long>(getb_depth(depth, c));
                }
                data.push_back(argb);
            }
        }
    }
    return data;
}

void set_window_icons() {
#if defined(PAWBRAWL_HAVE_X11)
    // Nothing happens without the real system and an open X display.
    if (!real_system_running() || !_xwin.display) return;
    const std::string path = resolve_data_path(WINDOW_ICON_PICTURE);
    BITMAP* picture = load_bitmap(path.c_str(), nullptr);
    if (!picture) return;  // a window without an icon is no reason to complain
    std::vector<unsigned long> data = window_icon_data(picture);
    destroy_bitmap(picture);
    XLOCK();
    // With format 32, Xlib takes the data as an array of C longs, which is why the pixels are kept
    // as unsigned long; the count passed is in elements, not bytes.
    const Atom property = XInternAtom(_xwin.display, "_NET_WM_ICON", False);
    for (Window w : {_xwin.wm_window, _xwin.window}) {
        if (w == None) continue;
        XChangeProperty(_xwin.display, w, property, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    }
    XFlush(_xwin.display);
    XUNLOCK();
#endif
}
