// GIF reader: parses a whole file held in memory, decodes each image's LZW
// data into its 8-bit picture and composes the frames onto a canvas.
#include "support/gif_reader.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "support/gif_writer.h"

long gif_max_pixels = 1L << 24;

namespace {

constexpr int kMaxCodes = 4096;
// A decoded string is never longer than the table; the decode buffer keeps
// this much room after the picture so a string may run past its end, plus
// a little for copies done eight bytes at a time.
constexpr size_t kDecodeSlack = kMaxCodes + 16;

struct ByteSource {
    const uint8_t* p;
    const uint8_t* end;

    bool has(size_t n) const { return static_cast<size_t>(end - p) >= n; }
    // -1 at the end of the data.
    int byte() { return p < end ? *p++ : -1; }
    bool u16(int& v) {
        if (!has(2)) return false;
        v = p[0] | (p[1] << 8);
        p += 2;
        return true;
    }
    bool skip(size_t n) {
        if (!has(n)) return false;
        p += n;
        return true;
    }
};

bool read_table(ByteSource& src, GifPalette& pal, int size_field) {
    const int count = 1 << ((size_field & 7) + 1);
    if (!src.has(static_cast<size_t>(count) * 3)) return false;
    pal.count = count;
    for (int i = 0; i < count; i++) {
        pal.entries[i].r = src.p[0];
        pal.entries[i].g = src.p[1];
        pal.entries[i].b = src.p[2];
        src.p += 3;
    }
    return true;
}

// Skips data sub-blocks, starting with the size byte already read, until
// the zero-length block. False if the data ends first.
bool skip_sub_blocks(ByteSource& src, int size) {
    while (size != 0) {
        if (size < 0 || !src.skip(static_cast<size_t>(size))) return false;
        size = src.byte();
    }
    return true;
}

// Concatenates an image's data sub-blocks, followed by eight zero bytes so
// the bit reader may always load a whole 64-bit word.
bool gather_sub_blocks(ByteSource& src, std::vector<uint8_t>& data) {
    data.clear();
    data.reserve(static_cast<size_t>(src.end - src.p) + 8);  // never more than the rest of the file
    for (;;) {
        const int size = src.byte();
        if (size < 0) return false;
        if (size == 0) break;
        if (!src.has(static_cast<size_t>(size))) return false;
        data.insert(data.end(), src.p, src.p + size);
        src.p += size;
    }
    data.insert(data.end(), 8, 0);
    return true;
}

inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Copies n bytes forward eight at a time; may write up to seven bytes past
// dst + n and read up to seven past src + n.
inline void copy_run(uint8_t* dst, const uint8_t* src, size_t n) {
    for (;;) {
        uint64_t v;
        std::memcpy(&v, src, 8);
        std::memcpy(dst, &v, 8);
        if (n <= 8) return;
        n -= 8;
        src += 8;
        dst += 8;
    }
}

// Decodes one image's codes into out (total pixels; out has kDecodeSlack
// bytes of room after it). Pixels the data does not reach are left 0.
// False when the data ends before the end code or holds an impossible code.
bool lzw_decode(const std::vector<uint8_t>& data, int min_code_size, uint8_t* out, size_t total) {
    // Each table entry is a string already written to out: its first
    // position and its length.
    static thread_local uint32_t offset[kMaxCodes];
    static thread_local uint16_t length[kMaxCodes];

    const int clear = 1 << min_code_size;
    const int end = clear + 1;
    const int first_free = clear + 2;
    const uint64_t total_bits = static_cast<uint64_t>(data.size() - 8) * 8;
    const uint8_t* bits = data.data();
    uint64_t bit_pos = 0;
    int width = min_code_size + 1;
    int next = first_free;
    int prev = -1;
    size_t prev_pos = 0;
    size_t pos = 0;

    for (;;) {
        if (bit_pos + width > total_bits) return false;
        const int code = static_cast<int>((load64(bits + (bit_pos >> 3)) >> (bit_pos & 7)) & ((1u << width) - 1));
        bit_pos += width;

        if (code == clear) {
            width = min_code_size + 1;
            next = first_free;
            prev = -1;
            continue;
        }
        if (code == end) break;

        size_t run;
        if (prev < 0) {
            // The first code after a clear must be a single colour.
            if (code >= clear) return false;
            if (pos < total) out[pos] = static_cast<uint8_t>(code);
            prev = code;
            prev_pos = pos;
            pos += 1;
            continue;
        }
        const size_t prev_len = prev < clear ? 1 : length[prev];
        if (code < clear) {
            run = 1;
            if (pos < total) out[pos] = static_cast<uint8_t>(code);
        } else if (code < next) {
            run = length[code];
            if (pos < total) copy_run(out + pos, out + offset[code], run);
        } else if (code == next && next < kMaxCodes) {
            // The string being defined: the previous one plus its own first colour.
            run = prev_len + 1;
            if (pos < total) {
                copy_run(out + pos, out + prev_pos, prev_len);
                out[pos + prev_len] = out[prev_pos];
            }
        } else {
            return false;
        }
        if (next < kMaxCodes) {
            offset[next] = static_cast<uint32_t>(prev_pos);
            length[next] = static_cast<uint16_t>(prev_len + 1);
            next++;
            if (next >= (1 << width) && width < 12) width++;
        }
        prev = code;
        prev_pos = pos;
        pos += run;
        // Strings never exceed the table, but positions must stay in range
        // for the offsets above even when the data runs on and on.
        if (pos > total) pos = total + 1, prev_pos = total + 1;
    }
    if (pos < total) std::memset(out + pos, 0, total - pos);
    return true;
}

struct GifDeleter {
    void operator()(GifFile* g) const { free_gif(g); }
};
using GifPtr = std::unique_ptr<GifFile, GifDeleter>;

// Hands the frames collected so far to the GifFile (which then owns them).
void attach_frames(GifFile* gif, std::vector<GifFrame>& frames) {
    if (frames.empty()) return;
    gif->frames = static_cast<GifFrame*>(std::malloc(sizeof(GifFrame) * frames.size()));
    if (!gif->frames) {
        for (GifFrame& f : frames) destroy_bitmap(f.picture);
        frames.clear();
        return;
    }
    for (size_t i = 0; i < frames.size(); i++) new (&gif->frames[i]) GifFrame(frames[i]);
    gif->frame_count = static_cast<int>(frames.size());
    frames.clear();
}

// Work buffers kept between loads (up to a size), so that loading many
// images does not fault in fresh memory for every one.
struct DecodeBuffers {
    std::vector<uint8_t> data;  // an image's code stream without sub-block sizes
    std::unique_ptr<uint8_t[]> pixels;
    size_t pixels_size = 0;

