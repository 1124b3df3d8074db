// Saved games: slots read back as they were written, damaged ones are
// reported and never played from, finishing a level saves the progress with
// its best time and medal, a new game asks for a slot when all are used, and
// the load screen continues a campaign. Also the player's own level folder.
#include "game/saved_games.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "records/game_status.h"
#include "records/resources.h"
#include "game/level_flow.h"
#include "game/load_screen.h"
#include "game/menus.h"
#include "game/results.h"
#include "level/level.h"
#include "level/level_files.h"
#include "level/world.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "shell/settings.h"
#include "shell/waits.h"
#include "support/ttf.h"
#include "tests/common/test_support.h"
#include "tests/game/flow_fixture.h"

namespace {

// Builds a four-level world whose file names match every record in after_level_three, so parsing
// that progress against it keeps all three records and its next level. Playing starts at the first
// entry.
World three_levels() {
    World w;
    w.levels = {{1, "one.lv2"}, {2, "two.lv2"}, {3, "three.lv2"}, {4, "four.lv2"}};
    w.current_level_index = 0;
    return w;
}

// The reference campaign: three levels finished and four.lv2 next. Tests edit its formatted text
// by searching for exact pieces such as "lives = 2", "7001 bronze" or "next level = four.lv2", so
// those pieces must appear in format_progress output as written here.
Progress after_level_three() {
    Progress p;
    p.world = "world1.gw2";
    p.next_level = "four.lv2";
    p.lives = 2;
    p.score = 12345;
    p.jewels = 67;
    // Each record is file, best time, medal and assists. For example, two.lv2 is formatted as
    // "two.lv2 = 9000 none" followed by its assist words, as the assists test shows.
    p.levels = {{"one.lv2", 4512, MEDAL_GOLD, {}}, {"two.lv2", 9000, MEDAL_NONE, {}}, {"three.lv2", 7001, MEDAL_BRONZE, {}}};
    return p;
}

// Title menu input for one tick.
void title_press(bool confirm, bool down = false) {
    // Clears every latch first so a press from an earlier tick is not seen again. Only the confirm
    // and down latches are ever set through this helper.
    latches = InputLatches{};
    latches.confirm = confirm;
    latches.down = down;
    title_menu_step();
}

}  // namespace

// Each case is parsed against the four-level world. The result must match ok, and the returned
// problem must contain the expected fragment. For the good case the fragment is "", which
// std::string::find locates in any string, so that check always passes.
TEST(SavedGames, SlotTextsReadBackOrAreRefusedWithAReason) {
    const World w = three_levels();
    const std::string good = format_progress(after_level_three());
    // Only the first occurrence of from is replaced. If from is absent, find returns npos and
    // std::string::replace throws std::out_of_range, so each case text must really contain its
    // search piece.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        const char* problem;  // part of the reason
    };
    // The "corrupt bytes" case uses the (pointer, length) string constructor to keep the embedded
    // NUL. A plain literal would stop at it and give only "sc".
    const Case cases[] = {
        {"after level 3", good, true, ""},
        {"fresh (empty file)", "", false, "empty"},
        {"corrupt", replaced("lives = 2", "lives = two"), false, "lives"},
        {"corrupt bytes", replaced("score", std::string("sc\0re", 5)), false, "damaged"},
        {"truncated", good.substr(0, good.find("two.lv2 =")), false, "cut short"},
        {"truncated before the end mark", good.substr(0, good.find("[end]")), false, "cut short"},
        {"a path out of the folders", replaced("next level = four.lv2", "next level = ../../../etc/passwd"), false,
         "not in the world"},
        {"an absolute path", replaced("three.lv2 =", "/tmp/three.lv2 ="), false, "not in the world"},
        {"another world", replaced("world = world1.gw2", "world = world9.gw2"), false, "another world"},
        {"a negative score", replaced("score = 12345", "score = -5"), false, "score"},
        {"not a save", "[display]\nscale = 2\n", false, "not a Pawbrawl save"},
        {"a bad medal", replaced("7001 bronze", "7001 platinum"), false, "three.lv2"},
        {"an assist the game does not have", replaced("assists = none", "assists = wings"), false, "assists"},
        {"a game speed the page does not offer", replaced("7001 bronze", "7001 bronze speed75"), false, "three.lv2"},
    };
    // A fresh Progress and problem for each case keep one case from leaking into the next. For
    // accepted texts, formatting the parsed progress must reproduce the reference byte for byte.
    for (const Case& c : cases) {
        Progress p;
        std::string problem;
        EXPECT_EQ(parse_progress(c.text, w, p, problem), c.ok) << c.what << ": " << problem;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
        if (c.ok) {
            EXPECT_EQ(format_progress(p), good) << c.what;
        }
    }
}

