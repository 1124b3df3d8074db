// TrueType text as the HUD draws it, next to Allegro's own bitmap-font
// text of the same string as the baseline.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>

#include "support/ttf.h"

namespace {

const char* const kFontPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
const char* const kLine = "Score 004250   Time 01:23.45";

struct Scene {
    BITMAP* frame = nullptr;
    TtfFont* font = nullptr;
    Scene() {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(16);
        ttf_init();
        frame = create_bitmap_ex(16, 320, 240);
        clear_to_color(frame, makecol16(40, 80, 160));
        font = ttf_load_font(kFontPath);
        if (font) ttf_set_size(font, 18);
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_ttf_print_aa_18(benchmark::State& state) {
    Scene& s = scene();
    if (!s.font) return state.SkipWithError("font missing");
    for (auto _ : state) ttf_print_aa(s.frame, s.font, 10, 10, makecol16(255, 255, 255), "%s", kLine);
}

void BM_ttf_print_one_bit_18(benchmark::State& state) {
    Scene& s = scene();
    if (!s.font) return state.SkipWithError("font missing");
    for (auto _ : state) ttf_print(s.frame, s.font, 10, 10, makecol16(255, 255, 255), "%s", kLine);
}

// The HUD draws at two sizes each frame, so every glyph is rasterised again.
void BM_ttf_print_aa_switching_sizes(benchmark::State& state) {
    Scene& s = scene();
    if (!s.font) return state.SkipWithError("font missing");
    for (auto _ : state) {
        ttf_set_size(s.font, 18);
        ttf_print_aa(s.frame, s.font, 10, 10, makecol16(255, 255, 255), "%s", kLine);
        ttf_set_size(s.font, 14);
        ttf_print_aa(s.frame, s.font, 10, 40, makecol16(255, 255, 255), "%s", kLine);
    }
    ttf_set_size(s.font, 18);
}

void BM_allegro_textout_builtin_font(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) textout_ex(s.frame, font, kLine, 10, 10, makecol16(255, 255, 255), -1);
}

BENCHMARK(BM_ttf_print_aa_18)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ttf_print_one_bit_18)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ttf_print_aa_switching_sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_allegro_textout_builtin_font)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
