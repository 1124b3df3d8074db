// The presenter: one table lookup per frame pixel turns the 16-bit value into
// the display's pixel, the lookup result is repeated `scale` times along a
// row buffer, and that row is copied `scale` times into the target's lines.
#include "shell/presenter.h"

#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int FRAME_DEPTH = 16;
constexpr int COLOUR_COUNT = 1 << 16;

// Every 16-bit value converted for one target depth; rebuilt when the depth
// or the channel layout of either side changes (a new graphics mode may move
// them).
struct ConversionTable {
    int depth = 0;
    int shifts[6] = {-1, -1, -1, -1, -1, -1};
    std::vector<uint32_t> colour;
};
ConversionTable table;

void current_shifts(int depth, int out[3]) {
    switch (depth) {
        case 15:
            out[0] = _rgb_r_shift_15;
            out[1] = _rgb_g_shift_15;
            out[2] = _rgb_b_shift_15;
            break;
        case 16:
            out[0] = _rgb_r_shift_16;
            out[1] = _rgb_g_shift_16;
            out[2] = _rgb_b_shift_16;
            break;
        case 24:
            out[0] = _rgb_r_shift_24;
            out[1] = _rgb_g_shift_24;
            out[2] = _rgb_b_shift_24;
            break;
        default:
            out[0] = _rgb_r_shift_32;
            out[1] = _rgb_g_shift_32;
            out[2] = _rgb_b_shift_32;
            break;
    }
}

const uint32_t* table_for(int depth) {
    int shifts[6];
    current_shifts(depth, shifts);
    current_shifts(FRAME_DEPTH, shifts + 3);
    if (table.depth != depth || table.colour.empty() || std::memcmp(table.shifts, shifts, sizeof shifts) != 0) {
        table.depth = depth;
        std::memcpy(table.shifts, shifts, sizeof shifts);
        table.colour.resize(COLOUR_COUNT);
        for (int c = 0; c < COLOUR_COUNT; ++c) table.colour[c] = converted_colour(c, depth);
    }
    return table.colour.data();
}

// One frame row, widened `scale` times and converted, into `out`.
void widen_row_32(const uint16_t* in, int width, int scale, const uint32_t* lut, uint32_t* out) {
#if defined(__SSE2__)
    if (scale == 4) {
        for (int i = 0; i < width; ++i)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_set1_epi32(static_cast<int>(lut[in[i]])));
        return;
    }
    if (scale == 2) {
        int i = 0;
        for (; i + 2 <= width; i += 2) {
            __m128i pair = _mm_set_epi32(static_cast<int>(lut[in[i + 1]]), static_cast<int>(lut[in[i + 1]]),
                                         static_cast<int>(lut[in[i]]), static_cast<int>(lut[in[i]]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), pair);
        }
        for (; i < width; ++i) out[2 * i] = out[2 * i + 1] = lut[in[i]];
        return;
    }
#endif
    for (int i = 0; i < width; ++i) {
        uint32_t v = lut[in[i]];
        for (int k = 0; k < scale; ++k) *out++ = v;
    }
}

void widen_row_24(const uint16_t* in, int width, int scale, const uint32_t* lut, uint8_t* out) {
    for (int i = 0; i < width; ++i) {
        uint32_t v = lut[in[i]];
        for (int k = 0; k < scale; ++k) {
            out[0] = static_cast<uint8_t>(v);
            out[1] = static_cast<uint8_t>(v >> 8);
            out[2] = static_cast<uint8_t>(v >> 16);
            out += 3;
        }
    }
}

void widen_row_16(const uint16_t* in, int width, int scale, const uint32_t* lut, uint16_t* out) {
    for (int i = 0; i < width; ++i) {
        uint16_t v = static_cast<uint16_t>(lut[in[i]]);
        for (int k = 0; k < scale; ++k) *out++ = v;
    }
}

}  // namespace

uint32_t converted_colour(int colour16, int depth) {
    const int r = getr16(colour16), g = getg16(colour16), b = getb16(colour16);
    // Allegro keeps the mask colour a mask colour across depths.
    if (colour16 == MASK_COLOR_16) {
        if (depth == 24) return MASK_COLOR_24;
        if (depth == 32) return MASK_COLOR_32;
        return MASK_COLOR_16;
    }
    return static_cast<uint32_t>(makecol_depth(depth, r, g, b));
}

namespace {

int present_rows(BITMAP* frame, BITMAP* previous, BITMAP* target, int scale, int x, int y, ShownArea shown);

// The first and last pixel (in 0..count-1) where two rows differ; false when
// they are the same.
bool changed_span(const uint16_t* a, const uint16_t* b, int count, int* first, int* last) {
    // Most rows are unchanged, and memcmp says so fastest.
    if (std::memcmp(a, b, static_cast<size_t>(count) * sizeof *a) == 0) return false;
    int i = 0;
    while (a[i] == b[i]) ++i;
    int j = count - 1;
    while (a[j] == b[j]) --j;
    *first = i;
    *last = j;
    return true;
}

}  // namespace