// Campaign assists are written on the "assists =" line: checkpoints plus game speed 60 become
// "checkpoints speed60". A level's own assists follow its time and medal, as "grace" does after
// "9000 none".
TEST(SavedGames, TheAssistsOfTheCampaignAndOfEachBestTimeAreKept) {
    const World w = three_levels();
    Progress p = after_level_three();
    p.assists.checkpoints = true;
    p.assists.game_speed = 60;
    p.levels[1].assists.jump_grace = true;
    const std::string text = format_progress(p);
    EXPECT_NE(text.find("assists = checkpoints speed60\n"), std::string::npos) << text;
    EXPECT_NE(text.find("two.lv2 = 9000 none grace\n"), std::string::npos) << text;
    Progress back;
    std::string problem;
    ASSERT_TRUE(parse_progress(text, w, back, problem)) << problem;
    EXPECT_EQ(format_progress(back), text);
    EXPECT_TRUE(back.levels[1].assists.jump_grace);
    EXPECT_FALSE(any_assist(back.levels[0].assists));

    // A save written before the assists existed: all of them off.
    std::string old = format_progress(after_level_three());
    // Removing the assists line stands for an older save that never had one. The variable back
    // still holds checkpoints from the first parse, so this check also shows that parsing clears
    // the campaign assists rather than keeping earlier values.
    old.erase(old.find("assists = none\n"), std::string("assists = none\n").size());
    ASSERT_TRUE(parse_progress(old, w, back, problem)) << problem;
    EXPECT_FALSE(any_assist(back.assists));
}

// The rule for record_level is that a time set without assists beats an assisted record even when
// slower, and an assisted time never replaces an assist-free record. Within the same kind, the
// faster time wins. For example, a record of 5000 without assists against a run of 1000 with grace
// keeps 5000.
TEST(SavedGames, ABestTimeWithoutAssistsIsNeverHiddenByOneWithThem) {
    Assists grace;
    grace.jump_grace = true;
    struct Case {
        const char* what;
        int32_t record_time;
        bool record_assisted;
        int32_t time;
        bool assisted;
        int32_t best_after;
        bool assisted_after;
    };
    const Case cases[] = {
        {"faster, both classic", 5000, false, 4000, false, 4000, false},
        {"slower, both classic", 5000, false, 6000, false, 5000, false},
        {"faster with assists over a classic time", 5000, false, 1000, true, 5000, false},
        {"a classic time over an assisted one, even slower", 5000, true, 9000, false, 9000, false},
        {"faster, both assisted", 5000, true, 4000, true, 4000, true},
    };
    // Each case starts from a fresh copy and only overrides level one's time and assists. Passing
    // MEDAL_NONE shows that a worse medal never replaces the gold already held.
    for (const Case& c : cases) {
        Progress p = after_level_three();
        p.levels[0].best_time = c.record_time;
        p.levels[0].assists = c.record_assisted ? grace : Assists{};
        record_level(p, "one.lv2", c.time, MEDAL_NONE, c.assisted ? grace : Assists{});
        EXPECT_EQ(p.levels[0].best_time, c.best_after) << c.what;
        EXPECT_EQ(any_assist(p.levels[0].assists), c.assisted_after) << c.what;
        EXPECT_EQ(p.levels[0].medal, MEDAL_GOLD) << c.what << ": the medal is kept";
    }
}

