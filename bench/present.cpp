// Presenting one finished frame at 4x on a 1280 x 960 32-bit display bitmap:
// our presenter, Allegro's stretch_blit followed by its depth conversion, and
// filling the same display rows with one value (the floor: every byte the
// presenter writes written once, nothing read). Presenting only the changes
// is measured on a frame that did not change, one with one row changed and
// one with every row changed (frames that alternate between two pictures, so
// every repetition does the same work).
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "shell/presenter.h"

namespace {

constexpr int kWidth = 320, kHeight = 240, kScale = 4;
constexpr int kOutW = kWidth * kScale, kOutH = kHeight * kScale;

struct Scene {
    BITMAP* frame = nullptr;
    BITMAP* display32 = nullptr;
    BITMAP* stretched16 = nullptr;
    BITMAP* other = nullptr;     // the frame with every row changed
    BITMAP* previous = nullptr;  // the copy of the frame presented last
    size_t display_bytes = 0;
    Scene() {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(16);
        frame = create_bitmap_ex(16, kWidth, kHeight);
        // A frame with as many distinct colours as a busy level shows.
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++) putpixel(frame, x, y, makecol16(x, y, (x ^ y) * 3));
        display32 = create_bitmap_ex(32, kOutW, kOutH);
        stretched16 = create_bitmap_ex(16, kOutW, kOutH);
        other = create_bitmap_ex(16, kWidth, kHeight);
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++) putpixel(other, x, y, makecol16(y, x, (x + y) * 5));
        previous = create_bitmap_ex(16, kWidth, kHeight);
        display_bytes = static_cast<size_t>(kOutW) * kOutH * 4;
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_present_ours_4x_to_32bit(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        present_scaled(s.frame, s.display32, kScale, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(s.display_bytes));
}

void BM_present_changes_unchanged_frame(benchmark::State& state) {
    Scene& s = scene();
    present_scaled(s.frame, s.display32, kScale, 0, 0);
    blit(s.frame, s.previous, 0, 0, 0, 0, kWidth, kHeight);
    int rows = 0;
    for (auto _ : state) {
        rows += present_changes(s.frame, s.previous, s.display32, kScale, 0, 0);
        benchmark::ClobberMemory();
    }
    if (rows != 0) state.SkipWithError("an unchanged frame drew rows");
}

// One pixel of row 120 alternates between two values.
void BM_present_changes_one_row_changed(benchmark::State& state) {
    Scene& s = scene();
    present_scaled(s.frame, s.display32, kScale, 0, 0);
    blit(s.frame, s.previous, 0, 0, 0, 0, kWidth, kHeight);
    const int kept = _getpixel16(s.frame, 160, 120);
    int rows = 0;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        _putpixel16(s.frame, 160, 120, flip ? kept ^ 0x0821 : kept);
        rows += present_changes(s.frame, s.previous, s.display32, kScale, 0, 0);
        benchmark::ClobberMemory();
    }
    _putpixel16(s.frame, 160, 120, kept);
    if (rows != state.iterations()) state.SkipWithError("not one row a frame");
}

// The frame alternates between two pictures that differ in every row.
void BM_present_changes_every_row_changed(benchmark::State& state) {
    Scene& s = scene();
    present_scaled(s.frame, s.display32, kScale, 0, 0);
    blit(s.frame, s.previous, 0, 0, 0, 0, kWidth, kHeight);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        present_changes(flip ? s.other : s.frame, s.previous, s.display32, kScale, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(s.display_bytes));
}

void BM_Baseline_stretch_blit_then_convert_4x_to_32bit(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        stretch_blit(s.frame, s.stretched16, 0, 0, kWidth, kHeight, 0, 0, kOutW, kOutH);
        blit(s.stretched16, s.display32, 0, 0, 0, 0, kOutW, kOutH);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(s.display_bytes));
}

void BM_Baseline_memset_display_rows(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        for (int y = 0; y < kOutH; ++y) std::memset(s.display32->line[y], 7, static_cast<size_t>(kOutW) * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(s.display_bytes));
}

}  // namespace

BENCHMARK(BM_present_ours_4x_to_32bit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_present_changes_unchanged_frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_present_changes_one_row_changed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_present_changes_every_row_changed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_stretch_blit_then_convert_4x_to_32bit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_memset_display_rows)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
