// The game speed reaches the timers: read through the timer seam, never by
// timing anything.
#include <unistd.h>

#include <chrono>
#include <thread>

#include "shell/assists.h"
#include "shell/timers.h"
#include "tests/shell/shell_fixture.h"

namespace {

struct Installed {
    void (*handler)() = nullptr;
    long units = 0;
};
std::vector<Installed> installs;
int fail_install_number = 0;  // the n-th install fails (0: none)

int record_install(void (*handler)(), long units) {
    installs.push_back({handler, units});
    return static_cast<int>(installs.size()) == fail_install_number ? -1 : 0;
}

class TimersTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        installs.clear();
        fail_install_number = 0;
        kept_hooks_ = timer_hooks;
        kept_assists_ = settings.assists;
        timer_hooks.install = record_install;
        forget_game_timers();
    }
    void TearDown() override {
        timer_hooks = kept_hooks_;
        settings.assists = kept_assists_;
        forget_game_timers();
        ShellTest::TearDown();
    }
    TimerHooks kept_hooks_{};
    Assists kept_assists_;
};

}  // namespace

TEST_F(TimersTest, EachGameSpeedInstallsBothTimersAtItsShareOfTheFullRate) {
    struct Case {
        int percent;
        int ticks_per_second;
        long clock_units;  // 10 ms at full speed
    };
    const Case cases[] = {{100, 100, 11930}, {90, 90, 13255}, {80, 80, 14912},
                          {70, 70, 17042},   {60, 60, 19883}, {50, 50, 23860}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        installs.clear();
        ASSERT_TRUE(install_game_timers(c.percent, nullptr));
        ASSERT_EQ(installs.size(), 2u);
        EXPECT_EQ(installs[0].units, TIMER_UNITS_PER_SECOND / c.ticks_per_second);
        EXPECT_EQ(installs[1].units, c.clock_units);
        EXPECT_NE(installs[0].handler, installs[1].handler);
        EXPECT_EQ(installed_logic_rate(), c.ticks_per_second);
        EXPECT_EQ(tick_period_ms(), 1000 / c.ticks_per_second);
    }
}

TEST_F(TimersTest, StartUpInstallsTheChosenSpeedAndAChangeReinstallsAtOnce) {
    settings.assists.game_speed = 50;
    ASSERT_TRUE(install_timers());
    ASSERT_EQ(installs.size(), 2u);
    EXPECT_EQ(installed_logic_rate(), 50);

    // The same handlers again, at the new rate (Allegro then only changes
    // the speed of a timer already in).
    settings.assists.game_speed = 80;
    apply_game_speed();
    ASSERT_EQ(installs.size(), 4u);
    EXPECT_EQ(installs[2].handler, installs[0].handler);
    EXPECT_EQ(installs[3].handler, installs[1].handler);
    EXPECT_EQ(installed_logic_rate(), 80);

    // Headless runs have no timers: a change of speed installs nothing.
    forget_game_timers();
    installs.clear();
    headless_mode = true;
    ASSERT_TRUE(install_timers());
    settings.assists.game_speed = 60;
    apply_game_speed();
    EXPECT_TRUE(installs.empty());
    EXPECT_EQ(installed_logic_rate(), 0);
    EXPECT_EQ(tick_period_ms(), 1000 / TICKS_PER_SECOND);
}

TEST_F(TimersTest, ATimerThatCannotBeInstalledStopsStartUpWithItsMessage) {
    for (int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        installs.clear();
        fail_install_number = failing;
        quit_requested = false;
        int which = 0;
        EXPECT_FALSE(install_game_timers(70, &which));
        EXPECT_EQ(which, failing);
        installs.clear();
        EXPECT_FALSE(install_timers());
        EXPECT_TRUE(quit_requested);
    }
}

// The loop sleeps on the tick counter: the logic timer's handler wakes it,
// so it never sleeps on to its time limit. (Without the wake this sleep
// would last the whole minute.)
TEST_F(TimersTest, TheLogicTimerWakesALoopSleepingForItsTick) {
    ASSERT_TRUE(install_game_timers(100, nullptr));
    void (*logic_handler)() = installs[0].handler;
    logic_ticks = 0;
    std::thread timer([logic_handler] {
        usleep(20000);
        logic_handler();
    });
    const auto started = std::chrono::steady_clock::now();
    sleep_until_tick(60000);
    const auto slept = std::chrono::steady_clock::now() - started;
    timer.join();
    EXPECT_EQ(logic_ticks.exchange(0), 1);
    EXPECT_LT(slept, std::chrono::seconds(30));

    // With no timer at all the sleep ends at its limit.
    sleep_until_tick(5);
    EXPECT_EQ(logic_ticks.load(), 0);
}
