// The run dump: one "name value" line each, then the per-object lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "actors/camera.h"
#include "actors/player.h"
#include "records/game_status.h"
#include "game/run_dump.h"
#include "gameplay/triggers.h"
#include "level/level.h"
#include "tests/game/flow_fixture.h"

namespace {

// `write_run_dump` writes to a `FILE*`, so a temporary file collects the text. The rewind is
// needed to read it back from the start. A line longer than 255 characters arrives in several
// `fgets` pieces, but they are joined unchanged.
std::string dump(int64_t tick) {
    FILE* f = std::tmpfile();
    write_run_dump(f, tick);
    std::rewind(f);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, f)) text += buffer;
    std::fclose(f);
    return text;
}

}  // namespace

// Each field gets a value unlike its reset value, so every dump line shows which field it comes
// from.
TEST_F(FlowTest, TheDumpListsTheStateInAFixedOrder) {
    game.state = STATE_FINISHED;
    game.current_level_name = "level_1.lv2";
    level.current_map = 2;
    game.lives = 4;
    game.lives_lost = 1;
    game.score = 1250;
    game.jewels = 7;
    game.enemies_alive = 1;
    game.elapsed_time = 900;
    game.finish_time = 880;
    // Negative values are printed as they are, with no clamping.
    game.last_kill_time = -1;
    player.x = 12.5f;
    player.y = -3.25f;
    player.vx = 0.1f;
    // Float fields take three decimals, so an integer 2 prints as "2.000".
    player.vy = 2;
    player.health = 17.5f;
    player.on_ground = true;
    player.gold_keys = 1;
    player.has_gun = true;
    camera.x = 64;
    // The value 0.0625 is exact in binary, and the expected "0.062" shows that this tie in the
    // fourth decimal rounds down.
    camera.y = 0.0625f;
    level.doors = {Door{}, Door{}};
    level.doors[0].number = 3;
    level.doors[0].type = 2;
    level.doors[1].number = 9;
    level.doors[1].type = 8;
    level.switches = {Switch{5, true}};
    // Only the first field and the final flag of each trigger appear in the dump, as "trigger 1 0"
    // and "trigger 2 1".
    trigger_set.triggers = {Trigger{1, 1, 4, 5, false}, Trigger{2, 1, 6, 5, true}};
    PowerUp gold_key;
    gold_key.kind = 2;
    gold_key.active = false;
    // The item line holds its index, kind and active flag: "item 0 2 0".
    level.power_ups = {gold_key};
    Enemy bear;
    bear.spawn.kind = 2022;
    bear.body.x = 100.5f;
    bear.body.y = 50;
    bear.body.health = 0;
    // The enemy line holds its index, spawn kind, a 0 for this bear with health 0, then x and y
    // with three decimals.
    level.enemies = {bear};

    // Fields the test never set (ducking, climbing, silver keys, music and the campaign totals)
    // show their reset values: "none" and zeros.
    EXPECT_EQ(
        dump(42),
        "tick 42\nstate 2\nlevel level_1.lv2\nmap 2\nlives 4\nlives_lost 1\nscore 1250\njewels 7\nenemies_alive 1\n"
        "elapsed_time 900\nfinish_time 880\nlast_kill_time -1\nplayer_x 12.500\nplayer_y -3.250\n"
        "player_vx 0.100\nplayer_vy 2.000\nplayer_health 17.500\nplayer_on_ground 1\nplayer_ducking 0\n"
        "player_climbing 0\nplayer_gold_keys 1\nplayer_silver_keys 0\nplayer_has_gun 1\n"
        "camera_x 64.000\ncamera_y 0.062\n"
        "music none\nmusic_fade 0\ncampaign_levels 0\ncampaign_time 0\ncampaign_bears 0\n"
        "campaign_jewels 0\ncampaign_score 0\ncampaign_lives 0\nendings_shown 0\n"
        "door 3 2\ndoor 9 8\nswitch 5 1\ntrigger 1 0\ntrigger 2 1\nitem 0 2 0\nenemy 0 2022 0 100.500 50.000\n");
}
