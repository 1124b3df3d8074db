// The whole program's start-up, headless and in a window, each next to the
// least an Allegro program of the same kind does, measured in the same run:
// every case starts a child straight from this process (no shell), waits for
// it and takes the child's own processor time (user + system, its threads
// included) as the repetition's time and its peak resident memory as a
// counter. Many repetitions of one child each; read the medians.
//   build/bench/bench_startup                       (headless cases)
//   xvfb-run -s '-screen 0 1920x1080x24' build/bench/bench_startup
//                                                   (the windowed ones too)
// The windowed cases need an X display and are skipped without one. With
// PAWBRAWL_BENCH_GAME set, that executable is measured instead of the
// build's game (an older build beside its data, for figures before and after).
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int FRAME_W = 320, FRAME_H = 240;
// The game's window on a 1920x1080 desktop: the frame at 4x.
constexpr int WINDOW_SCALE = 4;
constexpr int REPETITIONS = 31;

std::string this_program;
std::string game_program;
std::string scratch;
std::string empty_script;
constexpr const char* BARE_HEADLESS = "--bare-headless";
constexpr const char* BARE_WINDOW = "--bare-window";
constexpr const char* BARE_WINDOW_INPUT = "--bare-window-input";

// Starts `args` as a child with its output thrown away and waits for it.
// Returns false (and says why) when it could not run or failed.
bool run_child(benchmark::State& state, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int status = 0;
    struct rusage usage {};
    const bool ran = posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ) == 0 &&
                     wait4(child, &status, 0, &usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    if (!ran) {
        state.SkipWithError(("could not run " + args[0] + (args.size() > 1 ? " " + args[1] : "")).c_str());
        return false;
    }
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    state.SetIterationTime(seconds(usage.ru_utime) + seconds(usage.ru_stime));
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return true;
}

void run_each(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state)
        if (!run_child(state, args)) break;
}

bool needs_display(benchmark::State& state) {
    if (getenv("DISPLAY")) return true;
    state.SkipWithError("no X display (run under xvfb-run)");
    return false;
}

// --- The baselines' children: the least each kind of start-up does. ---

// Allegro with no display, 16-bit colour, one frame buffer, and out.
int bare_headless() {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(16);
    BITMAP* frame = create_bitmap(FRAME_W, FRAME_H);
    if (!frame) return 1;
    clear_bitmap(frame);
    destroy_bitmap(frame);
    return 0;
}

// Allegro with its timer, a window the game's size at the desktop's depth
// cleared once, and out; with `input`, the keyboard and mouse as well.
int bare_window(bool input) {
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) return 1;
    if (install_timer() != 0) return 1;
    const int depth = desktop_color_depth();
    set_color_depth(depth > 0 ? depth : 32);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, FRAME_W * WINDOW_SCALE, FRAME_H * WINDOW_SCALE, 0, 0) != 0) return 1;
    if (input && (install_keyboard() != 0 || install_mouse() < 0)) return 1;
    clear_bitmap(screen);
    return 0;
}

// --- Headless. ---

void BM_Baseline_ProcessStart(benchmark::State& state) { run_each(state, {"/bin/true"}); }
BENCHMARK(BM_Baseline_ProcessStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
    ->Repetitions(REPETITIONS)->ReportAggregatesOnly(true);

void BM_Baseline_BareAllegroHeadless(benchmark::State& state) { run_each(state, {this_program, BARE_HEADLESS}); }
BENCHMARK(BM_Baseline_BareAllegroHeadless)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
    ->Repetitions(REPETITIONS)->ReportAggregatesOnly(true);

// The game headless: start-up, the catalogue, the title level, one tick,
// shutdown.
void BM_StartupHeadlessOneTick(benchmark::State& state) {
    run_each(state, {game_program, "--headless", "--ticks", "1"});
}
BENCHMARK(BM_StartupHeadlessOneTick)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
    ->Repetitions(REPETITIONS)->ReportAggregatesOnly(true);

// --- In a window. ---

void BM_Baseline_BareAllegroWindow(benchmark::State& state) {
    if (needs_display(state)) run_each(state, {this_program, BARE_WINDOW});
}
BENCHMARK(BM_Baseline_BareAllegroWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
    ->Repetitions(REPETITIONS)->ReportAggregatesOnly(true);

void BM_Baseline_BareAllegroWindowKeyboardMouse(benchmark::State& state) {
    if (needs_display(state)) run_each(state, {this_program, BARE_WINDOW_INPUT});
}
BENCHMARK(BM_Baseline_BareAllegroWindowKeyboardMouse)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(1)->Repetitions(REPETITIONS)->ReportAggregatesOnly(true);

// The game in a window: the same as headless plus the display, input and
// sound; an empty script stands in for the player so the start-up prompt
// does not wait. The one tick waits for the game's timer (no processor time).
void BM_StartupWindowedOneTick(benchmark::State& state) {
    if (!needs_display(state)) return;
    run_each(state, {game_program, "--windowed", "--script", empty_script, "--ticks", "1"});
}
BENCHMARK(BM_StartupWindowedOneTick)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
    ->Repetitions(REPETITIONS)->ReportAggregatesOnly(true);

// The player's folders of every child in a scratch folder, and the empty script.
void prepare_scratch() {
    scratch = "/tmp/pawbrawl_bench_startup_" + std::to_string(getpid());
    mkdir(scratch.c_str(), 0700);
    setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    empty_script = scratch + "/empty.keys";
    if (FILE* f = fopen(empty_script.c_str(), "w")) {
        fputs("# nothing pressed\n", f);
        fclose(f);
    }
}

void remove_scratch() {
    const std::string command = "rm -rf '" + scratch + "'";
    if (system(command.c_str()) != 0) fprintf(stderr, "could not remove %s\n", scratch.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == BARE_HEADLESS) return bare_headless();
    if (argc > 1 && std::string(argv[1]) == BARE_WINDOW) return bare_window(false);
    if (argc > 1 && std::string(argv[1]) == BARE_WINDOW_INPUT) return bare_window(true);
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    this_program = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string(argv[0]);
    const char* other_game = getenv("PAWBRAWL_BENCH_GAME");
    game_program = other_game && *other_game ? other_game : std::string(PAWBRAWL_GAME_DIR) + "/pawbrawl";
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    prepare_scratch();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    remove_scratch();
    return 0;
}
