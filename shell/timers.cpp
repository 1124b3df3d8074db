// The logic and clock timers and the game speed they run at.
#include "shell/timers.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <ctime>

#include "shell/assists.h"
#include "shell/device_calls.h"
#include "shell/platform.h"
#include "shell/stop_requests.h"

namespace {

constexpr int MS_PER_SECOND = 1000;

long logic_units = 0;
long clock_units = 0;

// The main loop sleeps on the tick counter's own word (a futex): the handler
// counts and wakes it in one go.
static_assert(sizeof(logic_ticks) == sizeof(int) && std::atomic<int32_t>::is_always_lock_free,
              "the tick counter must be a plain word the kernel can wait on");
int* tick_word() { return reinterpret_cast<int*>(&logic_ticks); }

void logic_timer_handler() {
    logic_ticks.fetch_add(1, std::memory_order_relaxed);
    syscall(SYS_futex, tick_word(), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}
void clock_timer_handler() { clock_ticks.fetch_add(1, std::memory_order_relaxed); }

int percent_in_range(int percent) { return valid_game_speed(percent); }

}  // namespace

long logic_timer_units(int percent) {
    return TIMER_UNITS_PER_SECOND * FULL_GAME_SPEED / (static_cast<long>(TICKS_PER_SECOND) * percent_in_range(percent));
}

long clock_timer_units(int percent) { return CLOCK_TIMER_UNITS * FULL_GAME_SPEED / percent_in_range(percent); }

bool install_game_timers(int percent, int* which) {
    const long logic = logic_timer_units(percent);
    const long clock = clock_timer_units(percent);
    if (!timer_hooks.install || timer_hooks.install(logic_timer_handler, logic) < 0) {
        if (which) *which = 1;
        return false;
    }
    logic_units = logic;
    if (timer_hooks.install(clock_timer_handler, clock) < 0) {
        if (which) *which = 2;
        return false;
    }
    clock_units = clock;
    return true;
}

long installed_logic_units() { return logic_units; }

int installed_logic_rate() {
    if (logic_units <= 0) return 0;
    return static_cast<int>((TIMER_UNITS_PER_SECOND + logic_units / 2) / logic_units);
}

long installed_clock_units() { return clock_units; }

int tick_period_ms() {
    const int rate = installed_logic_rate();
    return MS_PER_SECOND / (rate > 0 ? rate : TICKS_PER_SECOND);
}

void apply_game_speed() {
    if (logic_units <= 0) return;
    install_game_timers(active_assists().game_speed, nullptr);
}

void sleep_until_tick(int max_ms) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(max_ms);
    while (logic_ticks.load() == 0 && !stop_requested_from_outside()) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count();
        if (left <= 0) return;
        struct timespec timeout;
        timeout.tv_sec = static_cast<time_t>(left / 1000000000);
        timeout.tv_nsec = static_cast<long>(left % 1000000000);
        // Returns at once when a tick came in since the load above (the word
        // is no longer 0), on the timer's wake, on a signal, or at the timeout.
        syscall(SYS_futex, tick_word(), FUTEX_WAIT_PRIVATE, 0, &timeout, nullptr, 0);
    }
}

void forget_game_timers() { logic_units = clock_units = 0; }
