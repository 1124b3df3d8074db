// Script files: which keys and mouse state are in force at each tick, and
// clear refusals of bad lines.
#include "shell/script.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// Lists the key codes set in a frame by scanning all KEY_MAX slots upward, so the result comes out
// sorted and can be compared with a sorted expectation.
std::vector<int> keys_down(const ScriptFrame& f) {
    std::vector<int> out;
    for (int k = 0; k < KEY_MAX; ++k)
        if (f.keys[k]) out.push_back(k);
    return out;
}

// Names match with or without a KEY_ prefix and in any letter case, as "x" and "KEY_ENTER" show.
// An unknown name, an empty name or a key Allegro lacks, such as F13, gives 0, which the cases use
// as the refusal value.
TEST(ScriptKeys, AllegroNamesWithoutPrefix) {
    struct Case {
        const char* name;
        int code;
    } cases[] = {
        {"RIGHT", KEY_RIGHT},
        {"SPACE", KEY_SPACE},
        {"LCONTROL", KEY_LCONTROL},
        {"A", KEY_A},
        {"x", KEY_X},
        {"F1", KEY_F1},
        {"F12", KEY_F12},
        {"U", KEY_U},
        {"0_PAD", KEY_0_PAD},
        {"PLUS_PAD", KEY_PLUS_PAD},
        {"LSHIFT", KEY_LSHIFT},
        {"ESC", KEY_ESC},
        {"0", KEY_0},
        {"4", KEY_4},
        {"KEY_ENTER", KEY_ENTER},
        {"NOPE", 0},
        {"", 0},
        {"F13", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(key_code_from_name(c.name), c.code) << c.name;
}

// Each line replaces the whole input state from its tick on. At tick 12 the keys held since tick
// 10 are released and only F2 is down. A bare tick number releases every key and the mouse button
// but keeps the last position. Before the first line nothing is pressed.
TEST(ScriptParse, LinesHoldUntilTheNextOne) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(
        parse_script("# warm-up\n"
                     "1 RIGHT\n"
                     "\n"
                     "10 RIGHT SPACE   # jump while running\n"
                     "12 MOUSE 40 50 MOUSE_LEFT F2\n"
                     "14\n"
                     "20 MOUSE_RIGHT\n",
                     s, error))
        << error;
    struct Case {
        int32_t tick;
        std::vector<int> keys;
        int mx, my, mb;
    } cases[] = {
        {0, {}, 0, 0, 0},          {1, {KEY_RIGHT}, 0, 0, 0},
        {9, {KEY_RIGHT}, 0, 0, 0}, {10, {KEY_SPACE, KEY_RIGHT}, 0, 0, 0},
        {12, {KEY_F2}, 40, 50, 1}, {13, {KEY_F2}, 40, 50, 1},
        {14, {}, 40, 50, 0},  // empty list releases everything; mouse stays put
        {25, {}, 40, 50, 2},
    };
    // Ticks between lines, such as 9, 13 and 25, must report the latest line at or before them.
    // MOUSE_LEFT shows as button value 1 and MOUSE_RIGHT as 2.
    for (const Case& c : cases) {
        ScriptFrame f = script_frame_at(s, c.tick);
        std::vector<int> want = c.keys;
        // Sorted because keys_down yields codes in ascending order, while the cases list them as
        // written.
        std::sort(want.begin(), want.end());
        EXPECT_EQ(keys_down(f), want) << "tick " << c.tick;
        EXPECT_EQ(f.mouse_x, c.mx) << "tick " << c.tick;
        EXPECT_EQ(f.mouse_y, c.my) << "tick " << c.tick;
        EXPECT_EQ(f.mouse_b, c.mb) << "tick " << c.tick;
    }
}

// A refused script leaves lines empty rather than half filled, and the error names the line. Ticks
// must be whole, non-negative numbers that fit, strictly increasing, and MOUSE needs two numeric
// coordinates.
TEST(ScriptParse, BadLinesAreRefusedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* expected_in_error;
    } cases[] = {
        {"1 RIGHT\n2 JUMPY\n", "line 2"},
        {"1 RIGHT\n2 JUMPY\n", "JUMPY"},
        {"x RIGHT\n", "line 1"},
        {"-3 RIGHT\n", "line 1"},
        {"5 A\n5 B\n", "line 2"},  // same tick twice
        {"5 A\n4 B\n", "line 2"},  // going back in time
        {"1 MOUSE 10\n", "MOUSE"},
        {"1 MOUSE 10 y\n", "MOUSE"},
        {"1 MOUSE\n", "MOUSE"},
        {"99999999999999999999 A\n", "line 1"},
        {"1.5 A\n", "line 1"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string error;
        EXPECT_FALSE(parse_script(c.text, s, error)) << c.text;
        EXPECT_NE(error.find(c.expected_in_error), std::string::npos) << c.text << " -> " << error;
        EXPECT_TRUE(s.lines.empty());
    }
}

TEST(ScriptParse, MissingFileIsAnError) {
    InputScript s;
    std::string error;
    // The error must quote the path that could not be opened.
    EXPECT_FALSE(load_script("/nonexistent/pawbrawl/script.txt", s, error));
    EXPECT_NE(error.find("/nonexistent/pawbrawl/script.txt"), std::string::npos);
}

TEST(ScriptParse, CrLfAndTabsAreWhitespace) {
    InputScript s;
    std::string error;
    // Tabs separate fields and the trailing carriage return is not taken into the key name, so UP
    // still resolves.
    ASSERT_TRUE(parse_script("3\tLEFT\r\n7 UP\r\n", s, error)) << error;
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.lines[1].keys, std::vector<int>{KEY_UP});
}

}  // namespace

