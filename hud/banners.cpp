/*
 * Draws the short-lived feedback over the playfield and the black-outlined text it uses. Every
 * outlined print formats into a fixed buffer and ends in print_outlined_on, which draws four black
 * copies one pixel off and then the coloured face. The update functions tick the pop-ups and
 * banner timers down to zero; the draw functions read those timers, the game state and clock_ticks
 * to choose what shows.
 */
#include "hud/banners.h"

#include <cstdarg>
#include <cstdio>
#include <iterator>

#include "actors/camera.h"
#include "records/game_status.h"
#include "level/level.h"
#include "level/map.h"
#include "map/map_draw.h"
#include "records/resources.h"
#include "shell/platform.h"
#include "support/text_stamp.h"
#include "support/text_wrap.h"
#include "support/ttf.h"
#include "support/utf8.h"

namespace {

// vsnprintf cuts formatted text longer than 511 bytes.
constexpr int TEXT_BUFFER = 512;
constexpr int ALIGN_LEFT = 0;
constexpr int ALIGN_CENTRE = 1;
constexpr int ALIGN_RIGHT = 2;

// The four one-pixel outline offsets, drawn in black before the text.
constexpr int OUTLINE[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

constexpr int BANNER_TEXT_SIZE = 14;
constexpr int POPUP_TEXT_SIZE = 16;
constexpr int MULTI_KILL_X = 20, MULTI_KILL_Y = 67;
constexpr int CHAIN_X = 20, CHAIN_Y = 85;
constexpr int READY_FROM = 160;  // the ready banner shows while the intro is below this
// Before "ready" the intro names the level, and the map when it has a name
// of its own, across the middle of the screen.
constexpr int TITLE_SIZE = 20;
constexpr int MAP_TITLE_SIZE = 13;
constexpr int TITLE_MAX_LINES = 2;
constexpr int TITLE_SIDE_MARGIN = 12;
constexpr int TITLE_GAP = 6;
// The name a map has when its file gives none.
constexpr const char* UNNAMED_MAP = "Empty Map";
constexpr int CONGRATULATIONS_PERIOD = 40;
constexpr int CONGRATULATIONS_SHOWN = 30;
constexpr int FLICKER_PERIOD = 15;
constexpr int FLICKER_WHITE = 7;

// Any align other than centre or right draws from the left edge.
void ttf_draw(BITMAP* target, TtfFont* typeface, int x, int y, int colour, int align, const char* text) {
    switch (align) {
        case ALIGN_CENTRE:
            ttf_textout_centre_aa(target, typeface, x, y, colour, text);
            break;
        case ALIGN_RIGHT:
            ttf_textout_right_aa(target, typeface, x, y, colour, text);
            break;
        default:
            ttf_textout_aa(target, typeface, x, y, colour, text);
            break;
    }
}

void vprint(BITMAP* target, int x, int y, TtfFont* typeface, int size, int colour, int align, const char* format,
            va_list args) {
    char text[TEXT_BUFFER];
    std::vsnprintf(text, sizeof text, format, args);
    print_outlined_on(target, x, y, typeface, size, colour, align, text);
}

void draw_centred(BITMAP* image) {
    if (image) draw_sprite(draw_buffer, image, SCREEN_WIDTH / 2 - image->w / 2, SCREEN_HEIGHT / 2 - image->h / 2);
}

// Moves a timer one step toward zero and clamps negatives: 3 becomes 2, -5 becomes 0.
void count_down(int32_t& value) {
    if (value > 0) value -= 1;
    if (value < 0) value = 0;
}

}  // namespace

void print_outlined_on(BITMAP* target, int x, int y, TtfFont* typeface, int size, int colour, int align,
                       const std::string& text) {
    if (!target || !typeface) return;
    ttf_set_size(typeface, size);
    const int black = makecol(0, 0, 0);
    // The outline and the face worked out once per text and kept: a counter
    // or banner is redrawn from its pixels until its text changes.
    if (own_frame_drawing) {
        // The four black outline passes come first and the face last, so the face lies on top; if
        // the stamp isn't drawn, the plain five-draw path below runs.
        StampPass passes[std::size(OUTLINE) + 1];
        for (size_t i = 0; i < std::size(OUTLINE); ++i) passes[i] = StampPass{OUTLINE[i][0], OUTLINE[i][1], black};
        passes[std::size(OUTLINE)] = StampPass{0, 0, colour};
        if (draw_text_stamp(target, typeface, x, y, align, passes, static_cast<int>(std::size(passes)), text)) return;
    }
    for (const auto& d : OUTLINE) ttf_draw(target, typeface, x + d[0], y + d[1], black, align, text.c_str());
    ttf_draw(target, typeface, x, y, colour, align, text.c_str());
}

void print_outlined(int x, int y, TtfFont* typeface, int size, int colour, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprint(draw_buffer, x, y, typeface, size, colour, ALIGN_LEFT, format, args);
    va_end(args);
}

void print_outlined_centre(int x, int y, TtfFont* typeface, int size, int colour, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprint(draw_buffer, x, y, typeface, size, colour, ALIGN_CENTRE, format, args);
    va_end(args);
}

void print_outlined_right(int x, int y, TtfFont* typeface, int size, int colour, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprint(draw_buffer, x, y, typeface, size, colour, ALIGN_RIGHT, format, args);
    va_end(args);
}

void print_outlined_on_screen(int x, int y, TtfFont* typeface, int size, int colour, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprint(visible_surface(), x, y, typeface, size, colour, ALIGN_CENTRE, format, args);
    va_end(args);
}

void print_outlined_plain(int x, int y, FONT* typeface, int colour, const char* format, ...) {
    if (!draw_buffer || !typeface) return;
    char text[TEXT_BUFFER];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const int black = makecol(0, 0, 0);
    // A bitmap font has no size to set; a background colour of -1 leaves the text's background
    // unfilled.
    for (const auto& d : OUTLINE) textout_centre_ex(draw_buffer, typeface, text, x + d[0], y + d[1], black, -1);
    textout_centre_ex(draw_buffer, typeface, text, x, y, colour, -1);
}

void print_outlined_text(int x, int y, TtfFont* typeface, int size, int colour, const std::string& text) {
    print_outlined_on(draw_buffer, x, y, typeface, size, colour, ALIGN_LEFT, text);
}

void update_count_popups() {
    for (auto it = count_popups.rbegin(); it != count_popups.rend(); ++it) {
        // A 75-tick pop-up rises 0.5 pixel a tick, 37.5 pixels in all, then stays at 0; it isn't
        // removed here and draw_count_popups skips it.
        if (it->ticks - 1 < 0) {
            it->ticks = 0;
        } else {
            it->ticks -= 1;
            it->y -= 0.5f;
        }
    }
}

void update_banner_timers() {
    count_down(game.multi_kill_banner_timer);
    count_down(game.chain_banner_timer);
}

void draw_banners() {
    const int gold = makecol(255, 217, 0);
    // A banner needs a size of 2 or more, so a single kill shows none.
    if (game.multi_kill_banner_timer > 0 && game.multi_kill_size >= 2) {
        // With a period of 15 the text is white while the remainder is 0 to 7 and gold for 8 to
        // 14: 8 ticks white, 7 gold.
        const int colour = clock_ticks.load() % FLICKER_PERIOD <= FLICKER_WHITE ? makecol(255, 255, 255) : gold;
        print_outlined(MULTI_KILL_X, MULTI_KILL_Y, hud_font, BANNER_TEXT_SIZE, colour, "%d-fer!", game.multi_kill_size);
    }
    if (game.chain_banner_timer > 0 && game.chain_shown >= 2) {
        print_outlined(CHAIN_X, CHAIN_Y, hud_font, BANNER_TEXT_SIZE, gold, "Chain of %d", game.chain_shown);
    }
}

namespace {

std::vector<std::string> intro_title_lines(const std::string& text, int size) {
    // Without the HUD font the text comes back as one unwrapped line.
    if (!hud_font) return {text};
    // The size is set first because the measure uses the font's current size; each line counts 2
    // pixels wider for the outline, must fit the screen less 12 pixels a side, and at most 2 lines
    // are kept.
    ttf_set_size(hud_font, size);
    return wrap_text(
        printable_utf8(text), SCREEN_WIDTH - 2 * TITLE_SIDE_MARGIN,
        [](const std::string& t) { return ttf_text_length(hud_font, t.c_str()) + 2; }, TITLE_MAX_LINES);
}

}  // namespace

IntroTitles intro_titles() {
    IntroTitles t;
    // Empty outside the intro or once the countdown drops below READY_FROM.
    if (game.state != STATE_INTRO || game.intro_countdown < READY_FROM) return t;
    t.level = intro_title_lines(level.title, TITLE_SIZE);
    const std::string& map_title = current_map.title;
    // The map's title shows only when it adds something: not empty, not the default name and not
    // the level's title.
    if (!map_title.empty() && map_title != UNNAMED_MAP && map_title != level.title)
        t.map = intro_title_lines(map_title, MAP_TITLE_SIZE);
    return t;
}

namespace {

void draw_intro_titles() {
    const IntroTitles t = intro_titles();
    if (t.level.empty()) return;
    const int level_h = TITLE_SIZE + 2, map_h = MAP_TITLE_SIZE + 2;
    // Each line is its size plus 2 pixels tall; one level line and one map line give 22 + 6 + 15 =
    // 43, starting 21 above the screen's middle, so the block is centred.
    const int height = static_cast<int>(t.level.size()) * level_h +
                       (t.map.empty() ? 0 : TITLE_GAP + static_cast<int>(t.map.size()) * map_h);
    int y = SCREEN_HEIGHT / 2 - height / 2;
    for (const std::string& line : t.level) {
        print_outlined_centre(SCREEN_WIDTH / 2, y, hud_font, TITLE_SIZE, makecol(255, 217, 0), "%s", line.c_str());
        y += level_h;
    }
    y += TITLE_GAP;
    for (const std::string& line : t.map) {
        print_outlined_centre(SCREEN_WIDTH / 2, y, hud_font, MAP_TITLE_SIZE, makecol(255, 255, 255), "%s",
                              line.c_str());
        y += map_h;
    }
}

}  // namespace

void draw_state_banners() {
    // Titles need a countdown of READY_FROM or more and the ready banner one between 0 and
    // READY_FROM, so the two never share a frame.
    draw_intro_titles();
    if (game.intro_countdown > 0 && game.intro_countdown < READY_FROM) draw_centred(ready_banner_image);
    // Visible while the clock's remainder mod 40 is 0 to 30, 31 of every 40 ticks, with its bottom
    // edge a third of the way down.
    if (game.level_finished && congratulations_image &&
        clock_ticks.load() % CONGRATULATIONS_PERIOD <= CONGRATULATIONS_SHOWN) {
        draw_sprite(draw_buffer, congratulations_image, SCREEN_WIDTH / 2 - congratulations_image->w / 2,
                    SCREEN_HEIGHT / 3 - congratulations_image->h);
    }
    if (game.go_banner_timer > 0) draw_centred(go_banner_image);
}

void draw_count_popups() {
    const int white = makecol(255, 255, 255);
    for (auto it = count_popups.rbegin(); it != count_popups.rend(); ++it) {
        // Positions are world pixels, turned into screen pixels by subtracting the view.
        if (it->ticks == 0) continue;
        print_outlined_centre(static_cast<int>(it->x - view_x), static_cast<int>(it->y - view_y), hud_font,
                              POPUP_TEXT_SIZE, white, "%d", it->value);
    }
}
