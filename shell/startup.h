#pragma once
// Start-up of Allegro and every device, and the orderly shutdown.
#include <allegro.h>

#include <string>

#include "shell/device_calls.h"

// The two video pages of page-flipping mode (null otherwise).
extern BITMAP* page_a;
extern BITMAP* page_b;

// Set when the second video page could not be made and start-up went on in
// double buffering instead.
extern bool page_memory_short;
// Set when the full-screen mode failed and a window was opened instead.
extern bool windowed_fallback;
// What the display had to fall back to ("" when nothing), shown as a
// start-up line once the fonts are there.
extern std::string display_notice;

// What the start-up screen said about sound ("" when there is sound).
extern std::string sound_notice;
constexpr const char* NO_SOUND_DEVICE = "no sound device was found";

constexpr int WANTED_REFRESH_RATE = 72;

// What the start-up screen shows while it waits for the player: the
// controls card (game/controls_card.h), which ends in "press any key", in
// place of the loading picture and the start-up lines.
void show_startup_prompt();

// Step by step (each returns false when start-up must fail).
bool set_up_graphics();  // mode, pages or memory buffer
void show_loading_screen();
bool load_game_datafile();  // false when the file is missing
bool install_timers();
bool set_up_input();
void check_refresh_rate();
void set_up_sound();  // never fails: the game runs silently

// All eleven steps in order; false when start-up failed.
bool start_up();

// Frees the frame buffers (each bitmap once) and the datafile, the
// catalogue, and shuts the text layer down last.
void shut_down();

// Frees both video pages and makes a memory draw_buffer.
void switch_to_double_buffering();