    static constexpr size_t kKeep = size_t{4} << 20;
    void trim() {
        if (data.capacity() > kKeep) std::vector<uint8_t>().swap(data);
        if (pixels_size > kKeep) {
            pixels.reset();
            pixels_size = 0;
        }
    }
};

bool read_image(ByteSource& src, std::vector<GifFrame>& frames, GifFrame& pending, long& pixels_so_far,
                DecodeBuffers& buffers) {
    std::vector<uint8_t>& data = buffers.data;
    GifFrame frame = pending;
    int w = 0, h = 0;
    if (!src.u16(frame.image_left) || !src.u16(frame.image_top) || !src.u16(w) || !src.u16(h)) return false;
    const int flags = src.byte();
    if (flags < 0) return false;
    frame.interlaced = (flags & 0x40) != 0;
    frame.palette = GifPalette{};
    if ((flags & 0x80) && !read_table(src, frame.palette, flags)) return false;

    const long pixels = static_cast<long>(w) * h;
    if (w <= 0 || h <= 0 || pixels > gif_max_pixels) return false;
    pixels_so_far += pixels;
    if (pixels_so_far > 4 * gif_max_pixels) return false;

    const int min_code_size = src.byte();
    if (min_code_size < 1 || min_code_size > 8) return false;
    if (!gather_sub_blocks(src, data)) return false;

    const size_t total = static_cast<size_t>(pixels);
    if (buffers.pixels_size < total + kDecodeSlack) {
        buffers.pixels.reset(new (std::nothrow) uint8_t[total + kDecodeSlack]);
        buffers.pixels_size = buffers.pixels ? total + kDecodeSlack : 0;
        if (!buffers.pixels) return false;
    }
    if (!lzw_decode(data, min_code_size, buffers.pixels.get(), total)) return false;

    frame.picture = create_bitmap_ex(8, w, h);
    if (!frame.picture) return false;
    const uint8_t* rows = buffers.pixels.get();
    if (!frame.interlaced) {
        for (int y = 0; y < h; y++) std::memcpy(frame.picture->line[y], rows + static_cast<size_t>(y) * w, w);
    } else {
        static const int starts[4] = {0, 4, 2, 1};
        static const int steps[4] = {8, 8, 4, 2};
        int stored = 0;
        for (int pass = 0; pass < 4; pass++)
            for (int y = starts[pass]; y < h; y += steps[pass])
                std::memcpy(frame.picture->line[y], rows + static_cast<size_t>(stored++) * w, w);
    }
    frames.push_back(frame);
    pending = GifFrame{};
    return true;
}

bool read_extension(ByteSource& src, GifFile* gif, GifFrame& pending) {
    const int label = src.byte();
    int size = src.byte();
    if (label < 0 || size < 0) return false;
    if (label == 0xF9) {
        if (size != 4 || !src.has(4)) return false;
        const int packed = src.p[0];
        pending.disposal = (packed >> 2) & 7;
        pending.delay = src.p[1] | (src.p[2] << 8);
        pending.transparent = (packed & 1) ? src.p[3] : -1;
        src.p += 4;
        size = src.byte();
    } else if (label == 0xFF && size == 11) {
        if (!src.has(11)) return false;
        const bool netscape = std::memcmp(src.p, "NETSCAPE2.0", 11) == 0;
        src.p += 11;
        size = src.byte();
        if (netscape && size == 3) {
            if (!src.has(3)) return false;
            const int id = src.p[0];
            const int count = src.p[1] | (src.p[2] << 8);
            gif->loop = id == 1 ? count : 0;
            src.p += 3;
            size = src.byte();
        }
    }
    return skip_sub_blocks(src, size);
}

GifFile* parse_gif(const uint8_t* bytes, size_t size) {
    ByteSource src{bytes, bytes + size};
    if (!src.has(6) || std::memcmp(src.p, "GIF8", 4) != 0 || (src.p[4] != '7' && src.p[4] != '9') || src.p[5] != 'a')
        return nullptr;
    src.p += 6;

    GifPtr gif(new (std::nothrow) GifFile);
    if (!gif) return nullptr;
    int flags = 0;
    if (!src.u16(gif->width) || !src.u16(gif->height)) return nullptr;
    flags = src.byte();
    gif->background = src.byte();
    if (flags < 0 || gif->background < 0 || !src.skip(1)) return nullptr;
    if ((flags & 0x80) && !read_table(src, gif->palette, flags)) return nullptr;

    std::vector<GifFrame> frames;
    struct FrameGuard {
        std::vector<GifFrame>& frames;
        ~FrameGuard() {
            for (GifFrame& f : frames) destroy_bitmap(f.picture);
        }
    } guard{frames};

    GifFrame pending;
    long pixels = 0;
    static thread_local DecodeBuffers buffers;
    struct Trim {
        ~Trim() { buffers.trim(); }
    } trim;
    for (;;) {
        const int b = src.byte();
        if (b < 0) return nullptr;  // no trailer: the file was cut short
        if (b == 0x21) {
            if (!read_extension(src, gif.get(), pending)) return nullptr;
        } else if (b == 0x2C) {
            if (!read_image(src, frames, pending, pixels, buffers)) return nullptr;
        } else if (b == 0x3B) {
            break;
        }
    }
    const size_t read = frames.size();
    attach_frames(gif.get(), frames);
    if (read > 0 && gif->frame_count == 0) return nullptr;  // no room for the frame array
    return gif.release();
}

// Whole contents of an open packfile (until its end). The buffer grows by
// doubling and is never zero-filled first: a picture of a few kilobytes
// costs its own bytes, not a cleared 64 KB.
struct Slurped {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
};

bool slurp(PACKFILE* f, Slurped& out) {
    constexpr size_t kFirstChunk = 1 << 16;
    size_t capacity = kFirstChunk;
    out.bytes.reset(new uint8_t[capacity]);
    out.size = 0;
    for (;;) {
        if (out.size == capacity) {
            std::unique_ptr<uint8_t[]> larger(new uint8_t[capacity * 2]);
            std::memcpy(larger.get(), out.bytes.get(), out.size);
            out.bytes = std::move(larger);
            capacity *= 2;
        }
        const long want = static_cast<long>(capacity - out.size);
        const long got = pack_fread(out.bytes.get() + out.size, want, f);
        if (got > 0) out.size += static_cast<size_t>(got);
        if (got < want) break;
    }
    return pack_ferror(f) == 0;
}

// Datafile objects are read from a chunk that the datafile reader closes
// itself, so this one reads to the chunk's end and leaves it open.
void* read_gif_object(PACKFILE* f, long) {
    Slurped whole;
    if (!slurp(f, whole)) return nullptr;
    return parse_gif(whole.bytes.get(), whole.size);
}

inline void fill_palette(const GifPalette& table, RGB* pal) {
    for (int i = 0; i < 256; i++) {
        if (i < table.count) {
            pal[i].r = table.entries[i].r >> 2;
            pal[i].g = table.entries[i].g >> 2;
            pal[i].b = table.entries[i].b >> 2;
        } else {
            pal[i].r = pal[i].g = pal[i].b = 0;
        }
        pal[i].filler = 0;
    }
}

BITMAP* final_picture(GifFile* gif, RGB* pal) {
    if (!gif) return nullptr;
    GifPtr owned(gif);
    if (gif->frame_count == 0) return nullptr;
    const GifPalette& table = gif->palette.count > 0 ? gif->palette : gif->frames[0].palette;
    PALETTE scratch;
    RGB* p = pal ? pal : scratch;
    fill_palette(table, p);
    if (gif->width <= 0 || gif->height <= 0 || static_cast<long>(gif->width) * gif->height > gif_max_pixels)
        return nullptr;
    BITMAP* canvas = create_bitmap(gif->width, gif->height);
    if (!canvas) return nullptr;
    select_palette(p);
    for (int i = 0; i < gif->frame_count; i++) compose_gif_frame(gif, canvas, i, 0, 0);
    unselect_palette();
    return canvas;
}

// The colour of each index on the canvas, as makecol gives it.
void colour_lookup(const GifPalette& table, int depth, int out[256]) {
    for (int i = 0; i < 256; i++) {
        const GifColour& c = table.entries[i];
        out[i] = makecol_depth(depth, c.r, c.g, c.b);
    }
}

template <typename Pixel>
void plot_row(uint8_t* line, int dx, const uint8_t* src, int n, int transparent, const int* colour) {
    Pixel* d = reinterpret_cast<Pixel*>(line) + dx;
    for (int i = 0; i < n; i++) {
        const int idx = src[i];
        if (idx != transparent) d[i] = static_cast<Pixel>(colour[idx]);
    }
}

void plot_row24(uint8_t* line, int dx, const uint8_t* src, int n, int transparent, const int* colour) {
    uint8_t* d = line + dx * 3;
    for (int i = 0; i < n; i++) {
        const int idx = src[i];
        if (idx == transparent) continue;
        const int c = colour[idx];
        d[i * 3 + 0] = static_cast<uint8_t>(c);
        d[i * 3 + 1] = static_cast<uint8_t>(c >> 8);
        d[i * 3 + 2] = static_cast<uint8_t>(c >> 16);
    }
}

}  // namespace

