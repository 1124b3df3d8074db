#include "game/results.h"

#include <cstdio>

#include "game/campaign.h"
#include "game/ending.h"
#include "records/game_status.h"
#include "game/level_flow.h"
#include "game/load_screen.h"
#include "records/resources.h"
#include "game/saved_games.h"
#include "game/tick.h"
#include "hud/banners.h"
#include "level/world.h"
#include "shell/assists.h"
#include "shell/platform.h"
#include "shell/waits.h"

const char* const NO_ENEMIES_TEXT = "no bears here";
const char* const NO_KILL_TIME_TEXT = "-:--:--";

namespace {

constexpr int FINISH_TICKS = 500;
constexpr int LINE_GAP_TICKS = 62;
constexpr int LABEL_RIGHT_X = 180;
constexpr int VALUE_LEFT_X = 200;
constexpr int LINE_HEIGHT = 20;
constexpr int TEXT_SIZE = 18;
constexpr const char* PROMPT = "press any button to continue...";
constexpr int NOTE_SIZE = 10;
constexpr int NOTE_HEIGHT = 13;
// The notes show with the best time line.
constexpr int NOTES_LINE = 5;

}  // namespace

std::string time_text(int t) {
    const int minutes = static_cast<int>(t / 100.0 / 60);
    const int seconds = (t - minutes * 6000) / 100;
    const int hundredths = t % 100;
    char text[48];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", minutes, seconds, hundredths);
    return text;
}

bool results_line_visible(int n, int finish_countdown) { return finish_countdown < FINISH_TICKS - n * LINE_GAP_TICKS; }

std::vector<ResultLine> visible_result_lines() {
    std::vector<ResultLine> lines;
    auto add = [&](const char* label, const std::string& value) {
        if (results_line_visible(static_cast<int>(lines.size()) + 1, game.finish_countdown))
            lines.push_back({label, value});
    };
    add("Finished time:", time_text(game.finish_time));
    char kills[32];
    std::snprintf(kills, sizeof kills, "%d/%d", game.kills_at_finish, level_enemy_count());
    add("Enemies killed:", kills);
    if (game.enemies_alive == 0) {
        // A level without bears never sets a kill time, nor do bears that
        // only fell out of the map.
        std::string when = time_text(game.last_kill_time);
        if (game.last_kill_time < 0) when = level_enemy_count() == 0 ? NO_ENEMIES_TEXT : NO_KILL_TIME_TEXT;
        add("Time to Kill em all:", when);
    }
    return lines;
}

std::vector<ResultLine> record_result_lines(int first) {
    std::vector<ResultLine> lines;
    if (!last_finish.valid) return lines;
    const std::string medal = last_finish.medal == MEDAL_NONE ? "-" : medal_name(last_finish.medal);
    if (results_line_visible(first, game.finish_countdown)) lines.push_back({"Medal:", medal});
    if (results_line_visible(first + 1, game.finish_countdown))
        lines.push_back({"Best time:", time_text(last_finish.best_time)});
    return lines;
}

std::vector<std::string> assists_result_notes() {
    std::vector<std::string> notes;
    if (!last_finish.valid || !results_line_visible(NOTES_LINE, game.finish_countdown)) return notes;
    if (any_assist(last_finish.assists)) notes.push_back("with assists: " + assists_text(last_finish.assists));
    const bool best_is_this_run = last_finish.best_time == game.finish_time &&
                                  same_assists(last_finish.best_assists, last_finish.assists);
    if (!best_is_this_run && any_assist(last_finish.best_assists))
        notes.push_back("best time with assists: " + assists_text(last_finish.best_assists));
    return notes;
}

namespace {

constexpr int RESULTS_TOP = SCREEN_HEIGHT / 3 + 20;

// Every line of the results at this countdown: the level's own, then the
// medal and best time.
std::vector<ResultLine> all_result_lines() {
    std::vector<ResultLine> lines = visible_result_lines();
    const int record_first = game.enemies_alive == 0 ? 4 : 3;
    for (const ResultLine& line : record_result_lines(record_first)) lines.push_back(line);
    return lines;
}

// The height just under the last line and note of the results.
int results_bottom() {
    return RESULTS_TOP + static_cast<int>(all_result_lines().size()) * LINE_HEIGHT +
           static_cast<int>(assists_result_notes().size()) * NOTE_HEIGHT;
}

}  // namespace

void draw_results() {
    if (game.state != STATE_FINISHED) return;
    const int gold = makecol(255, 229, 0);
    int y = RESULTS_TOP;
    const std::vector<ResultLine> lines = all_result_lines();
    for (const ResultLine& line : lines) {
        print_outlined_right(LABEL_RIGHT_X, y, hud_font, TEXT_SIZE, gold, "%s", line.label.c_str());
        print_outlined(VALUE_LEFT_X, y, hud_font, TEXT_SIZE, gold, "%s", line.value.c_str());
        y += LINE_HEIGHT;
    }
    for (const std::string& note : assists_result_notes()) {
        print_outlined_centre(SCREEN_WIDTH / 2, y + 2, hud_font, NOTE_SIZE, makecol(255, 255, 255), "%s", note.c_str());
        y += NOTE_HEIGHT;
    }
}

void results_prompt_step() {
    if (game.state != STATE_FINISHED || game.finish_countdown >= 1) return;
    // The prompt goes where the player is looking: over the results just
    // composed when the frame buffer is the picture shown.
    print_outlined_on_screen(SCREEN_WIDTH / 2, results_bottom() + LINE_HEIGHT, hud_font, TEXT_SIZE,
                             makecol(255, 255, 255), "%s", PROMPT);
    save_progress_after_level();
    wait_for_button(PROMPT);
    // A time trial goes back to the level list, not on through the campaign.
    if (end_time_trial_after_results()) return;
    add_finished_level_to_totals();
    // The last level of the world leads to the ending and back to the title.
    if (on_last_level()) {
        show_ending();
        return;
    }
    // With no next level to go to the finished level is played again
    // rather than asking for a button on every frame.
    if (next_level() != 0) restart_level();
}
