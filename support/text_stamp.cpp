#include "support/text_stamp.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "support/ttf.h"

namespace {

constexpr int ALIGN_CENTRE = 1;
constexpr int ALIGN_RIGHT = 2;
constexpr int FULL_COVER = 255;

// One translucent blend a pass makes over a pixel.
struct StampBlend {
    unsigned long spread_colour;
    int cover;
};

// The same blend as kept for drawing: the colour spread, and the steps of
// 32 it mixes in.
struct StampStep {
    uint32_t spread_colour;
    uint32_t steps;
};

// ttf_blend16 on pixels kept spread between blends. Only the low 27 bits of
// the spread result are kept, and they depend only on the low 32 bits of
// the difference times the steps, so 32-bit arithmetic gives exactly the
// same bits; and spreading a pixel after taking it apart gives back the
// same spread value, so a pixel is spread once before its blends and put
// together once after them.
inline uint32_t spread_pixel(uint16_t p) {
    return (static_cast<uint32_t>(p) | (static_cast<uint32_t>(p) << 16)) & TTF_SPREAD_MASK_16;
}
inline uint16_t packed_pixel(uint32_t spread) { return static_cast<uint16_t>((spread & 0xFFFF) | (spread >> 16)); }
inline uint32_t blend_spread(uint32_t spread_colour, uint32_t under, uint32_t steps) {
    return (((spread_colour - under) * steps >> 5) + under) & TTF_SPREAD_MASK_16;
}

// One pixel a text touches, relative to where its line starts (x after the
// alignment, y the top of the line), with `value` the colour it is left
// when the passes leave it that whatever was under it.
struct StampPixel {
    int x, y;
    uint16_t value;
};

// A run of pixels that each take the same number of blends (0: the ones
// left a colour), so drawing them goes through one loop without a branch
// per pixel on how many blends it takes.
struct StampGroup {
    uint32_t blend_count;
    uint32_t end;  // one past its last pixel
};

struct TextStamp {
    // What it was made from: the font (its number, size and spacing), the
    // alignment, the passes and the text.
    unsigned serial = 0;
    int size = 0, pixel_size = 0, ascent = 0, spacing = 0;
    int align = 0;
    int pass_count = 0;
    StampPass passes[STAMP_MAX_PASSES];
    std::string text;