GifFile* read_gif_memory(const void* data, size_t size) {
    if (!data) return nullptr;
    return parse_gif(static_cast<const uint8_t*>(data), size);
}

GifFile* read_gif(PACKFILE* f) {
    if (!f) return nullptr;
    Slurped whole;
    const bool ok = slurp(f, whole);
    pack_fclose(f);
    if (!ok) return nullptr;
    return parse_gif(whole.bytes.get(), whole.size);
}

void free_gif(void* data) {
    GifFile* gif = static_cast<GifFile*>(data);
    if (!gif) return;
    for (int i = 0; i < gif->frame_count; i++) {
        if (gif->frames[i].picture) destroy_bitmap(gif->frames[i].picture);
        gif->frames[i].~GifFrame();
    }
    std::free(gif->frames);
    if (gif->saved_area) destroy_bitmap(gif->saved_area);
    delete gif;
}

BITMAP* load_gif_bitmap(const char* filename, RGB* pal) {
    if (!filename) return nullptr;
    PACKFILE* f = pack_fopen(filename, F_READ);
    if (!f) return nullptr;
    return final_picture(read_gif(f), pal);
}

BITMAP* load_gif_bitmap_memory(const void* data, size_t size, RGB* pal) {
    return final_picture(read_gif_memory(data, size), pal);
}

