#pragma once
// The one game-wide status record: state machine, menus, lives and score,
// the level clock and countdowns, combo counters, re-arm flags for
// edge-triggered input, the debug/edit/background switches and the bottom
// message line.
#include <cstdint>
#include <string>

enum GameState : int32_t {
    STATE_TITLE = -1,
    STATE_INTRO = 0,
    STATE_PLAYING = 1,
    STATE_FINISHED = 2,
    STATE_PAUSED = 3,
};

// Which menu the menu input serves.
enum MenuKind : int32_t {
    MENU_TITLE = 0,
    MENU_PAUSE = 1,
    MENU_OPTIONS = 2,  // the options screen, over the title
    MENU_LOAD = 3,     // the saved games, over the title
    MENU_SLOTS = 4,    // a new game asks which slot to use
    MENU_ASSISTS = 5,  // the assists, over the title (from the options) or the pause
    MENU_CONTROLS = 6, // the controls card, over the pause
    MENU_LEVELS = 7,   // a slot's finished levels to play again or watch, over the title
    MENU_MAKER = 8,    // a new level's name and look, over the title
};

struct GameStatus {
    int32_t state = STATE_TITLE;
    int32_t state_before_pause = 0;
    int32_t menu = MENU_TITLE;
    int32_t menu_selection = 1;

    // Re-arm flags: set in every tick the input is released, cleared when the
    // action fires, so holding a key acts once.
    bool menu_confirm_armed = false;
    bool menu_jump_armed = false;
    bool menu_down_armed = false;
    bool menu_up_armed = false;
    bool pause_armed = false;
    bool fire_armed = false;
    bool ladder_jump_armed = false;
    bool up_armed = true;
    // F1, F2 and F6 act on a fresh press only.
    bool debug_key_armed = true;
    bool edit_key_armed = true;
    bool background_key_armed = true;

    int32_t lives = 3;
    int32_t lives_lost = 0;  // lives lost since the program started (runs and tests read it)
    int32_t score = 0;
    int32_t enemies_alive = 0;

    // Level times are hundredths of a second of clock_ticks.
    int32_t elapsed_time = 0;
    int32_t finish_time = 0;
    int32_t last_kill_time = -1;

    // Countdowns in ticks.
    int32_t intro_countdown = 150;
    int32_t intro_clock_start = 0;  // the level clock when the intro ends (0, or a checkpoint's time)
    int32_t go_banner_timer = 0;
    int32_t finish_countdown = 0;
    int32_t kills_at_finish = 0;
    bool level_finished = false;

    int32_t paused_clock = 0;
    bool clock_paused = false;

    // Chains and multi-kills.
    int32_t chain_count = 0;
    int32_t chain_shown = 0;
    int32_t chain_banner_timer = 0;
    int32_t multi_kill_size = 0;
    int32_t multi_kill_banner_timer = 0;

    // Jewels: counted one at a time from the pending pile; 100 make a life.
    int32_t jewels = 0;
    int32_t jewels_pending = 0;
    int32_t jewel_tick = 0;
    bool jewel_tick_ready = true;

    // The bottom message line.
    std::string message_text;
    int32_t message_colour = 0xFFFFFF;  // (r << 16 | g << 8 | b); converted with makecol when drawn
    int32_t message_timer = 0;

    bool debug_mode = false;
    bool edit_mode = false;
    bool show_background = true;

    // Title menu pulse and the attract-mode bear.
    int32_t title_pulse = 64;
    bool title_pulse_rising = true;
    float title_pulse_rate = 0.05f;
    int32_t demo_jump_timer = 100;

    std::string current_level_name = "title_screen_level.lv2";
    std::string title_level_name = "title_screen_level.lv2";

    // True while the title level is being loaded: its load runs one tick in
    // the Intro state before the Title state is set, and nothing of play
    // (the editor above all) may act in it.
    bool loading_title = false;
    // Deaths in a row in the intro, before the bear could be steered; a level
    // that kills the bear there again and again is given up.
    int32_t deaths_before_play = 0;
    // The run plays one level named on the command line (no title to go back
    // to); set when such a level is given up as unplayable.
    bool level_from_command_line = false;
    bool unplayable_level_stop = false;
    // A level opened to be made (--edit, or the title's "Make a level"):
    // while the editor is open the world waits and the view moves freely.
    bool making_level = false;
};

extern GameStatus game;

// The operations other folders use to change the status; each field below is
// written here or in game/, never by hand elsewhere.

// A level begins: its clock, countdowns, chain and multi-kill counters and
// finish start again and the state is Intro. Lives, score, jewels, menus,
// switches and the message line carry on.
void start_level_status();

void lose_life();
void add_life();
void add_score(int32_t points);

// A bear killed by the player: one fewer alive, and the clock is noted when it
// was the last one.
void count_kill();
// A bear lost off the bottom of the map: one fewer alive, the clock not noted.
void count_lost_bear();

// The level clock stops while a menu is open or a map loads. pause_clock
// returns the time to resume at.
int32_t pause_clock();
void resume_clock(int32_t at);
// Leaving the level from a pause: the clock runs again from wherever the next
// level sets it.
void drop_clock_pause();

// A wait for a key answered: the menu keys must be let go before they act again.
void disarm_menu_keys();

// Up at a door and jump on a ladder are presses held in reserve: armed in
// every tick the button is let go, used up only where they act (a press
// held while walking into a door opens it), so they are no fresh_press.
void rearm_reserved_presses(bool up_held, bool jump_held);
// True once per reserve: the door press, the ladder's jump.
bool use_door_press();
bool use_ladder_jump_press();

// Chains and multi-kills. A stomp kill while in the air adds a link; landing
// ends the chain and returns its length, shown for `banner_ticks` when it is
// more than one. A multi-kill of `size` bears is shown for `banner_ticks`.
void add_chain_link();
int32_t end_chain_count(int32_t banner_ticks);
void show_multi_kill(int32_t size, int32_t banner_ticks);

// Jewels picked up go on a pile and are counted one at a time, `pause` ticks
// apart; every `per_life` counted give a life.
void add_pending_jewels(int32_t n);
struct JewelCount {
    bool counted = false;  // one jewel came off the pile this tick
    int32_t lives = 0;     // lives it gave
};
JewelCount count_pending_jewel(int32_t pause, int32_t per_life);

// Lives, score and jewels never pass this: a saved game holds each as a
// number from 0 to this, so what the game writes it can always read back.
constexpr int32_t PROGRESS_COUNT_MAX = 1000000000;
// `value` + `more`, held between 0 and PROGRESS_COUNT_MAX.
int32_t add_within_progress_range(int32_t value, int64_t more);

// A game continued from a saved slot.
void restore_progress(int32_t lives, int32_t score, int32_t jewels);

// Packs a colour as message_colour holds it: (r << 16) | (g << 8) | b.
constexpr int32_t pack_rgb(int r, int g, int b) { return (r << 16) | (g << 8) | b; }

// The bottom message line: shows `text` in `colour` (packed with pack_rgb)
// for 300 ticks of message_timer.
void show_message(const std::string& text, int32_t colour);
