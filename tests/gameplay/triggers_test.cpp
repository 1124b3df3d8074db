// Triggers, the order rule, every solution kind and the opening of secret
// doors with their reveal.
#include <functional>

#include "tests/gameplay/gameplay_world.h"

namespace {

// Tests how the triggers placed in the map, the record of the order they were lit in and the
// solution of each locked secret door work together. build_triggers collects the trigger cells,
// activate_trigger lights one and adds it to trigger_set.history, enforce_trigger_order and
// check_solutions darken them all when the history breaks the order, and check_solutions opens
// each locked secret door whose solution is met, plays the enchant sample and starts a reveal
// toward the door. The helpers set up three triggers and one secret door with its marker, and
// door_open reads the first door's type.
class TriggerTest : public GameplayTest {
  protected:
    // Triggers 1, 2 and 3 in a row of the map, collected at the level start.
    void three_triggers() {
        // Cells set out of number order, so the tests also rely on build_triggers sorting them.
        set_cell(12, 8, TRIGGER_BASE + 3);
        set_cell(10, 8, TRIGGER_BASE + 1);
        set_cell(11, 8, TRIGGER_BASE + 2);
        build_triggers();
    }
    Door& secret_door(int32_t solution) {
        // Door number 1, whose marker is cell (20, 5) holding DOOR_BASE + 1; the two calls below
        // turn that cell into door_markers[0].
        Door& d = place_door(1, DOOR_LOCKED_SECRET, solution);
        set_cell(20, 5, DOOR_BASE + 1);
        build_door_markers();
        place_door_markers();
        return d;
    }
    bool door_open() const { return level.doors[0].type == DOOR_UNLOCKED_SECRET; }
};

TEST_F(TriggerTest, BuildCollectsEachNumberOnceSortedRowByRow) {
    set_cell(30, 2, TRIGGER_BASE + 5);
    set_cell(3, 1, TRIGGER_BASE + 7);
    set_cell(4, 9, TRIGGER_BASE + 5);  // the same number again: skipped
    set_cell(5, 5, TRIGGER_LAST + 1);  // solid, but makes no trigger
    set_cell(6, 5, TRIGGER_LAST);
    // A history left from before must be cleared by the build.
    trigger_set.history = {4};
    build_triggers();
    // Numbers are kept once each, sorted by number: 5, 7, then TRIGGER_LAST - TRIGGER_BASE; of the
    // two 5 cells, the one on row 2 is kept over the one on row 9.
    ASSERT_EQ(trigger_set.triggers.size(), 3u);
    EXPECT_EQ(trigger_set.triggers[0].number, 5);
    EXPECT_EQ(trigger_set.triggers[0].x, 30);
    EXPECT_EQ(trigger_set.triggers[0].y, 2);
    EXPECT_EQ(trigger_set.triggers[1].number, 7);
    EXPECT_EQ(trigger_set.triggers[2].number, TRIGGER_LAST - TRIGGER_BASE);
    EXPECT_TRUE(trigger_set.history.empty());
    for (const Trigger& t : trigger_set.triggers) EXPECT_FALSE(t.on);
}

TEST_F(TriggerTest, TriggersLitInOrderOpenTheOrderedDoorInTheNextTick) {
    three_triggers();
    secret_door(SOLUTION_TRIGGER_ORDERED);
    // The reveal starts from the view, offset to its middle below.
    view_x = 100;
    view_y = 20;
    for (int n = 1; n <= 3; ++n) {
        // Checked before each trigger: a partial history never opens the door.
        check_solutions();
        EXPECT_FALSE(door_open());
        activate_trigger(n);
        activate_trigger(n);  // held: lit once, recorded once
    }
    EXPECT_EQ(trigger_set.history, (std::vector<int>{1, 2, 3}));
    check_solutions();
    EXPECT_TRUE(door_open());
    EXPECT_EQ(last_sample(), enchant_sample);
    ASSERT_EQ(door_reveals.size(), 1u);
    // From the view position plus 160 and 120 to the marker cell (20, 5) in 16-pixel cells, plus
    // 16 across and 24 down.
    EXPECT_FLOAT_EQ(door_reveals[0].from_x, 100 + 160);
    EXPECT_FLOAT_EQ(door_reveals[0].from_y, 20 + 120);
    EXPECT_FLOAT_EQ(door_reveals[0].to_x, 16 * 20 + 16);
    EXPECT_FLOAT_EQ(door_reveals[0].to_y, 16 * 5 + 24);
    // The marker shows the old picture until the reveal arrives.
    EXPECT_EQ(door_markers[0].type, DOOR_LOCKED_SECRET);
    // An open door is not opened again.
    door_reveals.clear();
    // The door is already of the open type, so no second reveal starts.
    check_solutions();
    EXPECT_TRUE(door_reveals.empty());
}

TEST_F(TriggerTest, ATriggerLitOutOfOrderDarkensThemAll) {
    three_triggers();
    place_door(9, DOOR_NORMAL);  // any door keeps the rule in force
    struct Case {
        std::vector<int> lit;
        bool kept;
    };
    // Prefixes of 1, 2, 3 are kept; a trigger lit before its predecessor clears every light and
    // the whole history.
    const Case cases[] = {
        {{2}, false}, {{1, 3}, false}, {{1, 2}, true}, {{1}, true}, {{}, true},
    };
    for (const Case& c : cases) {
        // Each case starts with all triggers dark and an empty history.
        for (Trigger& t : trigger_set.triggers) t.on = false;
        trigger_set.history.clear();
        for (int n : c.lit) activate_trigger(n);
        check_solutions();
        EXPECT_EQ(trigger_set.history.size(), c.kept ? c.lit.size() : 0u);
        int on = 0;
        for (const Trigger& t : trigger_set.triggers) on += t.on;
        EXPECT_EQ(on, c.kept ? static_cast<int>(c.lit.size()) : 0);
    }
}

TEST_F(TriggerTest, HistoryOutOfOrderButAllLitIsOutOfOrder) {
    three_triggers();
    activate_trigger(1);
    activate_trigger(3);
    activate_trigger(2);
    // The history 1, 3, 2 is out of order even though every trigger ends up lit, and enforcing the
    // order darkens all three.
    EXPECT_FALSE(triggers_in_order());
    enforce_trigger_order();
    for (const Trigger& t : trigger_set.triggers) EXPECT_FALSE(t.on);
}

TEST_F(TriggerTest, EverySolutionKindOpensItsDoorOnlyWhenMet) {
    struct Case {
        const char* what;
        int32_t solution;
        std::function<void()> arrange;  // the state that is not yet enough
        std::function<void()> meet;
    };
    // Each case holds a state that falls short and then the one step that meets the solution.
    const Case cases[] = {
        {"kill bears", SOLUTION_KILL_BEARS,
         [] {
             place_bear(ENEMY_YELLOW_BEAR, 100, 100);
             place_bear(ENEMY_YELLOW_BEAR, 100, 100, 2);  // another map's bear does not count
         },
         [] { level.enemies[0].body.health = 0; }},
        {"collect jewels", SOLUTION_COLLECT_JEWELS,
         [] {
             // The jewel is already taken; the heart still active keeps the door shut, and the key
             // on map 2 does not count.
             place_item(POWERUP_SMALL_JEWEL, 50, 50).active = false;
             place_item(POWERUP_HEART, 80, 50);
             place_item(POWERUP_KEY, 80, 50, 2);
         },
         [] { level.power_ups[1].active = false; }},
        {"trigger all", SOLUTION_TRIGGER_ALL,
         [] {
             set_cell(3, 3, TRIGGER_BASE + 1);
             set_cell(4, 3, TRIGGER_BASE + 2);
             build_triggers();
             // One of two triggers lit: in order, but not complete.
             activate_trigger(1);
         },
         [] { activate_trigger(2); }},
        {"trigger ordered", SOLUTION_TRIGGER_ORDERED,
         [] {
             set_cell(3, 3, TRIGGER_BASE + 1);
             set_cell(4, 3, TRIGGER_BASE + 2);
             build_triggers();
             activate_trigger(1);
         },
         [] { activate_trigger(2); }},
        {"fer of 3", SOLUTION_FER_BASE + 3, [] { kill_record.multi_kills = {2}; },
         [] { kill_record.multi_kills.push_back(3); }},
        {"chain of 2", SOLUTION_CHAIN_BASE + 2, [] { kill_record.chains = {}; },
         [] { kill_record.chains.push_back(4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world per case, with the door placed before the case's own state.
        reset_world();
        secret_door(c.solution);
        c.arrange();
        check_solutions();
        EXPECT_FALSE(door_open());
        c.meet();
        check_solutions();
        EXPECT_TRUE(door_open());
        EXPECT_EQ(door_reveals.size(), 1u);
    }
}

TEST_F(TriggerTest, TriggerAllWithoutTriggersOpensAtOnceAndSolutionZeroNever) {
    secret_door(SOLUTION_TRIGGER_ALL);
    place_door(2, DOOR_LOCKED_SECRET, SOLUTION_NONE);
    place_door(3, DOOR_LOCKED_SECRET, 5);         // no such solution
    place_door(4, DOOR_LOCKED_SECRET, 3000 + 1);  // beyond the chain range
    build_triggers();
    // With no triggers at all, the trigger-all door opens on the first check.
    check_solutions();
    EXPECT_TRUE(door_open());
    // Ten more checks never open the doors with solution none, 5 or 3001.
    for (int i = 0; i < 10; ++i) check_solutions();
    for (size_t i = 1; i < level.doors.size(); ++i) EXPECT_EQ(level.doors[i].type, DOOR_LOCKED_SECRET);
}

TEST_F(TriggerTest, KillBearsDoorOnAnotherMapLooksAtTheMapOfThePlayer) {
    Door& d = place_door(1, DOOR_LOCKED_SECRET, SOLUTION_KILL_BEARS);
    (void)d;
    place_bear(ENEMY_YELLOW_BEAR, 100, 100, 2);
    level.current_map = 1;  // no bear of map 1 alive
    check_solutions();
    EXPECT_TRUE(door_open());
    // The door has no marker here: the reveal goes to (15, 23).
    ASSERT_EQ(door_reveals.size(), 1u);
    // With no marker cell, the reveal's end is (15, 23).
    EXPECT_FLOAT_EQ(door_reveals[0].to_x, 15);
    EXPECT_FLOAT_EQ(door_reveals[0].to_y, 23);
}

TEST_F(TriggerTest, ChainRecordedOnLandingOpensChainDoor) {
    secret_door(SOLUTION_CHAIN_BASE + 2);
    for (int i = 0; i < 2; ++i) {
        place_bear(ENEMY_YELLOW_BEAR, 100 + 100 * i, 100);
        // Falls onto each bear as fall_onto does, the bears 100 pixels apart.
        put_player(100.0f + 100 * i, 100 - 37 + 5);
        player.vy = 2;
        resolve_stomps();
        // In the air, end_chain keeps the chain open, so the door stays shut after each kill.
        end_chain();
        check_solutions();
        EXPECT_FALSE(door_open());
    }
    player.on_ground = true;
    // Landing records the chain of 2, which meets the door's need.
    end_chain();
    check_solutions();
    EXPECT_TRUE(door_open());
}

}  // namespace
