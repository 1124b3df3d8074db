// The sounds of the player's own moments: a jump, a hurt, a death, the
// finish and a menu move, each heard once when it happens and never from
// the bear that plays by itself behind the title; and the effects volume.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "actors/player.h"
#include "records/game_status.h"
#include "game/menus.h"
#include "records/resources.h"
#include "records/sounds.h"
#include "game/tick.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "tests/game/flow_fixture.h"

namespace {

// Silent stand-ins for the samples these tests listen for.
class PlayerSoundTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        for (SAMPLE** slot : slots) {
            *slot = create_sample(8, 0, 11025, 4);
        }
        last_played = PlayedSample{};
        settings = default_settings();
    }
    void TearDown() override {
        for (SAMPLE** slot : slots) {
            destroy_sample(*slot);
            *slot = nullptr;
        }
        settings = default_settings();
        FlowTest::TearDown();
    }
    // The names of the sounds played while `step` ran.
    template <typename Step>
    std::vector<std::string> heard(Step step) {
        std::vector<std::string> names;
        int count = last_played.count;
        step([&] {
            if (last_played.count != count) names.push_back(last_played.name);
            count = last_played.count;
        });
        return names;
    }
    const std::vector<SAMPLE**> slots = {
        &jump_sample,
        &hurt_sample,
        &death_sample,
        &finish_sample,
        &menu_move_sample,
        &pickup_heart_sample,
        &pickup_silver_key_sample,
        &pickup_gun_sample,
        &pickup_turbo_sample,
        &pickup_shoes_sample,
    };
};

void settle_on_the_ground() {
    latches = InputLatches{};
    for (int i = 0; i < 20; ++i) run_tick();
    ASSERT_TRUE(player.on_ground);
}

}  // namespace

TEST_F(PlayerSoundTest, EachOperationPlaysItsOwnSample) {
    struct Case {
        void (*operation)();
        SAMPLE** sample;
        const char* name;
    };
    const Case cases[] = {
        {jump_sound, &jump_sample, "jump"},
        {hurt_sound, &hurt_sample, "hurt"},
        {death_sound, &death_sample, "death"},
        {finish_sound, &finish_sample, "finish"},
        {menu_move_sound, &menu_move_sample, "menu_move"},
        {heart_sound, &pickup_heart_sample, "heart"},
        {silver_key_sound, &pickup_silver_key_sample, "silver_key"},
        {gun_sound, &pickup_gun_sample, "gun"},
        {turbo_jump_sound, &pickup_turbo_sample, "turbo_jump"},
        {shoes_sound, &pickup_shoes_sample, "shoes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = last_played.count;
        c.operation();
        EXPECT_EQ(last_played.count, before + 1);
        EXPECT_EQ(last_played.sample, *c.sample);
        EXPECT_STREQ(last_played.name, c.name);
        // Loud enough to be heard over the play, unlike the old shared blip.
        EXPECT_GE(last_played.volume, 100);
    }
}

TEST_F(PlayerSoundTest, TheEffectsVolumeScalesEverySound) {
    struct Case {
        int sfx_volume;
        int heard;
    };
    // The death plays at 230 at full effects volume.
    for (Case c : {Case{255, 230}, Case{128, 115}, Case{0, 0}, Case{400, 230}, Case{-5, 0}}) {
        settings.sfx_volume = c.sfx_volume;
        death_sound();
        EXPECT_EQ(last_played.volume, c.heard) << c.sfx_volume;
    }
}

TEST_F(PlayerSoundTest, AJumpIsHeardOnceWhenTheBearLeavesTheGround) {
    load_test_level();
    start_playing();
    settle_on_the_ground();
    const auto names = heard([](auto listen) {
        for (int i = 0; i < 30; ++i) {
            latches = InputLatches{};
            latches.jump = 1;  // held all the way up and down again
            run_tick();
            listen();
        }
    });
    EXPECT_EQ(names, std::vector<std::string>{"jump"});
}

TEST_F(PlayerSoundTest, TheTitleBearJumpsInSilence) {
    load_test_level();
    start_playing();
    settle_on_the_ground();
    game.state = STATE_TITLE;
    const auto names = heard([](auto listen) {
        try_jump();
        listen();
    });
    EXPECT_FALSE(player.on_ground);  // it did jump
    EXPECT_TRUE(names.empty());
}

TEST_F(PlayerSoundTest, AHitIsHeardAsAHurtAndAFatalOneAsTheDeath) {
    load_test_level();
    start_playing();
    player.health = 30;
    auto names = heard([](auto listen) {
        hurt_player(5);
        listen();
    });
    EXPECT_EQ(names, std::vector<std::string>{"hurt"});

    player.hurt_timer = 0;
    names = heard([](auto listen) {
        hurt_player(100);  // no hurt squawk before the death
        listen();
        run_tick();  // the life is lost here
        listen();
    });
    EXPECT_EQ(names, std::vector<std::string>{"death"});
    EXPECT_EQ(game.lives, 2);
}

TEST_F(PlayerSoundTest, TheFinishIsHeardOnceAtTheGoal) {
    TestLevel lv;
    lv.cells.push_back({3, 11, 100});
    load_test_level(lv);
    start_playing();
    const auto names = heard([](auto listen) {
        for (int i = 0; i < 20; ++i) {
            run_tick();
            listen();
        }
    });
    EXPECT_EQ(game.state, STATE_FINISHED);
    EXPECT_EQ(names, std::vector<std::string>{"finish"});
}

TEST_F(PlayerSoundTest, MovingAMenuSelectionTicks) {
    game.menu = MENU_TITLE;
    game.menu_selection = 1;
    game.menu_down_armed = game.menu_up_armed = true;
    const auto names = heard([](auto listen) {
        latches = InputLatches{};
        latches.down = 1;
        title_menu_step();
        listen();
        latches = InputLatches{};
        title_menu_step();
        latches.up = 1;
        title_menu_step();
        listen();
    });
    EXPECT_EQ(names, (std::vector<std::string>{"menu_move", "menu_move"}));
}

TEST_F(PlayerSoundTest, ThePlayersSoundsLeaveTheRandomSequenceAlone) {
    // The bears draw from rand(): a jump or a hurt must not change what they do next.
    std::srand(7);
    const int untouched = std::rand();
    std::srand(7);
    jump_sound();
    hurt_sound();
    death_sound();
    finish_sound();
    menu_move_sound();
    EXPECT_EQ(std::rand(), untouched);
}
