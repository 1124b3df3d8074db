#pragma once
// The level results screen: drawn over the still running scene during the
// finish countdown, line by line; when the countdown runs out it waits for a
// button and loads the next level.
#include <string>
#include <vector>

// Called last by draw_frame; draws nothing unless the state is Finished.
// Drawing never changes the game: the prompt and what follows it are
// results_prompt_step's.
void draw_results();

// Once the finish countdown has run out: the prompt over the results, the
// wait for a button, the totals, and the next level (or the ending after the
// last). The main loop runs it after composing each frame and before showing
// it, whether or not a frame was drawn; nothing unless the state is Finished.
void results_prompt_step();

// A time in hundredths of a second as minutes:seconds:hundredths
// (5999 -> "0:59:99", 600000 -> "100:00:00").
std::string time_text(int hundredths);

// The value of the third line when the level has no enemies to kill, and
// when its bears are all gone without a kill time (they fell out of the map).
extern const char* const NO_ENEMIES_TEXT;
extern const char* const NO_KILL_TIME_TEXT;

// One line of the results: label and value.
struct ResultLine {
    std::string label;
    std::string value;
};
// The lines showing at the present finish countdown, top to bottom.
std::vector<ResultLine> visible_result_lines();

// True when result line n (from 1) shows at this finish countdown.
bool results_line_visible(int n, int finish_countdown);

// The medal earned and the level's best time, as lines `first` and
// `first + 1` (shown once their turn comes, like the others).
std::vector<ResultLine> record_result_lines(int first);

// Small lines under the results that say which assists were on: in this run
// ("with assists: jump grace, 70% speed"), and in the run of the best time
// when that was another run. None when all were off; they show with the
// last line of the results.
std::vector<std::string> assists_result_notes();
