#include "shell/stop_requests.h"

#include <allegro.h>
#include <signal.h>

#include <atomic>

#include "shell/platform.h"

namespace {

// Written from a signal handler or Allegro's window thread, read by the main thread.
std::atomic<bool> stop_flag{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set inside a signal handler");

void on_stop_signal(int) { request_stop_from_outside(); }

void on_close_button() { request_stop_from_outside(); }

}  // namespace

void install_stop_requests() {
    // Headless runs and the tests keep the usual behaviour: Ctrl+C ends them at once.
    if (!real_system_running()) return;
    struct sigaction action = {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal_number, &action, nullptr);
    // Fails harmlessly where there is no window (headless, the console).
    set_close_button_callback(on_close_button);
}

void request_stop_from_outside() { stop_flag.store(true); }

bool stop_requested_from_outside() { return stop_flag.load(); }

void clear_stop_request() { stop_flag.store(false); }