TEST(SavedGames, MedalsAndBestTimes) {
    struct Case {
        int32_t time;
        Medal medal;
    } cases[] = {{999, MEDAL_GOLD},    {1000, MEDAL_GOLD},   {1001, MEDAL_SILVER},
                 {2000, MEDAL_SILVER}, {3000, MEDAL_BRONZE}, {3001, MEDAL_NONE}};
    // All three bounds are inclusive: 999 and 1000 give gold, 1001 and 2000 give silver, 3000
    // gives bronze and 3001 gives none.
    for (const Case& c : cases) EXPECT_EQ(medal_for(c.time, 1000, 2000, 3000), c.medal) << c.time;
    EXPECT_EQ(medal_for(5, LEVEL_TIME_DEFAULT, LEVEL_TIME_DEFAULT, LEVEL_TIME_DEFAULT), MEDAL_NONE)
        << "a level without medal times gives none";

    Progress p = after_level_three();
    // 5000 silver against the 4512 gold record loses on both counts, so level one keeps 4512 gold.
    // Level two improves from 9000 with no medal to 8000 bronze.
    record_level(p, "one.lv2", 5000, MEDAL_SILVER);  // worse: the record stays
    record_level(p, "two.lv2", 8000, MEDAL_BRONZE);  // better
    record_level(p, "four.lv2", 100, MEDAL_GOLD);    // new
    // A file with no record yet is appended at the end, so the list grows from three to four and
    // four.lv2 lands at index 3.
    ASSERT_EQ(p.levels.size(), 4u);
    EXPECT_EQ(p.levels[0].best_time, 4512);
    EXPECT_EQ(p.levels[0].medal, MEDAL_GOLD);
    EXPECT_EQ(p.levels[1].best_time, 8000);
    EXPECT_EQ(p.levels[1].medal, MEDAL_BRONZE);
    EXPECT_EQ(p.levels[3].file, "four.lv2");
}

// Records whose file the world lacks are moved to dropped_levels: finished records first, then the
// next level. In these cases the replacement next level is the first world level with no kept
// record. With one, two and three kept that is four.lv2; with only two and three kept it is
// one.lv2.
TEST(SavedGames, LevelsTheWorldNoLongerHasCostOnlyTheirOwnRecords) {
    // An update renamed or dropped a level: the rest of the progress stays.
    const World w = three_levels();
    const std::string good = format_progress(after_level_three());
    auto replaced = [&](std::string t, const std::string& from, const std::string& to) {
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> kept;  // the records left, in order
        const char* next;
        std::vector<std::string> dropped;
    };
    const Case cases[] = {
        {"a finished level renamed", replaced(good, "two.lv2 =", "gone.lv2 ="), {"one.lv2", "three.lv2"}, "four.lv2",
         {"gone.lv2"}},
        {"the next level dropped", replaced(good, "next level = four.lv2", "next level = five.lv2"),
         {"one.lv2", "two.lv2", "three.lv2"}, "four.lv2", {"five.lv2"}},
        {"both", replaced(replaced(good, "next level = four.lv2", "next level = five.lv2"), "one.lv2 =", "old.lv2 ="),
         {"two.lv2", "three.lv2"}, "one.lv2", {"old.lv2", "five.lv2"}},
    };
    for (const Case& c : cases) {
        Progress p;
        std::string problem;
        ASSERT_TRUE(parse_progress(c.text, w, p, problem)) << c.what << ": " << problem;
        std::vector<std::string> kept;
        for (const LevelRecord& r : p.levels) kept.push_back(r.file);
        EXPECT_EQ(kept, c.kept) << c.what;
        EXPECT_EQ(p.next_level, c.next) << c.what;
        EXPECT_EQ(p.dropped_levels, c.dropped) << c.what;
        EXPECT_EQ(p.score, 12345) << c.what;
        EXPECT_EQ(p.lives, 2) << c.what;
        // rfind with position 0 tests whether the notice starts with the text. It must begin with
        // the slot number and the first dropped file.
        const std::string notice = dropped_levels_notice(2, p);
        EXPECT_EQ(notice.rfind("slot 2: the records of " + c.dropped[0], 0), 0u) << notice;
        // Written back, the save holds only what the world has.
        Progress again;
        // The reformatted text no longer names any dropped file, so parsing it a second time drops
        // nothing.
        ASSERT_TRUE(parse_progress(format_progress(p), w, again, problem)) << problem;
        EXPECT_TRUE(again.dropped_levels.empty()) << c.what;
    }
    Progress none;
    std::string problem;
    ASSERT_TRUE(parse_progress(good, w, none, problem));
    // When nothing was dropped, the notice is empty and no message is shown.
    EXPECT_EQ(dropped_levels_notice(1, none), "");
}