    int shift = 0;  // from the anchor x to where the line starts
    std::vector<StampPixel> pixels;  // grouped by how many blends each takes, fewest first
    std::vector<StampGroup> groups;
    std::vector<StampStep> blends;  // each pixel's blends in order, pixel after pixel
    // Everything relative to the line's start: the pixels' bounds, the
    // rightmost pen position any pass starts a glyph from, and the passes'
    // vertical offsets.
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    int last_pen = INT_MIN;
    int lowest_dy = 0, highest_dy = 0;
    int last_blend = 0;  // the strength the translucent blender is left at, 0 = untouched
    unsigned long used = 0;
};

std::vector<TextStamp> kept;
unsigned long use_clock = 0;
long made = 0;

bool same_passes(const TextStamp& s, const StampPass* passes, int count) {
    if (s.pass_count != count) return false;
    for (int i = 0; i < count; ++i)
        if (s.passes[i].dx != passes[i].dx || s.passes[i].dy != passes[i].dy ||
            s.passes[i].colour != passes[i].colour)
            return false;
    return true;
}

bool made_from(const TextStamp& s, const TtfFont* f, int align, const StampPass* passes, int count,
               const std::string& text) {
    return s.serial == f->serial && s.size == f->size && s.pixel_size == f->pixel_size && s.ascent == f->ascent &&
           s.spacing == f->spacing && s.align == align && same_passes(s, passes, count) && s.text == text;
}

// A glyph of the line, with its pen position relative to the line's start.
struct PlacedGlyph {
    int pen_x, pen_y;
    const GlyphCacheEntry* glyph;
};

// Works out the text's pixels the way the anti-aliased drawing lays out and
// blends them (pen advancing by each glyph's advance plus the spacing).
void make(TextStamp& s, TtfFont* f, const StampPass* passes, int count, const std::string& text) {
    const int length = ttf_text_length(f, text.c_str());
    s.shift = s.align == ALIGN_CENTRE ? -(length / 2) : s.align == ALIGN_RIGHT ? -length : 0;

    // The glyph entries stay valid while the size does: they are used before
    // anything else can change it.
    std::vector<PlacedGlyph> line;
    int pen_x = 0, pen_y = 0;
    s.last_pen = 0;
    const char* p = text.c_str();
    for (int c = ugetxc(&p); c != 0; c = ugetxc(&p)) {
        const GlyphCacheEntry& g = ttf_glyph(f, static_cast<unsigned>(c));
        line.push_back(PlacedGlyph{pen_x, pen_y, &g});
        s.last_pen = std::max(s.last_pen, pen_x);
        if (g.advance_x != 0) pen_x += g.advance_x + f->spacing;
        if (g.advance_y != 0) pen_y += g.advance_y + f->spacing;
    }

    s.lowest_dy = s.highest_dy = passes[0].dy;
    int lowest_dx = passes[0].dx, highest_dx = passes[0].dx;
    for (int i = 0; i < count; ++i) {
        s.lowest_dy = std::min(s.lowest_dy, passes[i].dy);
        s.highest_dy = std::max(s.highest_dy, passes[i].dy);
        lowest_dx = std::min(lowest_dx, passes[i].dx);
        highest_dx = std::max(highest_dx, passes[i].dx);
    }
    s.last_pen += highest_dx;
    for (const PlacedGlyph& pg : line) {
        const GlyphCacheEntry& g = *pg.glyph;
        if (!g.grey_present || !g.grey_pixels || g.grey_width <= 0 || g.grey_rows <= 0) continue;
        const int gx = pg.pen_x + g.grey_left, gy = pg.pen_y + f->ascent - g.grey_top;
        s.left = std::min(s.left, gx + lowest_dx);
        s.right = std::max(s.right, gx + g.grey_width - 1 + highest_dx);
        s.top = std::min(s.top, gy + s.lowest_dy);
        s.bottom = std::max(s.bottom, gy + g.grey_rows - 1 + s.highest_dy);
    }
    if (s.left > s.right) return;  // nothing to draw

    // Every pixel's blends in drawing order: pass by pass, glyph by glyph.
    const int w = s.right - s.left + 1, h = s.bottom - s.top + 1;
    std::vector<std::vector<StampBlend>> at(static_cast<size_t>(w) * h);
    for (int i = 0; i < count; ++i) {
        const unsigned long spread = ttf_spread16(static_cast<unsigned long>(passes[i].colour));
        for (const PlacedGlyph& pg : line) {
            const GlyphCacheEntry& g = *pg.glyph;
            if (!g.grey_present || !g.grey_pixels) continue;
            const int gx = pg.pen_x + g.grey_left + passes[i].dx;
            const int gy = pg.pen_y + f->ascent - g.grey_top + passes[i].dy;
            for (int row = 0; row < g.grey_rows; ++row)
                for (int col = 0; col < g.grey_width; ++col) {
                    const int cover = g.grey_pixels[row * g.grey_width + col];
                    if (cover == 0) continue;
                    std::vector<StampBlend>& blends =
                        at[static_cast<size_t>(gy + row - s.top) * w + static_cast<size_t>(gx + col - s.left)];
                    // A full cover writes the colour: what came before no longer counts.
                    if (cover == FULL_COVER) blends.clear();
                    blends.push_back(StampBlend{spread, cover});
                    if (cover != FULL_COVER) s.last_blend = cover;
                }
        }
    }

    // Each pixel: the colour it is left, or the blends that move it (a blend
    // of under eight steps nothing and is left out), grouped by how many.
    struct Worked {
        StampPixel pixel;
        std::vector<StampStep> steps;
    };
    std::vector<Worked> worked;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::vector<StampBlend>& blends = at[static_cast<size_t>(y) * w + x];
            if (blends.empty()) continue;
            Worked one{StampPixel{x + s.left, y + s.top, 0}, {}};
            if (blends.front().cover == FULL_COVER) {
                // Written in full, then blended over: the same colour whatever was under it.
                uint32_t v = static_cast<uint32_t>(blends.front().spread_colour);
                for (size_t k = 1; k < blends.size(); ++k)
                    v = blend_spread(static_cast<uint32_t>(blends[k].spread_colour), v,
                                     static_cast<uint32_t>(blends[k].cover + 1) / 8);
                one.pixel.value = packed_pixel(v);
            } else {
                for (const StampBlend& b : blends) {
                    const uint32_t steps = static_cast<uint32_t>(b.cover + 1) / 8;
                    if (steps > 0) one.steps.push_back(StampStep{static_cast<uint32_t>(b.spread_colour), steps});
                }
                if (one.steps.empty()) continue;
            }
            worked.push_back(std::move(one));
        }
    std::stable_sort(worked.begin(), worked.end(),
                     [](const Worked& a, const Worked& b) { return a.steps.size() < b.steps.size(); });
    for (const Worked& one : worked) {
        const uint32_t blends_taken = static_cast<uint32_t>(one.steps.size());
        if (s.groups.empty() || s.groups.back().blend_count != blends_taken)
            s.groups.push_back(StampGroup{blends_taken, 0});
        s.pixels.push_back(one.pixel);
        s.groups.back().end = static_cast<uint32_t>(s.pixels.size());
        s.blends.insert(s.blends.end(), one.steps.begin(), one.steps.end());
    }
}

