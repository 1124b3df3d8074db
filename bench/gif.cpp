// GIF decoding and encoding, ours side by side with giflib on the same
// files: a mixed 1024 x 1024 picture in 256 colours (noise, gradients,
// flat areas) and a small sprite, each written once by our writer and
// once by giflib.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/gif_reader.h"
#include "support/gif_writer.h"

#ifdef PAWBRAWL_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace {

// One picture to encode: an 8-bit index per pixel, stored row after row (pixel x, y at y * w + x),
// with the palette those indices refer to.
struct Picture {
    int w, h;
    std::vector<uint8_t> indices;
    GifPalette palette;
};

Picture make_picture(int w, int h) {
    // The index buffer is sized w * h in size_t, so a 1024 x 1024 picture needs 1,048,576 bytes
    // without int overflow; the palette starts empty and is filled after the pixels.
    Picture p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h), {}};
    // A fixed seed makes the picture the same on every run, so both writers and every repetition
    // see the same bytes.
    unsigned seed = 12345;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // The seed advances once per pixel and wraps modulo 2^32 as an unsigned value, so
            // neighbouring pixels in the noise areas differ.
            seed = seed * 1664525u + 1013904223u;
            int v;
            // The picture is cut into 128 x 128 squares whose kind cycles diagonally: x = 300, y =
            // 100 gives (2 + 0) % 4 = 2, a blocks square.
            switch (((x / 128) + (y / 128)) % 4) {
                case 0:
                    v = (seed >> 24);
                    break;  // noise
                case 1:
                    // For example x = 200, y = 100 gives 300 & 255 = 44, so the index climbs along
                    // each diagonal and wraps every 256.
                    v = (x + y) & 255;
                    break;  // gradient
                case 2:
                    // Changes only every 16 pixels: x = 40, y = 20 gives 2 ^ 1 = 3, leaving long
                    // runs of one index for the compressor.
                    v = ((x / 16) ^ (y / 16)) & 255;
                    break;  // blocks
                default:
                    // Only seeds whose top three bits are zero, about one pixel in eight, get a
                    // varying index; all the others are index 7.
                    v = (seed >> 29) == 0 ? (seed >> 16) & 255 : 7;  // flat, speckled
            }
            p.indices[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(v);
        }
    p.palette.count = 256;
    // Entry i is (i, 255 - i, i * 7 truncated to 8 bits): entry 40 is (40, 215, 24).
    for (int i = 0; i < 256; i++) p.palette.entries[i] = GifColour{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0};
    return p;
}

// Wraps the picture as a one-frame GifFile with the picture's palette, writes it to memory and
// returns the encoded bytes.
std::vector<uint8_t> ours_encode(const Picture& p) {
    GifFile gif;
    gif.width = p.w;
    gif.height = p.h;
    gif.loop = -1;
    gif.palette = p.palette;
    GifFrame frame;
    frame.picture = create_bitmap_ex(8, p.w, p.h);
    // Rows are copied one at a time through the bitmap's line pointers, with one source row of p.w
    // bytes per target row.
    for (int y = 0; y < p.h; y++) std::memcpy(frame.picture->line[y], &p.indices[static_cast<size_t>(y) * p.w], p.w);
    gif.frames = &frame;
    gif.frame_count = 1;
    std::vector<uint8_t> out;
    write_gif_memory(&gif, out);
    // frames points at the local frame, so it is detached before the frame's bitmap is destroyed
    // and before gif goes out of scope.
    gif.frames = nullptr;
    gif.frame_count = 0;
    destroy_bitmap(frame.picture);
    return out;
}

#ifdef PAWBRAWL_HAVE_GIFLIB
// Read position over encoded bytes held elsewhere: bytes is not owned, and pos counts bytes
// already handed to giflib.
struct MemoryIn {
    const std::vector<uint8_t>* bytes;
    size_t pos;
};
// Supplies up to n bytes and clamps to what is left, returning the count given: with 100 bytes,
// pos 96 and n 10, it copies 4 and pos becomes 100; later calls return 0.
int read_memory(GifFileType* g, GifByteType* buf, int n) {
    MemoryIn* in = static_cast<MemoryIn*>(g->UserData);
    const size_t left = in->bytes->size() - in->pos;
    const size_t take = static_cast<size_t>(n) < left ? static_cast<size_t>(n) : left;
    std::memcpy(buf, in->bytes->data() + in->pos, take);
    in->pos += take;
    return static_cast<int>(take);
}
// Appends everything giflib writes to the vector passed as user data and always reports all n
// bytes as written.
int write_memory(GifFileType* g, const GifByteType* buf, int n) {
    static_cast<std::vector<uint8_t>*>(g->UserData)
        ->insert(static_cast<std::vector<uint8_t>*>(g->UserData)->end(), buf, buf + n);
    return n;
}