TEST_F(FlowTest, ContinuingASlotWithAGoneLevelSaysSoOnceAndDamagedSlotsOpenTheLoadScreen) {
    write_world({"one.lv2", "two.lv2", "three.lv2", "four.lv2"});
    for (const char* name : {"one.lv2", "two.lv2", "three.lv2", "four.lv2"}) {
        TestLevel lv;
        lv.name = name;
        write_level(lv);
    }
    ASSERT_EQ(read_world(WORLD_FILE), 0);
    // Only a damaged slot: the load screen still opens, to show why.
    ASSERT_TRUE(make_folders(user_data_dir()));
    // A save with an unreadable lives value still counts as a saved game, so the load screen
    // offers it and can report why it is damaged.
    ASSERT_TRUE(write_file_bytes(save_slot_path(1), "[progress]\nlives = x\n"));
    EXPECT_TRUE(any_saved_game());

    std::string text = format_progress(after_level_three());
    // Nine characters is the length of "two.lv2 =". The slot is still Ready because an unknown
    // level costs only its own record.
    text.replace(text.find("two.lv2 ="), 9, "gone.lv2 =");
    ASSERT_TRUE(write_file_bytes(save_slot_path(2), text));
    ASSERT_EQ(read_slot(2).state, SlotState::Ready);
    game.message_text.clear();
    ASSERT_EQ(continue_from_slot(2), 0);
    EXPECT_NE(game.message_text.find("slot 2: the records of gone.lv2 were dropped"), std::string::npos)
        << game.message_text;
    EXPECT_EQ(game.current_level_name, "four.lv2");
    EXPECT_EQ(game.score, 12345);
    // continue_from_slot writes the slot back without gone.lv2. A second continue therefore has
    // nothing left to report, while the kept records such as one.lv2 stay.
    const std::string written = read_file_bytes(save_slot_path(2));
    EXPECT_EQ(written.find("gone.lv2"), std::string::npos) << "said once: the slot no longer names it";
    EXPECT_NE(written.find("one.lv2"), std::string::npos);
}

TEST_F(FlowTest, SlotsOnDiskFreshReadyAndDamaged) {
    write_world({"one.lv2", "two.lv2", "three.lv2", "four.lv2"});
    ASSERT_EQ(read_world(WORLD_FILE), 0);
    // A slot with no file is Empty, and free_slot returns the lowest empty slot, here 1.
    EXPECT_EQ(read_slot(1).state, SlotState::Empty);
    EXPECT_FALSE(any_saved_game());
    EXPECT_EQ(free_slot(), 1);

    std::string error;
    ASSERT_TRUE(write_slot(2, after_level_three(), &error)) << error;
    EXPECT_EQ(save_slot_path(2), data_dir + "/player_data/pawbrawl/slot2.sav");
    SlotInfo two = read_slot(2);
    ASSERT_EQ(two.state, SlotState::Ready);
    EXPECT_EQ(two.progress.score, 12345);
    EXPECT_TRUE(any_saved_game());

    // The first 40 characters of a valid save lack the rest of the save and read as Damaged. A
    // directory at the slot path reads as Damaged too.
    write_file_bytes(save_slot_path(1), format_progress(after_level_three()).substr(0, 40));
    EXPECT_EQ(read_slot(1).state, SlotState::Damaged);
    mkdir(save_slot_path(3).c_str(), 0700);  // not even a file
    EXPECT_EQ(read_slot(3).state, SlotState::Damaged);
    // free_slot returns 0 when no slot is Empty. Damaged slots are never offered for a new game,
    // which would overwrite them.
    EXPECT_EQ(free_slot(), 0) << "damaged slots count as used";
}