// Blends the pixels [from, to), `count` blends each (a constant when the
// caller names one, so the loop over them unrolls), taking their blends in
// order from `step`; returns where the next group's blends start.
template <uint32_t FIXED>
const StampStep* blend_group(BITMAP* target, int start, int y, const StampPixel* from, const StampPixel* to,
                             uint32_t count, const StampStep* step) {
    const uint32_t n = FIXED ? FIXED : count;
    for (const StampPixel* px = from; px != to; ++px, step += n) {
        uint16_t& out = reinterpret_cast<uint16_t*>(target->line[y + px->y])[start + px->x];
        uint32_t v = spread_pixel(out);
        for (uint32_t k = 0; k < n; ++k) v = blend_spread(step[k].spread_colour, v, step[k].steps);
        out = packed_pixel(v);
    }
    return step;
}

TextStamp& find_or_make(TtfFont* f, int align, const StampPass* passes, int count, const std::string& text) {
    ++use_clock;
    for (TextStamp& s : kept)
        if (made_from(s, f, align, passes, count, text)) {
            s.used = use_clock;
            return s;
        }
    size_t slot = kept.size();
    if (kept.size() < static_cast<size_t>(STAMPS_KEPT)) {
        kept.emplace_back();
    } else {
        slot = 0;
        for (size_t i = 1; i < kept.size(); ++i)
            if (kept[i].used < kept[slot].used) slot = i;
        kept[slot] = TextStamp{};
    }
    TextStamp& s = kept[slot];
    s.serial = f->serial;
    s.size = f->size;
    s.pixel_size = f->pixel_size;
    s.ascent = f->ascent;
    s.spacing = f->spacing;
    s.align = align;
    s.pass_count = count;
    std::copy(passes, passes + count, s.passes);
    s.text = text;
    s.used = use_clock;
    make(s, f, passes, count, text);
    ++made;
    return s;
}

}  // namespace

bool draw_text_stamp(BITMAP* target, TtfFont* typeface, int x, int y, int align, const StampPass* passes,
                     int pass_count, const std::string& text) {
    if (!target || !typeface || !typeface->face || !passes || pass_count <= 0 || pass_count > STAMP_MAX_PASSES)
        return false;
    if (ttf_get_background() != -1 || bitmap_color_depth(target) != 16 || !is_memory_bitmap(target)) return false;
    const TextStamp& s = find_or_make(typeface, align, passes, pass_count, text);

    // Only where every pass would draw every pixel of its glyphs: each pass
    // draws (its line reaches the clip rectangle's rows and starts left of
    // its right edge), no glyph is left out at the right edge, and no pixel
    // is clipped.
    const int start = x + s.shift;
    const int clip_l = target->clip ? target->cl : 0, clip_r = target->clip ? target->cr : target->w;
    const int clip_t = target->clip ? target->ct : 0, clip_b = target->clip ? target->cb : target->h;
    if (!(y + s.lowest_dy + typeface->size >= target->ct && y + s.highest_dy <= target->cb)) return false;
    if (start + s.last_pen > target->cr) return false;
    if (!s.pixels.empty() &&
        (start + s.left < clip_l || start + s.right >= clip_r || y + s.top < clip_t || y + s.bottom >= clip_b))
        return false;

    const StampPixel* px = s.pixels.data();
    const StampStep* step = s.blends.data();
    for (const StampGroup& g : s.groups) {
        const StampPixel* end = s.pixels.data() + g.end;
        switch (g.blend_count) {
            case 0:
                for (; px != end; ++px) reinterpret_cast<uint16_t*>(target->line[y + px->y])[start + px->x] = px->value;
                break;
            case 1:
                step = blend_group<1>(target, start, y, px, end, 1, step);
                break;
            case 2:
                step = blend_group<2>(target, start, y, px, end, 2, step);
                break;
            case 3:
                step = blend_group<3>(target, start, y, px, end, 3, step);
                break;
            default:
                step = blend_group<0>(target, start, y, px, end, g.blend_count, step);
                break;
        }
        px = end;
    }
    // The drawing state the passes leave: the translucent blender at the
    // last edge strength they blended with, solid drawing mode.
    if (s.last_blend > 0) set_trans_blender(0, 0, 0, s.last_blend);
    drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
    return true;
}

void forget_text_stamps() {
    kept.clear();
    kept.shrink_to_fit();
}

long text_stamps_made() { return made; }
