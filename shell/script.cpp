// Scripted input: parsing "T KEY... [MOUSE x y] [MOUSE_LEFT] [MOUSE_RIGHT]"
// lines and answering which keys are down at a given tick.
#include "shell/script.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Only while this is true does set_script_tick refresh active_frame; otherwise active_frame keeps
// whatever it last held.
bool script_active = false;
InputScript active_script;
ScriptFrame active_frame;

namespace {

struct KeyName {
    const char* name;
    int code;
};

// Stringizes the bare name and pastes the KEY_ prefix onto it, so PAWBRAWL_KEY(0_PAD) gives
// {"0_PAD", KEY_0_PAD}; the names in the table are therefore exactly the Allegro names without
// KEY_.
#define PAWBRAWL_KEY(name) \
    { #name, KEY_##name }
// Searched linearly in both directions; if two names ever shared a code, key_name_of would return
// the one listed first.
const KeyName key_names[] = {
    PAWBRAWL_KEY(A),         PAWBRAWL_KEY(B),          PAWBRAWL_KEY(C),          PAWBRAWL_KEY(D),
    PAWBRAWL_KEY(E),         PAWBRAWL_KEY(F),          PAWBRAWL_KEY(G),          PAWBRAWL_KEY(H),
    PAWBRAWL_KEY(I),         PAWBRAWL_KEY(J),          PAWBRAWL_KEY(K),          PAWBRAWL_KEY(L),
    PAWBRAWL_KEY(M),         PAWBRAWL_KEY(N),          PAWBRAWL_KEY(O),          PAWBRAWL_KEY(P),
    PAWBRAWL_KEY(Q),         PAWBRAWL_KEY(R),          PAWBRAWL_KEY(S),          PAWBRAWL_KEY(T),
    PAWBRAWL_KEY(U),         PAWBRAWL_KEY(V),          PAWBRAWL_KEY(W),          PAWBRAWL_KEY(X),
    PAWBRAWL_KEY(Y),         PAWBRAWL_KEY(Z),          PAWBRAWL_KEY(0),          PAWBRAWL_KEY(1),
    PAWBRAWL_KEY(2),         PAWBRAWL_KEY(3),          PAWBRAWL_KEY(4),          PAWBRAWL_KEY(5),
    PAWBRAWL_KEY(6),         PAWBRAWL_KEY(7),          PAWBRAWL_KEY(8),          PAWBRAWL_KEY(9),
    PAWBRAWL_KEY(0_PAD),     PAWBRAWL_KEY(1_PAD),      PAWBRAWL_KEY(2_PAD),      PAWBRAWL_KEY(3_PAD),
    PAWBRAWL_KEY(4_PAD),     PAWBRAWL_KEY(5_PAD),      PAWBRAWL_KEY(6_PAD),      PAWBRAWL_KEY(7_PAD),
    PAWBRAWL_KEY(8_PAD),     PAWBRAWL_KEY(9_PAD),      PAWBRAWL_KEY(F1),         PAWBRAWL_KEY(F2),
    PAWBRAWL_KEY(F3),        PAWBRAWL_KEY(F4),         PAWBRAWL_KEY(F5),         PAWBRAWL_KEY(F6),
    PAWBRAWL_KEY(F7),        PAWBRAWL_KEY(F8),         PAWBRAWL_KEY(F9),         PAWBRAWL_KEY(F10),
    PAWBRAWL_KEY(F11),       PAWBRAWL_KEY(F12),        PAWBRAWL_KEY(ESC),        PAWBRAWL_KEY(TILDE),
    PAWBRAWL_KEY(MINUS),     PAWBRAWL_KEY(EQUALS),     PAWBRAWL_KEY(BACKSPACE),  PAWBRAWL_KEY(TAB),
    PAWBRAWL_KEY(OPENBRACE), PAWBRAWL_KEY(CLOSEBRACE), PAWBRAWL_KEY(ENTER),      PAWBRAWL_KEY(COLON),
    PAWBRAWL_KEY(QUOTE),     PAWBRAWL_KEY(BACKSLASH),  PAWBRAWL_KEY(BACKSLASH2), PAWBRAWL_KEY(COMMA),
    PAWBRAWL_KEY(STOP),      PAWBRAWL_KEY(SLASH),      PAWBRAWL_KEY(SPACE),      PAWBRAWL_KEY(INSERT),
    PAWBRAWL_KEY(DEL),       PAWBRAWL_KEY(HOME),       PAWBRAWL_KEY(END),        PAWBRAWL_KEY(PGUP),
    PAWBRAWL_KEY(PGDN),      PAWBRAWL_KEY(LEFT),       PAWBRAWL_KEY(RIGHT),      PAWBRAWL_KEY(UP),
    PAWBRAWL_KEY(DOWN),      PAWBRAWL_KEY(SLASH_PAD),  PAWBRAWL_KEY(ASTERISK),   PAWBRAWL_KEY(MINUS_PAD),
    PAWBRAWL_KEY(PLUS_PAD),  PAWBRAWL_KEY(DEL_PAD),    PAWBRAWL_KEY(ENTER_PAD),  PAWBRAWL_KEY(PRTSCR),
    PAWBRAWL_KEY(PAUSE),     PAWBRAWL_KEY(EQUALS_PAD), PAWBRAWL_KEY(BACKQUOTE),  PAWBRAWL_KEY(SEMICOLON),
    PAWBRAWL_KEY(LSHIFT),    PAWBRAWL_KEY(RSHIFT),     PAWBRAWL_KEY(LCONTROL),   PAWBRAWL_KEY(RCONTROL),
    PAWBRAWL_KEY(ALT),       PAWBRAWL_KEY(ALTGR),      PAWBRAWL_KEY(LWIN),       PAWBRAWL_KEY(RWIN),
    PAWBRAWL_KEY(MENU),      PAWBRAWL_KEY(SCRLOCK),    PAWBRAWL_KEY(NUMLOCK),    PAWBRAWL_KEY(CAPSLOCK),
};
#undef PAWBRAWL_KEY

std::string upper(const std::string& s) {
    std::string out = s;
    // Each char goes through unsigned char first, because passing a negative char value to
    // std::toupper is undefined.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Whole-token decimal integer within [low, high].
bool parse_int(const std::string& token, long low, long high, long& value) {
    // Without this check strtol would accept "", since it leaves end at the start of the string,
    // where *end is already '\0', and the value would be read as 0.
    if (token.empty()) return false;
    // strtol sets errno only on overflow and never clears it, so a stale value from an earlier
    // call would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(token.c_str(), &end, 10);
    // A trailing character, as in "12x", leaves *end on 'x' and fails; "+5" still passes as 5,
    // since tokens split on whitespace have no leading blanks.
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

// Mouse coordinates are bounded to +-100000, so the long values narrow to int without loss.
constexpr long MOUSE_COORD_LIMIT = 100000;

}  // namespace

int key_code_from_name(const std::string& name) {
    std::string wanted = upper(name);
    // rfind with position 0 only tests for a prefix, so "key_space" becomes "KEY_SPACE" and then
    // "SPACE", which finds KEY_SPACE.
    if (wanted.rfind("KEY_", 0) == 0) wanted = wanted.substr(4);
    for (const KeyName& k : key_names) {
        if (wanted == k.name) return k.code;
    }
    return 0;
}

std::string key_name_of(int code) {
    for (const KeyName& k : key_names) {
        if (k.code == code) return k.name;
    }
    // The "key N" text matches no table name, so key_code_from_name returns 0 for it; write_key in
    // the settings relies on that.
    return "key " + std::to_string(code);
}

bool parse_script(const std::string& text, InputScript& out, std::string& error) {
    // out is emptied before the first line and again by fail, so it never holds a partly parsed
    // script.
    out.lines.clear();
    std::istringstream in(text);
    std::string raw;
    int line_number = 0;
    // line_number is captured by reference, so a message names the line being parsed when fail is
    // called.
    auto fail = [&](const std::string& why) {
        error = "script line " + std::to_string(line_number) + ": " + why;
        out.lines.clear();
        return false;
    };
    while (std::getline(in, raw)) {
        ++line_number;
        size_t hash = raw.find('#');
        // A '#' anywhere on a line starts a comment, so "10 LEFT # walk" keeps only "10 LEFT".
        if (hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> tokens;
        for (std::string w; words >> w;) tokens.push_back(w);
        // Blank and comment-only lines are skipped, but they are still counted in line_number for
        // messages.
        if (tokens.empty()) continue;

        ScriptLine line;
        long tick = 0;
        // The range 0..INT32_MAX keeps the narrowing cast to int32_t exact.
        if (!parse_int(tokens[0], 0, INT32_MAX, tick)) return fail("\"" + tokens[0] + "\" is not a tick number");
        line.tick = static_cast<int32_t>(tick);
        // Equal ticks are also rejected; script_frame_at stops at the first later line and depends
        // on this order.
        if (!out.lines.empty() && line.tick <= out.lines.back().tick)
            return fail("tick " + tokens[0] + " does not come after tick " + std::to_string(out.lines.back().tick));
        for (size_t i = 1; i < tokens.size(); ++i) {
            std::string word = upper(tokens[i]);
            if (word == "MOUSE") {
                long x = 0, y = 0;
                // i + 2 must still be an index of tokens, or one of the two numbers is missing.
                if (i + 2 >= tokens.size() || !parse_int(tokens[i + 1], -MOUSE_COORD_LIMIT, MOUSE_COORD_LIMIT, x) ||
                    !parse_int(tokens[i + 2], -MOUSE_COORD_LIMIT, MOUSE_COORD_LIMIT, y))
                    return fail("MOUSE needs two whole numbers x y");
                line.moves_mouse = true;
                line.mouse_x = static_cast<int>(x);
                line.mouse_y = static_cast<int>(y);
                // Together with the loop's own ++i, this steps past both coordinates. For example,
                // "5 MOUSE 10 20 LEFT" sets the position (10, 20) and then reads LEFT as a key.
                i += 2;
            } else if (word == "MOUSE_LEFT") {
                // The buttons are bits, so MOUSE_LEFT and MOUSE_RIGHT on one line give 3;
                // repeating a button changes nothing.
                line.mouse_b |= 1;
            } else if (word == "MOUSE_RIGHT") {
                line.mouse_b |= 2;
            } else {
                int code = key_code_from_name(word);
                if (code == 0) return fail("unknown key \"" + tokens[i] + "\"");
                // A key named twice is pushed twice, which is harmless because script_frame_at
                // only sets a bool for each code.
                line.keys.push_back(code);
            }
        }
        out.lines.push_back(line);
    }
    return true;
}

bool load_script(const std::string& path, InputScript& out, std::string& error) {
    // A file that cannot be opened leaves out untouched. A '\r' at a line end is whitespace to the
    // token split, so CRLF files still parse.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read script \"" + path + "\"";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse_script(text.str(), out, error);
}

void shift_script_ticks(InputScript& script, int max_shift, unsigned seed) {
    if (max_shift <= 0) return;
    // A small generator of our own, so a seed moves the keys the same way on
    // every compiler and library.
    uint32_t state = seed * 2654435761u + 0x9e3779b9u;
    // The mixing step can yield 0 for some seed, and the xorshift steps below would then keep
    // returning 0, so the state is moved off zero.
    if (state == 0) state = 1;
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    // This is the count of offsets from -max_shift to +max_shift. For max_shift 2 it is 5, and
    // next() % 5 - 2 lies in -2..2.
    const uint32_t choices = 2u * static_cast<uint32_t>(max_shift) + 1u;
    // Starting at -1 lets the first line go down as far as tick 0 but no lower. The 64-bit
    // arithmetic keeps tick plus offset from overflowing.
    int64_t previous = -1;
    for (ScriptLine& line : script.lines) {
        const int64_t offset = static_cast<int64_t>(next() % choices) - max_shift;
        int64_t tick = static_cast<int64_t>(line.tick) + offset;
        // Original ticks 10 and 11 with offsets +2 and -2 become 12, and then 9, which is raised
        // to 13.
        if (tick <= previous) tick = previous + 1;
        if (tick > INT32_MAX) tick = INT32_MAX;
        line.tick = static_cast<int32_t>(tick);
        previous = tick;
    }
}

// Scans from the first line on every call. Keys and buttons come only from the last line in force,
// so a key held across lines must be listed on each of them, while the mouse position carries over
// from the last MOUSE. Before the first line, everything is up and the mouse is at (0, 0).
ScriptFrame script_frame_at(const InputScript& script, int32_t tick) {
    ScriptFrame frame;
    const ScriptLine* in_force = nullptr;
    for (const ScriptLine& line : script.lines) {
        if (line.tick > tick) break;
        in_force = &line;
        if (line.moves_mouse) {
            frame.mouse_x = line.mouse_x;
            frame.mouse_y = line.mouse_y;
        }
    }
    if (in_force) {
        for (int code : in_force->keys) {
            // The range check keeps codes of script lines built by other means than parse_script
            // from indexing outside frame.keys.
            if (code > 0 && code < KEY_MAX) frame.keys[code] = true;
        }
        frame.mouse_b = in_force->mouse_b;
    }
    return frame;
}

bool script_presses(const InputScript& script, int code) {
    for (const ScriptLine& line : script.lines)
        for (int k : line.keys)
            if (k == code) return true;
    return false;
}

void set_script_tick(int32_t tick) {
    // Rebuilds the whole frame with a full scan of the script each time it is called.
    if (script_active) active_frame = script_frame_at(active_script, tick);
}
