#pragma once
// Short-lived feedback over the playfield: the ready, go and congratulations
// banners, the multi-kill and chain banners and the numbers rising from dead
// bears; and the outlined-text family (black one-pixel outline around the
// text) that these, the title screen and the results screen use.
#include <allegro.h>

#include <string>
#include <vector>

#include "gameplay/stomps.h"

struct TtfFont;

// TrueType outlined text on draw_buffer: left edge, centred, right edge at x.
// Each sets the font size first. `colour` is an Allegro colour (makecol).
void print_outlined(int x, int y, TtfFont* typeface, int size, int colour, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
void print_outlined_centre(int x, int y, TtfFont* typeface, int size, int colour, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
void print_outlined_right(int x, int y, TtfFont* typeface, int size, int colour, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
// Centred, straight onto the visible surface (shows without presenting).
void print_outlined_on_screen(int x, int y, TtfFont* typeface, int size, int colour, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
// Allegro bitmap font, centred on x, on draw_buffer.
void print_outlined_plain(int x, int y, FONT* typeface, int colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// A ready-made string, left edge at x (no formatting).
void print_outlined_text(int x, int y, TtfFont* typeface, int size, int colour, const std::string& text);
// The same on any bitmap, with alignment: 0 left, 1 centre, 2 right.
void print_outlined_on(BITMAP* target, int x, int y, TtfFont* typeface, int size, int colour, int align,
                       const std::string& text);

// The count pop-ups (CountPopup, count_popups) are the list the kills fill,
// declared with the stomps.

// Tick (outside the pause): the pop-ups rise; the multi-kill and chain banner
// timers count down.
void update_count_popups();
void update_banner_timers();

// What the intro names before "ready": the level's title, and the map's
// when it has one of its own, each wrapped to the screen's width (empty
// outside that part of the intro).
struct IntroTitles {
    std::vector<std::string> level;
    std::vector<std::string> map;
};
IntroTitles intro_titles();

// Drawing, in this order, after the HUD.
void draw_banners();
void draw_state_banners();
void draw_count_popups();
