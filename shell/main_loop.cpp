// The main loop and the program's whole run: options, start-up, resources,
// the loop and shutdown.
#include "shell/main_loop.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "game/editor_level.h"
#include "game/level_maker.h"
#include "game/frame.h"
#include "records/game_status.h"
#include "game/level_flow.h"
#include "game/lifetimes.h"
#include "game/platform_links.h"
#include "game/replay_playback.h"
#include "game/results.h"
#include "game/replays.h"
#include "game/run_dump.h"
#include "game/tick.h"
#include "level/level_check.h"
#include "level/level_files.h"
#include "level/level_source.h"
#include "level/world.h"
#include "shell/display.h"
#include "shell/frame_pacing.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "shell/script.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/stop_requests.h"
#include "shell/timers.h"
#include "shell/waits.h"
#include "support/png_file.h"
#include "support/utf8.h"

void (*tick_function)() = run_tick;
void (*frame_function)() = draw_frame;
void (*after_frame_function)() = results_prompt_step;
RunControl run_control;
int32_t main_loop_ticks = 0;

namespace {

constexpr int SKY_RED = 212, SKY_GREEN = 242, SKY_BLUE = 250;

// A pass with nothing new to show sleeps until the timer brings the next
// tick, and never longer than a few ticks in all (a timer that stopped must
// not freeze the game).
constexpr int MAX_REST_MS = 30;

constexpr int EXIT_OK = 0;
constexpr int EXIT_START_UP_FAILED = 1;
constexpr int EXIT_BAD_USAGE = 2;

std::string real_path_of(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) return resolved;
    return path;
}

}  // namespace

bool take_pending_tick() { return logic_ticks.exchange(0) != 0; }

void rest_until_tick_due() { sleep_until_tick(MAX_REST_MS); }

void present_frame() {
    if (page_flipping && page_a && page_b) draw_buffer = (draw_buffer == page_b) ? page_a : page_b;
    if (!draw_buffer) {
        if (after_frame_function) after_frame_function();
        return;
    }
    // The game's frame covers the whole buffer itself (its map colour first);
    // any other is drawn over the sky.
    if (frame_function != draw_frame) clear_to_color(draw_buffer, makecol(SKY_RED, SKY_GREEN, SKY_BLUE));
    if (frame_function) frame_function();
    if (after_frame_function) after_frame_function();
    // The frame is composed every tick, so whatever is drawn over it next
    // (a prompt, a screenshot) starts from the latest picture; it goes to a
    // window no more often than the display refreshes.
    const bool paced = !page_flipping && !headless_mode && display.open;
    if (!paced || take_frame_turn(frame_pacing, installed_logic_rate())) present_draw_buffer();
}

bool frame_wanted(int32_t tick) {
    if (!headless_mode || run_control.every_frame) return true;
    for (const FrameShot& shot : run_control.shots)
        if (shot.tick == tick) return true;
    // F12 saves the picture last shown, which a scripted run must have drawn.
    return script_active && script_presses(active_script, KEY_F12);
}

void show_next_frame(int32_t tick) {
    if (frame_wanted(tick)) {
        present_frame();
    } else if (after_frame_function) {
        after_frame_function();
    }
}

