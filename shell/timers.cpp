// The logic and clock timers and the game speed they run at.
#include "shell/timers.h"

#include "shell/assists.h"
#include "shell/device_calls.h"
#include "shell/platform.h"

namespace {

constexpr int MS_PER_SECOND = 1000;

long logic_units = 0;
long clock_units = 0;

void logic_timer_handler() { logic_ticks.fetch_add(1, std::memory_order_relaxed); }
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

void forget_game_timers() { logic_units = clock_units = 0; }