TEST_F(FlowTest, FinishingALevelSavesTheProgressWithItsMedalAndBestTime) {
    for (const char* name : {"one.lv2", "two.lv2"}) {
        TestLevel lv;
        lv.name = name;
        lv.medal_times = "gold time: 1000\nsilver time: 2000\nbronze time: 3000\n";
        write_level(lv);
    }
    write_world({"one.lv2", "two.lv2"});
    ASSERT_EQ(read_world(WORLD_FILE), 0);

    // A new game takes the first free slot at once.
    game.state = STATE_TITLE;
    title_press(false);
    // With a free slot, confirming on the title menu starts a new game in slot 1 and writes it at
    // once, with one.lv2 as the next level.
    title_press(true);
    ASSERT_EQ(active_slot, 1);
    ASSERT_EQ(read_slot(1).state, SlotState::Ready);
    EXPECT_EQ(read_slot(1).progress.next_level, "one.lv2");

    // Zeroing the countdown before results_prompt_step lets the results end in that step, which is
    // where the slot is saved and the next level chosen.
    auto finish = [&](int32_t time) {
        game.state = STATE_FINISHED;
        game.finish_time = time;
        note_level_finished();
        game.finish_countdown = 0;
        results_prompt_step();
    };
    game.lives = 4;
    game.score = 900;
    game.finish_time = 1500;
    game.state = STATE_FINISHED;
    note_level_finished();
    game.finish_countdown = 100;  // every line shows
    // A time of 1500 lies between the gold time of 1000 and the silver time of 2000, so the medal
    // line reads silver. The time line shows 1500 as "0:15:00".
    std::vector<ResultLine> lines = record_result_lines(3);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].value, "silver");
    EXPECT_EQ(lines[1].value, "0:15:00");

    finish(1500);
    SlotInfo saved = read_slot(1);
    ASSERT_EQ(saved.state, SlotState::Ready);
    EXPECT_EQ(saved.progress.next_level, "two.lv2");
    EXPECT_EQ(saved.progress.lives, 4);
    EXPECT_EQ(saved.progress.score, 900);
    ASSERT_EQ(saved.progress.levels.size(), 1u);
    EXPECT_EQ(saved.progress.levels[0].best_time, 1500);
    EXPECT_EQ(saved.progress.levels[0].medal, MEDAL_SILVER);
    EXPECT_EQ(game.current_level_name, "two.lv2");

    // Level two, the last, finished slowly (the ending follows and the save
    // keeps level two to play again), then continued and finished faster:
    // the best time and medal improve, never worsen.
    finish(3500);
    EXPECT_EQ(read_slot(1).progress.next_level, "two.lv2");
    ASSERT_EQ(continue_from_slot(1), 0);
    ASSERT_EQ(game.current_level_name, "two.lv2");
    // 800 is within the gold time of 1000, so level two's record becomes 800 gold.
    finish(800);
    saved = read_slot(1);
    ASSERT_EQ(saved.progress.levels.size(), 2u);
    EXPECT_EQ(saved.progress.levels[1].best_time, 800);
    EXPECT_EQ(saved.progress.levels[1].medal, MEDAL_GOLD);
    ASSERT_EQ(continue_from_slot(1), 0);
    game.finish_time = 2500;
    // A run of 2500 falls between silver and bronze. The results show the stored best of 800, but
    // the bronze earned by this run.
    note_level_finished();
    EXPECT_EQ(last_finish.best_time, 800) << "the results show the best time so far";
    EXPECT_EQ(last_finish.medal, MEDAL_BRONZE) << "and the medal of this run";
}