void save_frame_shots(int32_t tick) {
    for (const FrameShot& shot : run_control.shots) {
        if (shot.tick != tick || !draw_buffer) continue;
        PALETTE palette;
        get_palette(palette);
        BITMAP* frame = create_sub_bitmap(draw_buffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
        const std::string png = ".png";
        const bool as_png = shot.file.size() > png.size() &&
                            shot.file.compare(shot.file.size() - png.size(), png.size(), png) == 0;
        std::string error;
        const bool saved = frame && (as_png ? write_png(shot.file, frame, run_control.shot_scale, &error)
                                            : save_bitmap(shot.file.c_str(), frame, palette) == 0);
        if (!saved) {
            fprintf(stderr, "pawbrawl: cannot save the frame of tick %d as \"%s\"%s%s\n", tick, shot.file.c_str(),
                    error.empty() ? "" : ": ", error.c_str());
        }
        if (frame) destroy_bitmap(frame);
    }
}

namespace {

// The window's own business between ticks: the full-screen switch, and a
// lost focus that pauses play so the bear never dies unseen.
void look_after_window() {
    if (take_display_toggle()) toggle_display_mode();
    if (take_focus_lost() && game.state == STATE_PLAYING) latches.pause = 1;
}

}  // namespace

bool main_loop_pass() {
    if (headless_mode) logic_ticks.store(1);
    bool ticked = take_pending_tick();
    if (ticked) {
        if (headless_mode) clock_ticks.fetch_add(1);
        ++main_loop_ticks;
        replay_before_tick();
        if (tick_function) tick_function();
        replay_after_tick();
        watch_step();
        clear_latches();
        forget_taps();
    }
    // The keys of the next tick are in force from here on: its latches and
    // its direct key reads see the same script line.
    set_script_tick(main_loop_ticks + 1);
    if (ticked) {
        poll_input();
        look_after_window();
        show_next_frame(main_loop_ticks);
    } else {
        // Nothing new to show: give the processor back until the next tick
        // is due, then look at the input so that tick sees the latest keys.
        rest_until_tick_due();
        poll_input();
        look_after_window();
    }
    if (stop_requested_from_outside()) quit_requested = true;
    if (ticked) {
        save_frame_shots(main_loop_ticks);
        if (run_control.trace_every > 0 && main_loop_ticks % run_control.trace_every == 0)
            write_trace_line(stdout, main_loop_ticks);
        if (run_control.tick_limit >= 0 && main_loop_ticks >= run_control.tick_limit) quit_requested = true;
    }
    return ticked;
}

void run_main_loop() {
    while (!quit_requested) main_loop_pass();
}

std::string locate_executable_from_argv0(const char* argv0, const char* path_env) {
    if (!argv0 || !*argv0) return std::string();
    std::string name = argv0;
    if (name.find('/') != std::string::npos) return real_path_of(name);
    std::string path = path_env ? path_env : "";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        // An empty PATH entry means the current folder.
        std::string candidate = end > start ? path.substr(start, end - start) : std::string(1, '.');
        candidate.append(1, '/').append(name);
        if (access(candidate.c_str(), X_OK) == 0) return real_path_of(candidate);
        start = end + 1;
    }
    return name;
}

std::string locate_executable(const char* argv0) {
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0) return std::string(buffer, static_cast<size_t>(length));
    return locate_executable_from_argv0(argv0, getenv("PATH"));
}

std::string named_level_problem(const std::string& name) {
    const SafePath checked = level_read_path(name);
    if (!checked.ok) return "level \"" + printable_utf8(name) + "\" refused: " + checked.reason;
    const std::string path = resolve_data_path(checked.path);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.c_str(), R_OK) != 0) {
        const std::string own = player_level_folder();
        return "no level \"" + printable_utf8(name) + "\" in " + (own.empty() ? "" : shown_path(own) + " or ") +
               resolve_data_path(LEVEL_FOLDER);
    }
    return "";
}

// Loading a level records its file and its place in the world, listed or not.
int start_named_level(const std::string& name) {
    game.level_from_command_line = true;
    return load_level(name);
}

namespace {

void write_dump(const std::string& target) {
    if (target.empty()) return;
    if (target == "-") {
        write_run_dump(stdout, main_loop_ticks);
        fflush(stdout);
        return;
    }
    FILE* out = fopen(target.c_str(), "w");
    if (!out) {
        fprintf(stderr, "pawbrawl: cannot write the dump \"%s\"\n", target.c_str());
        return;
    }
    write_run_dump(out, main_loop_ticks);
    fclose(out);
}

}  // namespace