void present_scaled(BITMAP* frame, BITMAP* target, int scale, int x, int y, ShownArea shown) {
    present_rows(frame, nullptr, target, scale, x, y, shown);
}

int present_changes(BITMAP* frame, BITMAP* previous, BITMAP* target, int scale, int x, int y, ShownArea shown) {
    if (previous && frame &&
        (previous->w != frame->w || previous->h != frame->h || bitmap_color_depth(previous) != FRAME_DEPTH))
        previous = nullptr;
    return present_rows(frame, previous, target, scale, x, y, shown);
}

namespace {

// A run of neighbouring changed rows and the columns changed in any of them,
// in frame pixels: what one `shown` call tells the display about.
struct Band {
    int first_row = -1, last_row = -1, first_col = 0, last_col = 0;
};

void tell_band(const Band& band, ShownArea shown, int scale, int x, int y) {
    if (!shown || band.first_row < 0) return;
    shown(x + band.first_col * scale, y + band.first_row * scale, (band.last_col - band.first_col + 1) * scale,
          (band.last_row - band.first_row + 1) * scale);
}

int present_rows(BITMAP* frame, BITMAP* previous, BITMAP* target, int scale, int x, int y, ShownArea shown) {
    if (!frame || !target || scale < 1) return 0;
    const int depth = bitmap_color_depth(target);
    if (bitmap_color_depth(frame) != FRAME_DEPTH || (depth != 16 && depth != 24 && depth != 32)) {
        stretch_blit(frame, target, 0, 0, frame->w, frame->h, x, y, frame->w * scale, frame->h * scale);
        if (shown) shown(x, y, frame->w * scale, frame->h * scale);
        return frame->h;
    }
    // Whole frame pixels only: a block cut by the target's edge is left out.
    int first_col = x < 0 ? (-x + scale - 1) / scale : 0;
    int first_row = y < 0 ? (-y + scale - 1) / scale : 0;
    int cols = frame->w, rows = frame->h;
    if (x + cols * scale > target->w) cols = (target->w - x) / scale;
    if (y + rows * scale > target->h) rows = (target->h - y) / scale;
    if (cols <= first_col || rows <= first_row) return 0;

    const int bytes_per_pixel = depth == 16 ? 2 : depth == 24 ? 3 : 4;
    const size_t frame_row_bytes = static_cast<size_t>(frame->w) * 2;
    const uint32_t* lut = nullptr;
    static std::vector<uint8_t> row;
    int drawn = 0;
    Band band;
    for (int fy = first_row; fy < rows; ++fy) {
        // The columns to draw: the whole picture, or those that changed.
        int from = first_col, to = cols - 1;
        const uint16_t* in = reinterpret_cast<const uint16_t*>(frame->line[fy]);
        if (previous) {
            uint16_t* before = reinterpret_cast<uint16_t*>(previous->line[fy]);
            int first = 0, last = 0;
            const bool changed = changed_span(in, before, frame->w, &first, &last);
            if (changed) std::memcpy(before, in, frame_row_bytes);
            // A change outside what the target shows is kept, not drawn.
            if (!changed || last < first_col || first >= cols) continue;
            from = first > first_col ? first : first_col;
            to = last < cols - 1 ? last : cols - 1;
        }
        // The target is acquired, and the colour table looked up, at the
        // first row that is drawn. With a `shown` hook the lines are written
        // straight into the target's memory and the hook tells the display
        // once for each band, not once for every line.
        if (drawn++ == 0) {
            lut = table_for(depth);
            if (row.size() < static_cast<size_t>(cols) * scale * bytes_per_pixel + 16)
                row.resize(static_cast<size_t>(cols) * scale * bytes_per_pixel + 16);
            if (!shown) acquire_bitmap(target);
        }
        const int width = to - from + 1;
        switch (depth) {
            case 32:
                widen_row_32(in + from, width, scale, lut, reinterpret_cast<uint32_t*>(row.data()));
                break;
            case 24:
                widen_row_24(in + from, width, scale, lut, row.data());
                break;
            default:
                widen_row_16(in + from, width, scale, lut, reinterpret_cast<uint16_t*>(row.data()));
                break;
        }
        const size_t row_bytes = static_cast<size_t>(width) * scale * bytes_per_pixel;
        const size_t left_bytes = static_cast<size_t>(x + from * scale) * bytes_per_pixel;
        for (int k = 0; k < scale; ++k) {
            const int line_y = y + fy * scale + k;
            uint8_t* line = shown ? target->line[line_y]
                                  : reinterpret_cast<uint8_t*>(bmp_write_line(target, line_y));
            std::memcpy(line + left_bytes, row.data(), row_bytes);
        }
        if (band.first_row >= 0 && band.last_row == fy - 1) {
            band.last_row = fy;
            if (from < band.first_col) band.first_col = from;
            if (to > band.last_col) band.last_col = to;
        } else {
            tell_band(band, shown, scale, x, y);
            band = Band{fy, fy, from, to};
        }
    }
    tell_band(band, shown, scale, x, y);
    if (drawn > 0 && !shown) {
        bmp_unwrite_line(target);
        release_bitmap(target);
    }
    return drawn;
}
}  // namespace
