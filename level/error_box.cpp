#include "level/error_box.h"

#include <allegro.h>

#include "level/line_reader.h"
#include "shell/platform.h"
#include "shell/waits.h"

namespace {
constexpr int BOX_MARGIN = 100;
constexpr int BOX_RGB[3] = {64, 16, 0};
constexpr int HEADLINE_RGB[3] = {255, 144, 128};
constexpr int HEADLINE_RAISE = 7;
constexpr int PATH_DROP = 5;
}  // namespace

void error_box(const std::string& headline, const std::string& path) {
    std::string quoted = "\"" + path + "\"";
    // Allegro draws UTF-8 and must never be given anything else.
    std::string shown_headline = printable_utf8(headline);
    std::string shown_path = printable_utf8(quoted);
    BITMAP* surface = visible_surface();
    FONT* f = message_font ? message_font : font;
    if (surface && f) {
        int h = text_height(f);
        rectfill(surface, BOX_MARGIN, BOX_MARGIN, SCREEN_WIDTH - BOX_MARGIN, SCREEN_HEIGHT - BOX_MARGIN,
                 makecol(BOX_RGB[0], BOX_RGB[1], BOX_RGB[2]));
        textout_centre_ex(surface, f, shown_headline.c_str(), SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2 - h / 2 - HEADLINE_RAISE,
                          makecol(HEADLINE_RGB[0], HEADLINE_RGB[1], HEADLINE_RGB[2]), -1);
        textout_centre_ex(surface, f, shown_path.c_str(), SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2 - h / 2 + PATH_DROP,
                          makecol(255, 255, 255), -1);
    }
    wait_for_key(headline + " | " + quoted);
}