TEST_F(FlowTest, ANewGameWithEverySlotUsedAsksWhichOneAndTheLoadScreenContinues) {
    for (const char* name : {"one.lv2", "two.lv2", "three.lv2", "four.lv2"}) {
        TestLevel lv;
        lv.name = name;
        write_level(lv);
    }
    write_world({"one.lv2", "two.lv2", "three.lv2", "four.lv2"});
    ASSERT_EQ(read_world(WORLD_FILE), 0);
    // Every slot is written, then slot 3 is overwritten with a save that stops after "lives = 1",
    // which leaves it Damaged.
    for (int slot = 1; slot <= SAVE_SLOTS; ++slot) ASSERT_TRUE(write_slot(slot, after_level_three(), nullptr));
    write_file_bytes(save_slot_path(3), "# Pawbrawl saved game\n[progress]\nlives = 1");  // damaged

    game.state = STATE_TITLE;
    title_press(false);
    title_press(true);
    // With no Empty slot, a new game opens the slot menu instead of taking a slot.
    ASSERT_EQ(game.menu, MENU_SLOTS);
    title_press(false, true);  // down to slot 2
    title_press(true);
    EXPECT_EQ(active_slot, 2);
    EXPECT_EQ(game.current_level_name, "one.lv2");
    // The chosen slot is overwritten with a fresh campaign at one.lv2. The other slots are
    // untouched.
    EXPECT_EQ(read_slot(2).progress.next_level, "one.lv2") << "slot 2 starts over";
    EXPECT_EQ(read_slot(1).progress.next_level, "four.lv2") << "slot 1 is kept";

    // Load: slot 1 continues at level four with its lives and score.
    game = GameStatus{};
    game.menu_selection = 2;
    title_press(false);
    title_press(true);
    ASSERT_EQ(game.menu, MENU_LOAD);
    EXPECT_EQ(game.menu_selection, 1);
    draw_title_menu();  // the level list draws without trouble
    title_press(false, true);
    title_press(false);
    // Two downs with an idle tick between them move from slot 1 to slot 3.
    title_press(false, true);  // slot 3: damaged
    title_press(true);
    EXPECT_EQ(game.menu, MENU_LOAD) << "a damaged slot is not played";
    EXPECT_NE(game.message_text.find("damaged"), std::string::npos) << game.message_text;
    // Setting the selection directly picks slot 1. Confirming it restores the saved next level,
    // lives, score and jewels and starts the level intro.
    game.menu_selection = 1;
    title_press(false);
    title_press(true);
    EXPECT_EQ(active_slot, 1);
    EXPECT_EQ(game.state, STATE_INTRO);
    EXPECT_EQ(game.current_level_name, "four.lv2");
    EXPECT_EQ(game.lives, 2);
    EXPECT_EQ(game.score, 12345);
    EXPECT_EQ(game.jewels, 67);
}

