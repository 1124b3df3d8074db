/*
 * Shows the ending screen: the campaign totals as label and value pairs over a drawn night sky, a
 * bowing hero and a credit line, then a prompt, a wait for a button and a return to the title.
 * ending_lines formats the totals, and draw_ending paints everything except the prompt into
 * draw_buffer. show_ending counts the showing, presents the buffer, prints the prompt straight
 * onto the screen and blocks until a button is pressed.
 */
#include "game/ending.h"

#include <allegro.h>

#include <cstdio>

#include "game/campaign.h"
#include "game/level_flow.h"
#include "records/resources.h"
#include "hud/banners.h"
#include "level/world.h"
#include "shell/platform.h"
#include "shell/waits.h"

const char* const ENDING_CREDIT = "Pawbrawl team";
const char* const ENDING_PROMPT = "The End - press any button for the title";

namespace {

constexpr int HEADING_SIZE = 28;
constexpr int LINE_SIZE = 16;
constexpr int CREDIT_SIZE = 14;
constexpr int PROMPT_SIZE = 12;
constexpr int HEADING_Y = 18;
constexpr int LINES_TOP = 70;
constexpr int LINE_HEIGHT = 20;
constexpr int LABEL_RIGHT_X = 170;
constexpr int VALUE_LEFT_X = 185;
constexpr int CREDIT_Y = 200;
constexpr int PROMPT_Y = 222;
constexpr int SKY_BANDS = 12;

// A night sky that lightens towards the horizon, with a few stars.
void draw_sky(BITMAP* target) {
    // With 12 bands on the 240-pixel-high screen each band is 20 pixels tall, and each band
    // further down is 6 lighter in red and green and 12 in blue.
    const int band = SCREEN_HEIGHT / SKY_BANDS;
    for (int i = 0; i < SKY_BANDS; ++i) {
        const int shade = i * 6;
        rectfill(target, 0, i * band, SCREEN_WIDTH - 1, (i + 1) * band - 1,
                 makecol(20 + shade, 24 + shade, 60 + shade * 2));
    }
    static const int STARS[][2] = {{22, 14},  {64, 40},  {103, 9}, {141, 52}, {188, 21}, {233, 47},
                                   {270, 12}, {301, 36}, {12, 58}, {290, 64}, {160, 30}, {48, 26}};
    for (const auto& star : STARS) putpixel(target, star[0], star[1], makecol(255, 255, 220));
}

}  // namespace

bool on_last_level() {
    // True only when the world has levels and the current index is the last one; an empty world is
    // never on its last level.
    return !world.levels.empty() && world.current_level_index == static_cast<int>(world.levels.size()) - 1;
}

std::vector<ResultLine> ending_lines() {
    // One buffer serves every number: each snprintf fills it just before its line is built, and
    // the line's value keeps its own string copy.
    char number[32];
    std::vector<ResultLine> lines;
    std::snprintf(number, sizeof number, "%d", campaign.levels);
    lines.push_back({"Levels:", number});
    // The 64-bit total is narrowed to int for time_text.
    lines.push_back({"Total time:", time_text(static_cast<int>(campaign.time))});
    std::snprintf(number, sizeof number, "%d", campaign.bears);
    lines.push_back({"Bears:", number});
    std::snprintf(number, sizeof number, "%d", campaign.jewels);
    lines.push_back({"Jewels:", number});
    std::snprintf(number, sizeof number, "%d", campaign.score);
    lines.push_back({"Score:", number});
    std::snprintf(number, sizeof number, "%d", campaign.lives);
    lines.push_back({"Lives:", number});
    return lines;
}

void draw_ending() {
    if (!draw_buffer) return;
    draw_sky(draw_buffer);
    const int gold = makecol(255, 229, 0);
    const int white = makecol(255, 255, 255);
    print_outlined_centre(SCREEN_WIDTH / 2, HEADING_Y, hud_font, HEADING_SIZE, gold, "The End");
    int y = LINES_TOP;
    for (const ResultLine& line : ending_lines()) {
        print_outlined_right(LABEL_RIGHT_X, y, hud_font, LINE_SIZE, gold, "%s", line.label.c_str());
        print_outlined(VALUE_LEFT_X, y, hud_font, LINE_SIZE, white, "%s", line.value.c_str());
        y += LINE_HEIGHT;
    }
    // The hero takes a bow beside the totals.
    if (player_walk1_image) draw_sprite(draw_buffer, player_walk1_image, 40, LINES_TOP + 40);
    print_outlined_centre(SCREEN_WIDTH / 2, CREDIT_Y, hud_font, CREDIT_SIZE, white, "%s", ENDING_CREDIT);
}

void show_ending() {
    campaign.endings += 1;
    draw_ending();
    present_draw_buffer();
    // The prompt goes straight onto the screen after the buffer is shown, so it never becomes part
    // of draw_buffer.
    print_outlined_on_screen(SCREEN_WIDTH / 2, PROMPT_Y, hud_font, PROMPT_SIZE, makecol(200, 200, 255), "%s",
                             "press any button...");
    wait_for_button(ENDING_PROMPT);
    // wait_for_button blocks, so the return to the title comes only after a button.
    exit_to_title();
}
