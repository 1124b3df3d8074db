// The assists record, its choices and its text forms.
#include "shell/assists.h"

#include <sstream>

#include "shell/settings.h"

namespace {

// The words a saved game keeps; parse_assists_words compares against these same constants, so
// writing and reading always agree.
constexpr const char* WORD_GRACE = "grace";
constexpr const char* WORD_CHECKPOINTS = "checkpoints";
constexpr const char* WORD_SPEED = "speed";
constexpr const char* WORD_INVINCIBLE = "invincible";

// The gap goes only between items, so the first item gets none and an empty list stays empty.
void add(std::string& list, const std::string& item, const char* gap) {
    if (!list.empty()) list += gap;
    list += item;
}

}  // namespace

Assists& active_assists() { return settings.assists; }

bool any_assist(const Assists& a) {
    return a.jump_grace || a.checkpoints || a.invincibility || a.game_speed != FULL_GAME_SPEED;
}

bool same_assists(const Assists& a, const Assists& b) {
    return a.jump_grace == b.jump_grace && a.checkpoints == b.checkpoints && a.game_speed == b.game_speed &&
           a.invincibility == b.invincibility;
}

// GAME_SPEEDS runs fastest first, so the first entry not above `percent` is the slower neighbour:
// 85 gives 80, 150 gives 100, and 40 matches nothing and falls through to 50.
int valid_game_speed(int percent) {
    for (int speed : GAME_SPEEDS)
        if (percent >= speed) return speed;
    return GAME_SPEEDS[GAME_SPEED_COUNT - 1];
}

int next_game_speed(int percent, int direction) {
    int at = 0;
    for (int i = 0; i < GAME_SPEED_COUNT; ++i)
        if (GAME_SPEEDS[i] == valid_game_speed(percent)) at = i;
    // Taking `direction` modulo the count keeps any step inside the list: from 100 (index 0) with
    // -1, (0 - 1 + 6) % 6 = 5 gives 50.
    at = (at + direction % GAME_SPEED_COUNT + GAME_SPEED_COUNT) % GAME_SPEED_COUNT;
    return GAME_SPEEDS[at];
}

std::string assists_text(const Assists& a) {
    std::string text;
    if (a.jump_grace) add(text, "jump grace", ", ");
    if (a.checkpoints) add(text, "checkpoints", ", ");
    if (a.game_speed != FULL_GAME_SPEED) add(text, std::to_string(a.game_speed) + "% speed", ", ");
    if (a.invincibility) add(text, "invincibility", ", ");
    return text;
}

std::string assists_words(const Assists& a) {
    std::string words;
    if (a.jump_grace) add(words, WORD_GRACE, " ");
    if (a.checkpoints) add(words, WORD_CHECKPOINTS, " ");
    if (a.game_speed != FULL_GAME_SPEED) add(words, WORD_SPEED + std::to_string(a.game_speed), " ");
    if (a.invincibility) add(words, WORD_INVINCIBLE, " ");
    return words;
}

bool parse_assists_words(const std::string& words, Assists* out) {
    Assists a;
    std::istringstream in(words);
    const std::string speed_word = WORD_SPEED;
    for (std::string w; in >> w;) {
        if (w == WORD_GRACE) {
            a.jump_grace = true;
        } else if (w == WORD_CHECKPOINTS) {
            a.checkpoints = true;
        } else if (w == WORD_INVINCIBLE) {
            a.invincibility = true;
        } else if (w.rfind(speed_word, 0) == 0 && w.size() > speed_word.size()) {
            const std::string digits = w.substr(speed_word.size());
            // Digits only and at most three of them, so the string is never empty and std::stoi
            // cannot throw or overflow.
            if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 3) return false;
            const int percent = std::stoi(digits);
            // Only exact list speeds pass: "speed85" snaps to 80 and is refused.
            if (valid_game_speed(percent) != percent) return false;
            a.game_speed = percent;
        } else {
            return false;
        }
    }
    // `out` is written only on success, so a null pointer just validates; an empty string gives
    // the default, all-off assists.
    if (out) *out = a;
    return true;
}