void compose_gif_frame(GifFile* gif, BITMAP* canvas, int index, int x, int y) {
    if (!gif || !canvas || index < 0 || index >= gif->frame_count) return;
    const int mask = bitmap_mask_color(canvas);
    if (index == 0) {
        if (gif->width > 0 && gif->height > 0) rectfill(canvas, x, y, x + gif->width - 1, y + gif->height - 1, mask);
    } else {
        const GifFrame& prev = gif->frames[index - 1];
        const int px = x + prev.image_left, py = y + prev.image_top;
        if (prev.disposal == 2) {
            rectfill(canvas, px, py, px + prev.picture->w - 1, py + prev.picture->h - 1, mask);
        } else if (prev.disposal == 3 && gif->saved_area) {
            blit(gif->saved_area, canvas, 0, 0, px, py, gif->saved_area->w, gif->saved_area->h);
            destroy_bitmap(gif->saved_area);
            gif->saved_area = nullptr;
        }
    }

    const GifFrame& frame = gif->frames[index];
    BITMAP* pic = frame.picture;
    const int fx = x + frame.image_left, fy = y + frame.image_top;
    const int depth = bitmap_color_depth(canvas);
    if (frame.disposal == 3) {
        if (gif->saved_area) destroy_bitmap(gif->saved_area);
        gif->saved_area = create_bitmap_ex(depth, pic->w, pic->h);
        if (gif->saved_area) {
            clear_to_color(gif->saved_area, mask);
            blit(canvas, gif->saved_area, fx, fy, 0, 0, pic->w, pic->h);
        }
    }

    int colour[256];
    colour_lookup(frame.palette.count > 0 ? frame.palette : gif->palette, depth, colour);
    const int transparent = frame.transparent;

    // Putpixel's clipping: the clip rectangle when clipping is on.
    int cl = 0, ct = 0, cr = canvas->w, cb = canvas->h;
    if (canvas->clip) {
        cl = canvas->cl;
        ct = canvas->ct;
        cr = canvas->cr;
        cb = canvas->cb;
    }
    const int x0 = fx > cl ? fx : cl;
    const int x1 = fx + pic->w < cr ? fx + pic->w : cr;
    const int y0 = fy > ct ? fy : ct;
    const int y1 = fy + pic->h < cb ? fy + pic->h : cb;
    if (x0 >= x1 || y0 >= y1) return;
    const int n = x1 - x0;

    if (!is_linear_bitmap(canvas) || (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)) {
        for (int yy = y0; yy < y1; yy++) {
            const uint8_t* src = pic->line[yy - fy] + (x0 - fx);
            for (int i = 0; i < n; i++)
                if (src[i] != transparent) putpixel(canvas, x0 + i, yy, colour[src[i]]);
        }
        return;
    }
    acquire_bitmap(canvas);
    for (int yy = y0; yy < y1; yy++) {
        const uint8_t* src = pic->line[yy - fy] + (x0 - fx);
        uint8_t* line = reinterpret_cast<uint8_t*>(bmp_write_line(canvas, yy));
        switch (depth) {
            case 8:
                plot_row<uint8_t>(line, x0, src, n, transparent, colour);
                break;
            case 15:
            case 16:
                plot_row<uint16_t>(line, x0, src, n, transparent, colour);
                break;
            case 24:
                plot_row24(line, x0, src, n, transparent, colour);
                break;
            default:
                plot_row<uint32_t>(line, x0, src, n, transparent, colour);
                break;
        }
    }
    bmp_unwrite_line(canvas);
    release_bitmap(canvas);
}

void install_gif_format() {
    register_bitmap_file_type("gif", load_gif_bitmap, save_gif_bitmap);
    register_datafile_object(DAT_GIF, read_gif_object, free_gif);
}