int run_game(int argc, char** argv) {
    link_game_to_platform();
    executable_path = locate_executable(argc > 0 ? argv[0] : nullptr);

    RunOptions options;
    std::string error;
    if (!parse_options(argc, argv, options, error)) {
        fprintf(stderr, "pawbrawl: %s\n%s", error.c_str(), options_usage);
        return EXIT_BAD_USAGE;
    }
    if (options.help) {
        fputs(options_usage, stdout);
        return EXIT_OK;
    }
    if (options.version) {
        printf("%s\n", version_line().c_str());
        return EXIT_OK;
    }
    // The compiler needs nothing of the game: no settings, no start-up.
    if (!options.compile_source.empty()) return compile_level_command(options.compile_source, options.compile_output);
    unsigned seed = options.seed_given ? options.seed : static_cast<unsigned>(time(nullptr));
    if (!options.script_file.empty()) {
        if (!load_script(options.script_file, active_script, error)) {
            fprintf(stderr, "pawbrawl: %s: %s\n", options.script_file.c_str(), error.c_str());
            return EXIT_BAD_USAGE;
        }
        shift_script_ticks(active_script, options.script_shift, seed);
        script_active = true;
    }
    headless_mode = options.headless || !options.check_level.empty();
    // A level that is not there ends the run at once, before any window
    // opens or the start-up screen waits for a key.
    if (!options.level.empty()) {
        const std::string problem = named_level_problem(options.level);
        if (!problem.empty()) {
            fprintf(stderr, "pawbrawl: %s\n", problem.c_str());
            return EXIT_BAD_USAGE;
        }
    }
    // A level to make needs a bare name of a file of the player's.
    std::string edit_file;
    if (!options.edit_level.empty()) {
        std::string problem;
        edit_file = level_file_for_making(options.edit_level, problem);
        if (edit_file.empty()) {
            fprintf(stderr, "pawbrawl: --edit: %s\n", problem.c_str());
            return EXIT_BAD_USAGE;
        }
    }
    // The player's settings (keys, volumes, display) are read once, before
    // everything they shape; a damaged file gives the defaults and one
    // message. Without a home folder the game keeps no files of the
    // player's, and says so.
    std::string settings_problem = load_settings();
    const std::string folders_problem = player_folders_problem();
    if (!folders_problem.empty())
        settings_problem = "no saves or settings are kept: " + folders_problem;
    if (!settings_problem.empty()) fprintf(stderr, "pawbrawl: %s\n", settings_problem.c_str());
    if (!headless_mode) {
        // The player's display choice from last time; the options override
        // it for this run only.
        display_request.mode = options.fullscreen ? DisplayMode::Fullscreen
                               : options.windowed ? DisplayMode::Windowed
                                                  : settings.display_mode;
        display_request.scale = options.scale > 0 ? options.scale : settings.scale;
    }
    run_control.tick_limit = options.ticks;
    run_control.trace_every = options.trace_every;
    run_control.shots = options.shots;
    run_control.shot_scale = options.scale > 0 ? options.scale : 1;
    run_control.every_frame = options.every_frame;
    srand(seed);
    run_seed = seed;
    replay_game_version = version_line();
    set_script_tick(0);

    if (!start_up()) {
        show_alert("initialization failed");
        shut_down();
        return EXIT_START_UP_FAILED;
    }

    if (!options.check_level.empty()) {
        const int found = check_level_file(options.check_level);
        shut_down();
        return found;
    }

    // A run starts from every record's first value, as a test's does.
    reset_run();
    exit_to_title();  // the files, the world and the title level, as going back to the title
    apply_sound_settings();
    if (!settings_problem.empty()) show_message(settings_problem, pack_rgb(255, 128, 64));
    int status = EXIT_OK;
    if (!options.record_file.empty()) record_session_to(options.record_file);
    if (!options.replay_file.empty() && !quit_requested) {
        // A replay plays its own level with its own seed, assists and keys,
        // and never where the level file changed since it was recorded.
        Replay replay;
        std::string problem;
        if (!load_replay_file(options.replay_file, replay, problem)) {
            fprintf(stderr, "pawbrawl: %s\n", problem.c_str());
            status = EXIT_BAD_USAGE;
            quit_requested = true;
        } else {
            run_seed = replay.seed;
            if (run_control.tick_limit < 0) run_control.tick_limit = replay.end_tick;
            start_playback(replay);
            if (start_replay_level() != 0) {
                fprintf(stderr, "pawbrawl: cannot play the level \"%s\" of the replay\n", replay.level.c_str());
                status = EXIT_BAD_USAGE;
                quit_requested = true;
            }
        }
    }
    if (!options.level.empty() && !quit_requested) {
        if (start_named_level(options.level) != 0) {
            fprintf(stderr, "pawbrawl: cannot play the level \"%s\"\n", options.level.c_str());
            status = EXIT_BAD_USAGE;
            quit_requested = true;
        }
    }
    if (!edit_file.empty() && !quit_requested) {
        std::string problem;
        if (!open_level_for_making(edit_file, problem)) {
            fprintf(stderr, "pawbrawl: --edit: %s\n", problem.c_str());
            status = EXIT_BAD_USAGE;
            quit_requested = true;
        }
    }
    set_script_tick(1);
    poll_input();
    show_next_frame(0);
    save_frame_shots(0);
    if (run_control.tick_limit == 0) quit_requested = true;

    run_main_loop();
    if (game.unplayable_level_stop) {
        fprintf(stderr, "pawbrawl: the level \"%s\" cannot be played\n", options.level.c_str());
        status = EXIT_BAD_USAGE;
    }

    if (status == EXIT_OK) write_dump(options.dump_file);
    std::string record_problem;
    if (!write_session_record(&record_problem)) fprintf(stderr, "pawbrawl: %s\n", record_problem.c_str());
    shut_down();
    return status;
}
