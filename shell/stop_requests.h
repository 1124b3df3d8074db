#pragma once
// Asking the game to end from outside it: the window's close button, and the
// signals a desktop or a terminal sends (SIGTERM, SIGINT, SIGHUP). Each only
// raises a flag. The main loop and the blocking waits look at the flag, and the
// game then shuts down the normal way while its display is still there to close.

// Takes over the close button and the three signals (after Allegro is up, as
// Allegro installs handlers of its own for them).
void install_stop_requests();

// What the close button and the signal handlers do; safe inside a signal handler.
void request_stop_from_outside();

bool stop_requested_from_outside();

// Tests only: forget an earlier request.
void clear_stop_request();