std::vector<uint8_t> giflib_encode(const Picture& p) {
    std::vector<uint8_t> out;
    int err = 0;
    GifFileType* g = EGifOpen(&out, write_memory, &err);
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; i++)
        map->Colors[i] = GifColorType{p.palette.entries[i].r, p.palette.entries[i].g, p.palette.entries[i].b};
    // The screen gets colour resolution 8, background index 0 and the 256-entry map as its global
    // palette.
    EGifPutScreenDesc(g, p.w, p.h, 8, 0, map);
    // One image covers the whole screen, not interlaced, with no local map.
    EGifPutImageDesc(g, 0, 0, p.w, p.h, false, nullptr);
    for (int y = 0; y < p.h; y++)
        EGifPutLine(g, const_cast<GifPixelType*>(&p.indices[static_cast<size_t>(y) * p.w]), p.w);
    EGifCloseFile(g, &err);
    GifFreeMapObject(map);
    return out;
}

// Decodes every image into memory the way giflib's slurp does; false if the file cannot be opened
// or slurped, and the handle is closed whenever it was opened.
bool giflib_decode(const std::vector<uint8_t>& bytes) {
    MemoryIn in{&bytes, 0};
    int err = 0;
    GifFileType* g = DGifOpen(&in, read_memory, &err);
    if (!g) return false;
    const bool ok = DGifSlurp(g) == GIF_OK;
    DGifCloseFile(g, &err);
    return ok;
}
#endif

// The two pictures and their encoded files, built once; the decode benchmarks read these bytes so
// that every run decodes identical input.
struct Files {
    Picture big = make_picture(1024, 1024);
    Picture sprite = make_picture(48, 40);
    std::vector<uint8_t> big_ours, sprite_ours;
#ifdef PAWBRAWL_HAVE_GIFLIB
    std::vector<uint8_t> big_giflib, sprite_giflib;
#endif
    Files() {
        // Allegro without a display, at 16-bit depth, with the GIF loader registered, before any
        // encoding or loading happens.
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(16);
        install_gif_format();
        big_ours = ours_encode(big);
        sprite_ours = ours_encode(sprite);
#ifdef PAWBRAWL_HAVE_GIFLIB
        big_giflib = giflib_encode(big);
        sprite_giflib = giflib_encode(sprite);
#endif
    }
};

// Built on first call, which each benchmark makes outside its timed loop, so the setup cost stays
// out of the measurements.
Files& files() {
    static Files f;
    return f;
}

// Maps a benchmark argument to a file in the same order as name_of: 0 big ours, 1 big giflib, 2
// sprite ours, 3 sprite giflib.
const std::vector<uint8_t>& pick(int which) {
    Files& f = files();
    switch (which) {
#ifdef PAWBRAWL_HAVE_GIFLIB
        case 1:
            return f.big_giflib;
        case 3:
            return f.sprite_giflib;
#endif
        case 2:
            return f.sprite_ours;
        default:
            return f.big_ours;
    }
}

const char* name_of(int which) {
    static const char* names[] = {"1024x1024 by our writer", "1024x1024 by giflib", "48x40 by our writer",
                                  "48x40 by giflib"};
    return names[which];
}

// Decoding into indices (the GifFile), the same work giflib's slurp does.
void BM_ours_decode(benchmark::State& state) {
    // The file is picked before the loop, so only decoding is timed.
    const auto& bytes = pick(static_cast<int>(state.range(0)));
    state.SetLabel(name_of(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        GifFile* g = read_gif_memory(bytes.data(), bytes.size());
        if (!g) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(g);
        free_gif(g);
    }
    // Throughput is counted in encoded input bytes, the same measure used by the giflib decode
    // benchmark.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// The whole load as the game does it: decode and compose a 16-bit bitmap.
void BM_ours_load_bitmap(benchmark::State& state) {
    const auto& bytes = pick(static_cast<int>(state.range(0)));
    state.SetLabel(name_of(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        BITMAP* b = load_gif_bitmap_memory(bytes.data(), bytes.size(), nullptr);
        if (!b) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(b);
        destroy_bitmap(b);
    }
}

void BM_ours_encode(benchmark::State& state) {
    // Here the argument chooses a picture, not a file: 0 is the big one and anything else the
    // sprite.
    const Picture& p = state.range(0) == 0 ? files().big : files().sprite;
    for (auto _ : state) benchmark::DoNotOptimize(ours_encode(p));
}

// These two take only our writer's files (0 and 2); the giflib-written ones are registered below
// only when giflib is present.
BENCHMARK(BM_ours_decode)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ours_load_bitmap)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ours_encode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

#ifdef PAWBRAWL_HAVE_GIFLIB
void BM_giflib_decode(benchmark::State& state) {
    const auto& bytes = pick(static_cast<int>(state.range(0)));
    state.SetLabel(name_of(static_cast<int>(state.range(0))));
    for (auto _ : state)
        if (!giflib_decode(bytes)) state.SkipWithError("giflib failed");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
void BM_giflib_encode(benchmark::State& state) {
    const Picture& p = state.range(0) == 0 ? files().big : files().sprite;
    for (auto _ : state) benchmark::DoNotOptimize(giflib_encode(p));
}
BENCHMARK(BM_ours_decode)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
// giflib decodes all four files, so each decoder can be compared on the other writer's output.
BENCHMARK(BM_giflib_decode)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_giflib_encode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