// Restores an environment variable when the test ends.
class KeptVariable {
  public:
    // Copies the current value, if any, so the destructor can tell a variable that was unset from
    // one set to an empty value.
    explicit KeptVariable(const char* name) : name_(name) {
        const char* v = std::getenv(name);
        had_ = v != nullptr;
        if (v) value_ = v;
    }
    ~KeptVariable() {
        // Overwrites with the saved value, or removes the variable if it was unset, so the
        // unsetenv calls in a test never reach later tests.
        if (had_)
            setenv(name_, value_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name passed in must outlive the object. The string literals
    // used here do.
    const char* name_;
    std::string value_;
    bool had_ = false;
};

// With the executable at PREFIX/bin and the data at PREFIX/share/pawbrawl, the game counts as
// installed. Levels are then read from the installed folder, and edits are saved to the player's
// folder even though the installed folder is writable.
TEST_F(FlowTest, AnInstalledGameNeverSavesBelowItsPrefixEvenWhereItCould) {
    // PREFIX/bin/pawbrawl with PREFIX/share/pawbrawl/, every folder writable
    // (as for a prefix in the player's home, or the package run as root).
    const std::string prefix = data_dir + "/prefix";
    const std::string installed_levels = prefix + "/share/pawbrawl/levels and maps";
    ASSERT_TRUE(make_folders(prefix + "/bin"));
    ASSERT_TRUE(make_folders(installed_levels));
    TestLevel lv;
    lv.name = "mine.lv2";
    write_level(lv);
    const std::string level_text = read_file_bytes(data_dir + "/levels and maps/mine.lv2");
    ASSERT_TRUE(write_file_bytes(installed_levels + "/mine.lv2", level_text));
    // The real executable path is restored after the block so later tests see the build folder's
    // game again.
    const std::string game_executable = executable_path;
    executable_path = prefix + "/bin/pawbrawl";
    EXPECT_TRUE(running_installed());
    EXPECT_EQ(resolve_data_path(level_read_path("mine.lv2").path), installed_levels + "/mine.lv2");
    EXPECT_EQ(level_save_path("mine.lv2").path, player_level_folder() + "mine.lv2");

    // Without a home folder there is nowhere to save an edit: refused with
    // the reason, and levels come from the game alone.
    {
        // The block scope makes both KeptVariable destructors restore HOME and XDG_DATA_HOME
        // before the path checks that follow.
        KeptVariable home("HOME"), data("XDG_DATA_HOME");
        unsetenv("HOME");
        unsetenv("XDG_DATA_HOME");
        // With neither variable set, there is no player folder. Saving is refused with a reason
        // naming HOME, and reading falls back to the game's relative level folder.
        EXPECT_EQ(player_level_folder(), "");
        const SafePath refused = level_save_path("mine.lv2");
        EXPECT_FALSE(refused.ok);
        EXPECT_NE(refused.reason.find("HOME is not set"), std::string::npos) << refused.reason;
        EXPECT_EQ(level_read_path("mine.lv2").path, "levels and maps/mine.lv2");
    }
    executable_path = game_executable;
    EXPECT_FALSE(running_installed()) << "the build folder's game";
    EXPECT_EQ(level_save_path("mine.lv2").path, "levels and maps/mine.lv2");
}

TEST_F(FlowTest, ThePlayersLevelsComeFirstAndEditsGoWhereTheyCanBeWritten) {
    TestLevel lv;
    lv.name = "mine.lv2";
    write_level(lv);
    // Run from the build folder, the game both reads and saves levels in its own relative folder.
    EXPECT_EQ(level_read_path("mine.lv2").path, "levels and maps/mine.lv2");
    EXPECT_EQ(level_save_path("mine.lv2").path, "levels and maps/mine.lv2") << "the game's folder is writable";

    const std::string own = player_level_folder();
    // The player's folder path ends in a slash, so file names are appended to it directly.
    EXPECT_EQ(own, data_dir + "/player_data/pawbrawl/levels and maps/");
    // An installed game: a game folder the player cannot write (here one
    // that is not there, which holds also for root).
    const std::string game_executable = executable_path;
    // A game folder under a usr/games path that does not exist cannot be written, even by root.
    // Saving therefore goes to the player's folder, which level_save_path creates.
    executable_path = data_dir + "/usr/games/pawbrawl";
    EXPECT_EQ(level_save_path("mine.lv2").path, own + "mine.lv2");
    struct stat st {};
    EXPECT_EQ(stat(own.c_str(), &st), 0) << "the player's level folder is made";
    executable_path = game_executable;

    const std::string game_copy = read_file_bytes(data_dir + "/levels and maps/mine.lv2");
    std::string edited = game_copy;
    // Eleven characters is the length of "title: test", so the player's copy differs from the
    // game's only in its title.
    edited.replace(edited.find("title: test"), 11, "title: mine");
    ASSERT_TRUE(write_file_bytes(own + "mine.lv2", edited));
    // Once the player's copy exists, it wins for reading and saving, and load_level loads it, as
    // the title "mine" shows.
    EXPECT_EQ(level_read_path("mine.lv2").path, own + "mine.lv2");
    EXPECT_EQ(level_save_path("mine.lv2").path, own + "mine.lv2");
    ASSERT_EQ(load_level("mine.lv2"), 0);
    EXPECT_EQ(level.title, "mine");
}

// The load screen lists every finished level of the slot by its title, a
// page at a time: LEFT and RIGHT turn the pages, a long title is cut to
// its column, and another slot starts at its first page.
TEST_F(FlowTest, TheLoadScreenListsEveryFinishedLevelByTitleAPageAtATime) {
    ASSERT_EQ(ttf_init(), 0);
    load_catalogue();  // the font the list is measured in
    std::vector<std::string> names;
    Progress p = after_level_three();
    p.levels.clear();
    // Sixteen levels exist, but only the first fifteen get records, with best times 1001 to 1015.
    // Level 5 has a title too long for its column.
    for (int i = 1; i <= 16; ++i) {
        TestLevel lv;
        lv.name = "level_" + std::to_string(i) + ".lv2";
        lv.title = i == 5 ? "The Very Long Way Round Through The Whispering Caves Of Honey" : "Title " + std::to_string(i);
        write_level(lv);
        names.push_back(lv.name);
        if (i <= 15) {
            LevelRecord r;
            r.file = lv.name;
            r.best_time = 1000 + i;
            p.levels.push_back(r);
        }
    }
    write_world(names);
    ASSERT_EQ(read_world(WORLD_FILE), 0);
    // Level 16 is the unfinished next level, so only fifteen lines are listed.
    p.next_level = "level_16.lv2";
    ASSERT_TRUE(write_slot(1, p, nullptr));
    Progress short_one = p;
    // Slot 2 keeps only the first three records, all on one page.
    short_one.levels.resize(3);
    short_one.next_level = "level_4.lv2";
    ASSERT_TRUE(write_slot(2, short_one, nullptr));

    game.state = STATE_TITLE;
    game.menu_selection = 2;
    title_press(false);
    title_press(true);
    ASSERT_EQ(game.menu, MENU_LOAD);
    // An idle tick releases the latches before each side press, so every call turns exactly one
    // page.
    auto sideways = [](bool right) {
        latches = InputLatches{};
        title_menu_step();
        latches.right = right;
        latches.left = !right;
        title_menu_step();
    };
    auto numbers = [] {
        std::vector<int> n;
        for (const LoadListLine& line : load_screen_list()) n.push_back(line.number);
        return n;
    };

    const std::vector<LoadListLine> first = load_screen_list();
    // A page holds seven lines, so fifteen records make pages of 7, 7 and 1.
    ASSERT_EQ(first.size(), 7u);
    for (const LoadListLine& line : first) {
        EXPECT_EQ(line.title.find(".lv2"), std::string::npos) << line.title;
        if (line.number != 5) {
            EXPECT_EQ(line.title, "Title " + std::to_string(line.number));
        }
    }
    // Index 4 is level 5. Its title keeps its first sixteen characters, ends in "...", and
    // measures at most 156 pixels (220 - 58 - 6) at size 10.
    const std::string& cut = first[4].title;
    EXPECT_EQ(cut.compare(0, 16, "The Very Long Wa"), 0) << cut;
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    ASSERT_NE(hud_font, nullptr);
    ttf_set_size(hud_font, 10);
    EXPECT_LE(ttf_text_length(hud_font, cut.c_str()), 220 - 58 - 6);
    draw_title_menu();  // the list draws without trouble

    const std::vector<int> page1 = {1, 2, 3, 4, 5, 6, 7}, page2 = {8, 9, 10, 11, 12, 13, 14}, page3 = {15};
    EXPECT_EQ(numbers(), page1);
    sideways(true);
    EXPECT_EQ(numbers(), page2);
    sideways(true);
    EXPECT_EQ(numbers(), page3);
    sideways(true);
    // RIGHT on the last page stays on it, and LEFT goes back one page.
    EXPECT_EQ(numbers(), page3) << "no page after the last";
    sideways(false);
    EXPECT_EQ(numbers(), page2);
    // Moving to slot 2 lists its three levels on one page. Returning to slot 1 starts again at its
    // first page rather than the page 2 it was on.
    title_press(false, true);  // slot 2: three levels on one page
    EXPECT_EQ(numbers(), std::vector<int>({1, 2, 3}));
    game.menu_selection = 1;
    title_press(false);
    EXPECT_EQ(numbers(), page1) << "back on slot 1, its first page";
}
