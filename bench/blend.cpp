// Blending against Allegro's own translucent drawing and against a plain
// copy of the same bytes, on the game's 320 x 240 16-bit frame.
#include "support/blend.h"

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 240;

// One frame and one sprite shared by all the benchmarks, built on first use through scene().
struct Scene {
    BITMAP* frame = nullptr;
    BITMAP* sprite = nullptr;
    Scene() {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(16);
        frame = create_bitmap_ex(16, kWidth, kHeight);
        sprite = create_bitmap_ex(16, 64, 32);
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++) putpixel(frame, x, y, makecol16(x, y, x ^ y));
        // Pixels where (x + y) % 7 == 0 get makecol16(255, 0, 255), Allegro's 16-bit mask colour,
        // so about one pixel in seven is skipped by sprite drawing: (0,0) and (3,4) are, (1,0) is
        // not.
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 64; x++)
                putpixel(sprite, x, y, (x + y) % 7 == 0 ? makecol16(255, 0, 255) : makecol16(x * 4, 255 - y * 8, 90));
    }
};

// The function-local static builds the Scene once, on the first call, so Allegro is installed only
// once however many benchmarks run.
Scene& scene() {
    static Scene s;
    return s;
}

// Factor 127 is the pause screen's half darkening; 100 takes the general
// (multiplying) path.
void BM_blend_rect_full_frame(benchmark::State& state) {
    BITMAP* frame = scene().frame;
    const int factor = static_cast<int>(state.range(0));
    for (auto _ : state) {
        blend_rect(frame, 0, 0, kWidth, kHeight, makecol16(0, 0, 0), factor);
        benchmark::ClobberMemory();
    }
}

void BM_allegro_trans_rectfill_full_frame(benchmark::State& state) {
    BITMAP* frame = scene().frame;
    for (auto _ : state) {
        // The blender and drawing mode are set inside the loop and solid_mode() restores them
        // afterwards, so the mode switch is part of the timing and later benchmarks do not draw
        // translucently.
        set_trans_blender(0, 0, 0, 127);
        drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
        rectfill(frame, 0, 0, kWidth - 1, kHeight - 1, makecol16(0, 0, 0));
        solid_mode();
        benchmark::ClobberMemory();
    }
}

void BM_memcpy_full_frame(benchmark::State& state) {
    // 320 x 240 pixels at 2 bytes each is 153600 bytes, the size of one 16-bit frame.
    std::vector<uint8_t> from(kWidth * kHeight * 2, 7), to(kWidth * kHeight * 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(to.size()));
}

void BM_blend_sprite_64x32_quarter(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        // The sprite lands at (100,90) and ends at (163,121), inside the 320 x 240 frame, so no
        // clipping is timed.
        blend_sprite(s.sprite, s.frame, 100, 90, 64);
        benchmark::ClobberMemory();
    }
}

void BM_allegro_draw_trans_sprite_64x32_quarter(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        set_trans_blender(0, 0, 0, 64);
        draw_trans_sprite(s.frame, s.sprite, 100, 90);
        benchmark::ClobberMemory();
    }
}

// Each Arg registers its own run, one per factor.
BENCHMARK(BM_blend_rect_full_frame)->Arg(127)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_allegro_trans_rectfill_full_frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_memcpy_full_frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_blend_sprite_64x32_quarter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_allegro_draw_trans_sprite_64x32_quarter)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
