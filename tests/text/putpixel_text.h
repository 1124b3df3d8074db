#pragma once
// The anti-aliased text drawing the game used before glyphs were kept per
// size and written straight into the rows: every covered pixel through
// putpixel, the translucency blender set for each new coverage value, and
// (as a size change did then) every glyph rendered again after a size change.
// The text test compares today's drawing with it pixel for pixel; the frame
// benchmark measures it as the baseline.
#include <allegro.h>

#include <string>

#include "support/ttf.h"

namespace putpixel_text {

// One string, aligned at x (0 left, 1 centre, 2 right), no background.
inline void draw_aa(BITMAP* bmp, TtfFont* font, int x, int y, int colour, int align, const char* text) {
    if (!bmp || !font || !font->face || !text) return;
    const int length = ttf_text_length(font, text);
    if (align == 1) x -= length / 2;
    if (align == 2) x -= length;
    if (!(y + font->size >= bmp->ct && y <= bmp->cb && x <= bmp->cr)) return;
    int strength = -2;
    const char* p = text;
    for (int c = ugetxc(&p); c != 0 && x <= bmp->cr; c = ugetxc(&p)) {
        const GlyphCacheEntry& g = ttf_glyph(font, static_cast<unsigned>(c));
        if (g.grey_present && g.grey_pixels) {
            const int top = y + font->ascent - g.grey_top;
            for (int row = 0; row < g.grey_rows; row++)
                for (int col = 0; col < g.grey_width; col++) {
                    const int cover = g.grey_pixels[row * g.grey_width + col];
                    if (cover == 0) continue;
                    if (cover == 255) {
                        if (strength != -1) {
                            drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
                            strength = -1;
                        }
                    } else if (strength != cover) {
                        set_trans_blender(0, 0, 0, cover);
                        drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
                        strength = cover;
                    }
                    putpixel(bmp, x + g.grey_left + col, top + row, colour);
                }
        }
        if (g.advance_x != 0) x += g.advance_x + font->spacing;
        if (g.advance_y != 0) y += g.advance_y + font->spacing;
    }
    drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
}

// An outlined string as the HUD draws it: the size set (every glyph rendered
// again), four black copies one pixel off each side, then the text.
inline void draw_outlined(BITMAP* bmp, TtfFont* font, int size, int x, int y, int colour, int align,
                          const std::string& text) {
    if (ttf_get_size(font) != size) {
        ttf_set_size(font, size);
        ttf_forget_glyphs(font);
    }
    static const int outline[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const int black = makecol(0, 0, 0);
    for (const auto& d : outline) draw_aa(bmp, font, x + d[0], y + d[1], black, align, text.c_str());
    draw_aa(bmp, font, x, y, colour, align, text.c_str());
}

}  // namespace putpixel_text