// Scripts replayed with a person's wandering timing: every change moves by at
// most the shift, the changes stay in order and keep their keys, and a seed
// always moves them the same way.
TEST(ScriptShift, MovesEachChangeWithinTheShiftAndKeepsTheOrder) {
    InputScript original;
    std::string error;
    std::string text = "0 RIGHT\n1 RIGHT SPACE\n2 RIGHT\n";
    // After three lines one tick apart come lines every 7 ticks from 10 to 3997, 573 lines in all;
    // they alternate LEFT and SPACE as t changes parity.
    for (int t = 10; t < 4000; t += 7) text += std::to_string(t) + (t % 2 ? " LEFT\n" : " SPACE\n");
    ASSERT_TRUE(parse_script(text, original, error)) << error;
    for (int shift : {1, 2, 5}) {
        for (unsigned seed : {0u, 1u, 29u, 4242u}) {
            SCOPED_TRACE("shift " + std::to_string(shift) + ", seed " + std::to_string(seed));
            InputScript moved = original;
            shift_script_ticks(moved, shift, seed);
            ASSERT_EQ(moved.lines.size(), original.lines.size());
            std::set<int> offsets;
            for (size_t i = 0; i < moved.lines.size(); ++i) {
                EXPECT_EQ(moved.lines[i].keys, original.lines[i].keys);
                EXPECT_GE(moved.lines[i].tick, 0);
                if (i > 0) {
                    EXPECT_GT(moved.lines[i].tick, moved.lines[i - 1].tick);
                }
                // The first three lines sit one tick apart from tick 0, so keeping them in order
                // and non-negative may move them by more than the shift. Only later lines are held
                // to it.
                const int offset = moved.lines[i].tick - original.lines[i].tick;
                // Only the crowded opening lines may be pushed on by the one before them.
                if (i >= 3) {
                    EXPECT_LE(offset, shift);
                    EXPECT_GE(offset, -shift);
                    offsets.insert(offset);
                }
            }
            // Across some 570 bounded lines, every offset from -shift to shift must appear, for
            // example 11 distinct values for shift 5.
            EXPECT_EQ(offsets.size(), static_cast<size_t>(2 * shift + 1)) << "every offset from -N to N turns up";
            InputScript again = original;
            shift_script_ticks(again, shift, seed);
            // The same seed on a fresh copy must reproduce every tick.
            for (size_t i = 0; i < moved.lines.size(); ++i) EXPECT_EQ(again.lines[i].tick, moved.lines[i].tick);
        }
    }
    InputScript one = original, other = original, unmoved = original;
    shift_script_ticks(one, 2, 1);
    shift_script_ticks(other, 2, 2);
    // Shift 0 must leave each tick exactly as parsed, whatever the seed.
    shift_script_ticks(unmoved, 0, 1);
    int differ = 0;
    for (size_t i = 0; i < one.lines.size(); ++i) {
        differ += one.lines[i].tick != other.lines[i].tick;
        EXPECT_EQ(unmoved.lines[i].tick, original.lines[i].tick);
    }
    EXPECT_GT(differ, 0) << "two seeds move the keys differently";
}
