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

// One pixel a text touches, relative to where its line starts (x after the
// alignment, y the top of the line): `value` when the passes leave it
// whatever was under it, else blends[first, first + count) over it in order.
struct StampPixel {
    int x, y;
    uint16_t value;
    uint32_t first, count;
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
    std::vector<StampPixel> pixels;
    std::vector<StampBlend> blends;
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

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::vector<StampBlend>& blends = at[static_cast<size_t>(y) * w + x];
            if (blends.empty()) continue;
            StampPixel px{x + s.left, y + s.top, 0, 0, 0};
            if (blends.front().cover == FULL_COVER) {
                // Written in full, then blended over: the same colour whatever was under it.
                unsigned long c = blends.front().spread_colour;
                uint16_t v = static_cast<uint16_t>((c & 0xFFFF) | (c >> 16));
                for (size_t k = 1; k < blends.size(); ++k) v = ttf_blend16(blends[k].spread_colour, v, blends[k].cover);
                px.value = v;
            } else {
                px.first = static_cast<uint32_t>(s.blends.size());
                // A blend of under eight has no step to make and leaves the pixel as it was.
                for (const StampBlend& b : blends)
                    if ((b.cover + 1) / 8 > 0) s.blends.push_back(b);
                px.count = static_cast<uint32_t>(s.blends.size()) - px.first;
                if (px.count == 0) continue;
            }
            s.pixels.push_back(px);
        }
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

    for (const StampPixel& px : s.pixels) {
        uint16_t& out = reinterpret_cast<uint16_t*>(target->line[y + px.y])[start + px.x];
        if (px.count == 0) {
            out = px.value;
            continue;
        }
        uint16_t v = out;
        for (uint32_t k = px.first; k < px.first + px.count; ++k)
            v = ttf_blend16(s.blends[k].spread_colour, v, s.blends[k].cover);
        out = v;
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
