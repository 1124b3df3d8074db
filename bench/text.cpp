// TrueType text as the HUD draws it, next to FreeType's own rendering of
// the same string at the same pixel size into a grey buffer (the baseline:
// what is left is the cost of our layer), and Allegro's bitmap-font text.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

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

// Every character loaded and rendered by FreeType from a face of its own at
// the pixel size our font chose for 18, each glyph's grey pixels put into
// a buffer the size of the frame at the pen position.
void BM_Baseline_freetype_render_aa_18(benchmark::State& state) {
    Scene& s = scene();
    if (!s.font) return state.SkipWithError("font missing");
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFontPath, 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(s.font->pixel_size)) != 0)
        return state.SkipWithError("FreeType could not open the font");
    const int width = 320, height = 240;
    std::vector<unsigned char> buffer(static_cast<size_t>(width * height));
    const int baseline = 10 + static_cast<int>(face->size->metrics.ascender >> 6);
    for (auto _ : state) {
        int pen = 10;
        for (const char* c = kLine; *c; ++c) {
            if (FT_Load_Char(face, static_cast<FT_ULong>(static_cast<unsigned char>(*c)), FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face->glyph;
            const FT_Bitmap& bm = g->bitmap;
            for (unsigned r = 0; r < bm.rows; ++r) {
                const int y = baseline - g->bitmap_top + static_cast<int>(r);
                if (y < 0 || y >= height) continue;
                const int x0 = pen + g->bitmap_left;
                const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
                for (unsigned col = 0; col < bm.width; ++col) {
                    const int x = x0 + static_cast<int>(col);
                    if (x < 0 || x >= width) continue;
                    unsigned char& d = buffer[static_cast<size_t>(y * width + x)];
                    d = std::max(d, src[col]);
                }
            }
            pen += static_cast<int>(g->advance.x >> 6);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

void BM_allegro_textout_builtin_font(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) textout_ex(s.frame, font, kLine, 10, 10, makecol16(255, 255, 255), -1);
}

BENCHMARK(BM_ttf_print_aa_18)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ttf_print_one_bit_18)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ttf_print_aa_switching_sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_freetype_render_aa_18)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_allegro_textout_builtin_font)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
