#pragma once
// The two timers: the logic timer brings the game's ticks and the clock timer
// counts the level time in hundredths. Both run at the game speed's share of
// their full rate (Options > Assists), so at 50% a tick and a hundredth of
// level time each take twice as long: every jump keeps its shape, and level
// times, time limits and medal times mean the same at any speed. The music
// and sounds are samples played at their recorded rate, so their pitch never
// changes.

// Allegro's timer units in a second (its TIMERS_PER_SECOND).
constexpr long TIMER_UNITS_PER_SECOND = 1193181L;
// The clock timer's period at full speed: 10 ms.
constexpr long CLOCK_TIMER_UNITS = 11930L;

// The logic timer's period and rate at a game speed in percent.
long logic_timer_units(int percent);
long clock_timer_units(int percent);

// Installs both timers (or changes their rate when they are already in)
// through timer_hooks. False when one could not be installed; `which` is
// then 1 (the logic timer) or 2 (the clock).
bool install_game_timers(int percent, int* which);

// The logic timer's period as last installed, and its rate in ticks a
// second (0 for both while no timer is installed: headless runs, tests).
long installed_logic_units();
int installed_logic_rate();
long installed_clock_units();

// The time between two ticks in milliseconds at the installed rate (at full
// speed when no timer is installed).
int tick_period_ms();

// The game speed of the assists in force goes to the timers, when they are
// installed. Called when the speed changes.
void apply_game_speed();

// Sleeps until the logic timer has a tick pending, a stop is asked for from
// outside, or `max_ms` went by (a timer that stopped must not freeze the
// game). The timer wakes the sleeper as it counts, so the wait between two
// ticks is one sleep, not a poll every millisecond.
void sleep_until_tick(int max_ms);

// Forgets the installed rate (shutdown removes the timers with Allegro).
void forget_game_timers();
