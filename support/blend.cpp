// Translucent drawing on packed pixels.
//
// Every blend here is, per colour component, a weighted sum of two
// non-negative terms divided by a power of two, so the vector code can work
// on unsigned 16-bit lanes (eight 15/16-bit pixels or four 32-bit pixels at
// a time) and still give exactly the per-pixel result:
//   sprite: D + floor((S - D) * f / 32)  ==  floor((S * f + D * (32 - f)) / 32)
//   rect:   floor(C * f / 32) + floor(D * (32 - f) / 32)
// (and the same with 256 for 32-bit pixels).
#include "support/blend.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// This marks only that the AVX2 loops are compiled; whether the processor can run them is asked at
// run time by has_avx2.
#define BLEND_HAVE_AVX2 1
#endif

// When false, the sprite, rectangle and multiply lines skip their vector loops and do every pixel
// one at a time, giving the same pixels; masked_line16 does not read it.
bool blend_use_vectors = true;
// Read only together with blend_use_vectors and has_avx2: turning it off leaves the SSE2 loops to
// do the 16-bit lines.
bool blend_use_avx2 = true;

namespace {

// Component layout of a 15 or 16-bit pixel.
struct Layout16 {
    // Where red starts: 11 in the 5-6-5 layout, 10 in the 5-5-5 one; blue is the low five bits in
    // both.
    int red_shift;
    int green_mask;  // after shifting right by 5
    // The pixel value the sprite lines pass over as transparent: red and blue full, green zero.
    int mask_colour;
};
constexpr Layout16 kLayout16 = {11, 0x3F, 0xF81F};
constexpr Layout16 kLayout15 = {10, 0x1F, 0x7C1F};

// sx, sy is the first source pixel used, dx, dy where it lands, and w, h the size left after
// clipping.
struct Clip {
    int sx, sy, dx, dy, w, h;
};

// Clips a w x h area placed at (x, y) against a bitmap's full size.
bool clip_to(BITMAP* bmp, int x, int y, int w, int h, Clip& c) {
    // Cutting the left or top edge moves the source start by as much: x -3 with w 10 gives sx 3,
    // dx 0 and w 7.
    c = {0, 0, x, y, w, h};
    if (c.dx < 0) {
        c.sx = -c.dx;
        c.w += c.dx;
        c.dx = 0;
    }
    if (c.dy < 0) {
        c.sy = -c.dy;
        c.h += c.dy;
        c.dy = 0;
    }
    // The right and bottom limits are the bitmap's own size, not its clip rectangle: dx 95 with w
    // 10 on a 100-wide bitmap leaves w 5.
    if (c.w > bmp->w - c.dx) c.w = bmp->w - c.dx;
    if (c.h > bmp->h - c.dy) c.h = bmp->h - c.dy;
    // False when nothing is left, including a w or h of zero or less to begin with.
    return c.w > 0 && c.h > 0;
}

// ---- one pixel at a time (line ends, and builds without SSE2) ----

inline uint16_t sprite_pixel16(uint16_t s, uint16_t d, int f, const Layout16& L) {
    // The two weights sum to 32, so a result never exceeds the larger of its two inputs and needs
    // no clamping.
    const int g = 32 - f;
    const int rs = (s >> L.red_shift) & 0x1F, gs = (s >> 5) & L.green_mask, bs = s & 0x1F;
    const int rd = (d >> L.red_shift) & 0x1F, gd = (d >> 5) & L.green_mask, bd = d & 0x1F;
    const int r = (rs * f + rd * g) >> 5;
    const int gr = (gs * f + gd * g) >> 5;
    const int b = (bs * f + bd * g) >> 5;
    return static_cast<uint16_t>((r << L.red_shift) | (gr << 5) | b);
}

// cr, cg and cb already hold the colour's part, floor(C * f / 32), and g is 32 - f. Only the
// destination's part is worked out per pixel; the two sums stay within each component, so they
// never carry.
inline uint16_t rect_pixel16(uint16_t d, int cr, int cg, int cb, int g, const Layout16& L) {
    const int rd = (d >> L.red_shift) & 0x1F, gd = (d >> 5) & L.green_mask, bd = d & 0x1F;
    return static_cast<uint16_t>((((rd * g) >> 5) + cr) << L.red_shift | (((gd * g) >> 5) + cg) << 5 |
                                 (((bd * g) >> 5) + cb));
}

// Blends the three low bytes with weights a and 256 - a; the top byte of the result is always 0.
inline uint32_t sprite_pixel32(uint32_t s, uint32_t d, int a) {
    const int b = 256 - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t cs = (s >> shift) & 0xFF, cd = (d >> shift) & 0xFF;
        // Example: source 200 and destination 100 at a 128 give (25600 + 12800) >> 8 = 150.
        out |= ((cs * a + cd * b) >> 8) << shift;
    }
    return out;
}

// cterm is the colour's part, worked out once by the caller, and b is the destination's weight,
// 256 - a; the top byte comes from cterm alone.
inline uint32_t rect_pixel32(uint32_t d, uint32_t cterm, int b) {
    uint32_t out = cterm;
    for (int shift = 0; shift < 24; shift += 8) out += ((((d >> shift) & 0xFF) * b) >> 8) << shift;
    return out;
}

// ---- lines ----

#if defined(BLEND_HAVE_AVX2)
// Sixteen pixels at a time where the processor has AVX2; the same arithmetic
// as the SSE2 loops. Each returns how many pixels it did (a multiple of 16).
bool has_avx2() {
    // The processor is asked once; the static keeps the answer for every later line.
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

// Each lane follows sprite_pixel16. The sums stay below 2^16 (green at most 63 * 32 = 2016), so
// the 16-bit multiplies lose nothing.
__attribute__((target("avx2"))) int sprite_line16_avx2(const uint16_t* s, const uint16_t* d, uint16_t* out, int n,
                                                       int f, const Layout16& L) {
    const __m256i vf = _mm256_set1_epi16(static_cast<short>(f));
    const __m256i vg = _mm256_set1_epi16(static_cast<short>(32 - f));
    const __m256i low5 = _mm256_set1_epi16(0x1F);
    const __m256i gmask = _mm256_set1_epi16(static_cast<short>(L.green_mask));
    const __m256i mask = _mm256_set1_epi16(static_cast<short>(L.mask_colour));
    // Red's place differs between the layouts, so its shifts take their count from a register
    // instead of an immediate.
    const __m128i rs_shift = _mm_cvtsi32_si128(L.red_shift);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i vs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i vd = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i r = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srl_epi16(vs, rs_shift), low5), vf),
                             _mm256_mullo_epi16(_mm256_and_si256(_mm256_srl_epi16(vd, rs_shift), low5), vg)),
            5);
        const __m256i g = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(vs, 5), gmask), vf),
                             _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(vd, 5), gmask), vg)),
            5);
        const __m256i b = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(vs, low5), vf),
                                                             _mm256_mullo_epi16(_mm256_and_si256(vd, low5), vg)),
                                            5);
        const __m256i blended =
            _mm256_or_si256(_mm256_or_si256(_mm256_sll_epi16(r, rs_shift), _mm256_slli_epi16(g, 5)), b);
        // Lanes where the source equals the mask colour become all ones, and the byte blend takes
        // the destination unchanged there.
        const __m256i keep = _mm256_cmpeq_epi16(vs, mask);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_blendv_epi8(blended, vd, keep));
    }
    // Pixels past the last full group of sixteen are left to the caller's SSE2 and one-pixel
    // loops.
    return i;
}

__attribute__((target("avx2"))) int rect_line16_avx2(const uint16_t* d, uint16_t* out, int n, int cr, int cg, int cb,
                                                     int g, const Layout16& L) {
    const int red_mask = 0x1F << L.red_shift;
    const int green_mask = L.green_mask << 5;
    const __m256i rb_mask = _mm256_set1_epi16(static_cast<short>(red_mask | 0x1F));
    const __m256i g_mask = _mm256_set1_epi16(static_cast<short>(green_mask));
    // Red and blue are multiplied together in one lane. With g 16 in 5-6-5, red_mul is 16 << 5 =
    // 512: red 31 sits as 63488, and 63488 * 512 has a high half of 496 = 31 * 16. Blue 31 * 512
    // is 15872, below 65536, so it never reaches the high half.
    const __m256i red_mul = _mm256_set1_epi16(static_cast<short>(g << (16 - L.red_shift)));
    const __m256i weight = _mm256_set1_epi16(static_cast<short>(g));
    const __m256i red_keep = _mm256_set1_epi16(static_cast<short>(red_mask));
    const __m256i green_keep = _mm256_set1_epi16(static_cast<short>(green_mask));
    const __m256i low5 = _mm256_set1_epi16(0x1F);
    const __m256i cterm = _mm256_set1_epi16(static_cast<short>((cr << L.red_shift) | (cg << 5) | cb));
    const __m128i red_up = _mm_cvtsi32_si128(L.red_shift - 5);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i vd = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i rb = _mm256_and_si256(vd, rb_mask);
        const __m256i hi = _mm256_mulhi_epu16(rb, red_mul);
        const __m256i lo = _mm256_mullo_epi16(rb, weight);
        const __m256i gp = _mm256_mullo_epi16(_mm256_and_si256(vd, g_mask), weight);
        // Shifting hi up by red_shift - 5 and masking keeps floor(red * g / 32) in red's place:
        // 496 << 6 masked leaves 15 << 11, and 496 / 32 is 15.5.
        const __m256i r = _mm256_and_si256(_mm256_sll_epi16(hi, red_up), red_keep);
        const __m256i gg = _mm256_and_si256(_mm256_srli_epi16(gp, 5), green_keep);
        const __m256i b = _mm256_and_si256(_mm256_srli_epi16(lo, 5), low5);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_add_epi16(_mm256_or_si256(_mm256_or_si256(r, gg), b), cterm));
    }
    return i;
}
#endif

// Three stages share the index: AVX2 in steps of 16, SSE2 in steps of 8 from where AVX2 stopped,
// then one pixel at a time. With n 37 and AVX2, 32 pixels go by AVX2 and 5 by the last loop;
// without AVX2, SSE2 does the 32.
void sprite_line16(const uint16_t* s, const uint16_t* d, uint16_t* out, int n, int f, const Layout16& L) {
    int i = 0;
#if defined(BLEND_HAVE_AVX2)
    if (blend_use_vectors && blend_use_avx2 && has_avx2()) i = sprite_line16_avx2(s, d, out, n, f, L);
#endif
#if defined(__SSE2__)
    if (blend_use_vectors) {
        const __m128i vf = _mm_set1_epi16(static_cast<short>(f));
        const __m128i vg = _mm_set1_epi16(static_cast<short>(32 - f));
        const __m128i low5 = _mm_set1_epi16(0x1F);
        const __m128i gmask = _mm_set1_epi16(static_cast<short>(L.green_mask));
        const __m128i mask = _mm_set1_epi16(static_cast<short>(L.mask_colour));
        const __m128i rs_shift = _mm_cvtsi32_si128(L.red_shift);
        for (; i + 8 <= n; i += 8) {
            const __m128i vs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            const __m128i r =
                _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srl_epi16(vs, rs_shift), low5), vf),
                                             _mm_mullo_epi16(_mm_and_si128(_mm_srl_epi16(vd, rs_shift), low5), vg)),
                               5);
            const __m128i g =
                _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(vs, 5), gmask), vf),
                                             _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(vd, 5), gmask), vg)),
                               5);
            const __m128i b = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(vs, low5), vf),
                                                           _mm_mullo_epi16(_mm_and_si128(vd, low5), vg)),
                                             5);
            const __m128i blended = _mm_or_si128(_mm_or_si128(_mm_sll_epi16(r, rs_shift), _mm_slli_epi16(g, 5)), b);
            const __m128i keep = _mm_cmpeq_epi16(vs, mask);
            // SSE2 has no byte blend, so the choice between destination and blend is made with
            // and, andnot and or.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm_or_si128(_mm_and_si128(keep, vd), _mm_andnot_si128(keep, blended)));
        }
    }
#endif
    // Mask-coloured source pixels leave the destination as it was.
    for (; i < n; i++) out[i] = s[i] == L.mask_colour ? d[i] : sprite_pixel16(s[i], d[i], f, L);
}

// The destination's part of every component is found with two multiplies
// for eight pixels: red and blue are isolated together, the high half of
// the product gives red * weight exactly (blue's product stays below bit
// 16) and the low half gives blue * weight in its low bits (below red's).
#if defined(__SSE2__)
inline __m128i rect_vector16(__m128i vd, __m128i rb_mask, __m128i g_mask, __m128i red_mul, __m128i weight,
                             __m128i red_keep, __m128i green_keep, __m128i low5, __m128i cterm, int red_up) {
    const __m128i rb = _mm_and_si128(vd, rb_mask);
    const __m128i hi = _mm_mulhi_epu16(rb, red_mul);                        // red * weight
    const __m128i lo = _mm_mullo_epi16(rb, weight);                         // blue * weight in bits 0-9
    const __m128i gp = _mm_mullo_epi16(_mm_and_si128(vd, g_mask), weight);  // (green * weight) << 5
    const __m128i r = _mm_and_si128(_mm_sll_epi16(hi, _mm_cvtsi32_si128(red_up)), red_keep);
    const __m128i g = _mm_and_si128(_mm_srli_epi16(gp, 5), green_keep);
    const __m128i b = _mm_and_si128(_mm_srli_epi16(lo, 5), low5);
    return _mm_add_epi16(_mm_or_si128(_mm_or_si128(r, g), b), cterm);
}
#endif

// The stages are the same as in sprite_line16, but the SSE2 loop takes 16 pixels a pass as two
// vectors of eight, so up to 15 pixels go to the last loop.
void rect_line16(const uint16_t* d, uint16_t* out, int n, int cr, int cg, int cb, int g, const Layout16& L) {
    int i = 0;
#if defined(BLEND_HAVE_AVX2)
    if (blend_use_vectors && blend_use_avx2 && has_avx2()) i = rect_line16_avx2(d, out, n, cr, cg, cb, g, L);
#endif
#if defined(__SSE2__)
    if (blend_use_vectors) {
        const int red_mask = 0x1F << L.red_shift;
        const int green_mask = L.green_mask << 5;
        const __m128i rb_mask = _mm_set1_epi16(static_cast<short>(red_mask | 0x1F));
        const __m128i g_mask = _mm_set1_epi16(static_cast<short>(green_mask));
        const __m128i red_mul = _mm_set1_epi16(static_cast<short>(g << (16 - L.red_shift)));
        const __m128i weight = _mm_set1_epi16(static_cast<short>(g));
        const __m128i red_keep = _mm_set1_epi16(static_cast<short>(red_mask));
        const __m128i green_keep = _mm_set1_epi16(static_cast<short>(green_mask));
        const __m128i low5 = _mm_set1_epi16(0x1F);
        const __m128i cterm = _mm_set1_epi16(static_cast<short>((cr << L.red_shift) | (cg << 5) | cb));
        const int red_up = L.red_shift - 5;
        for (; i + 16 <= n; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 8));
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(out + i),
                rect_vector16(a, rb_mask, g_mask, red_mul, weight, red_keep, green_keep, low5, cterm, red_up));
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(out + i + 8),
                rect_vector16(b, rb_mask, g_mask, red_mul, weight, red_keep, green_keep, low5, cterm, red_up));
        }
    }
#endif
    for (; i < n; i++) out[i] = rect_pixel16(d[i], cr, cg, cb, g, L);
}

// Each byte is widened to a 16-bit lane, where the largest sum, 255 * 256, still fits. The alpha
// bytes are blended too and then cleared, which matches sprite_pixel32.
void sprite_line32(const uint32_t* s, const uint32_t* d, uint32_t* out, int n, int a) {
    int i = 0;
#if defined(__SSE2__)
    if (blend_use_vectors) {
        const __m128i va = _mm_set1_epi16(static_cast<short>(a));
        const __m128i vb = _mm_set1_epi16(static_cast<short>(256 - a));
        const __m128i zero = _mm_setzero_si128();
        // This is the 32-bit mask colour, compared with the whole pixel, top byte included, as the
        // last loop does.
        const __m128i mask = _mm_set1_epi32(0xFF00FF);
        const __m128i rgb = _mm_set1_epi32(0xFFFFFF);
        for (; i + 4 <= n; i += 4) {
            const __m128i vs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(vs, zero), va),
                                                            _mm_mullo_epi16(_mm_unpacklo_epi8(vd, zero), vb)),
                                              8);
            const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(vs, zero), va),
                                                            _mm_mullo_epi16(_mm_unpackhi_epi8(vd, zero), vb)),
                                              8);
            // Packing cannot saturate, since each lane is at most 255.
            const __m128i blended = _mm_and_si128(_mm_packus_epi16(lo, hi), rgb);
            const __m128i keep = _mm_cmpeq_epi32(vs, mask);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm_or_si128(_mm_and_si128(keep, vd), _mm_andnot_si128(keep, blended)));
        }
    }
#endif
    for (; i < n; i++) out[i] = s[i] == 0xFF00FFu ? d[i] : sprite_pixel32(s[i], d[i], a);
}

// b is the destination's weight; the colour's part arrives whole in cterm.
void rect_line32(const uint32_t* d, uint32_t* out, int n, uint32_t cterm, int b) {
    int i = 0;
#if defined(__SSE2__)
    if (blend_use_vectors) {
        const __m128i vb = _mm_set1_epi16(static_cast<short>(b));
        const __m128i zero = _mm_setzero_si128();
        const __m128i vc = _mm_set1_epi32(static_cast<int>(cterm));
        const __m128i rgb = _mm_set1_epi32(0xFFFFFF);
        for (; i + 4 <= n; i += 4) {
            const __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(vd, zero), vb), 8);
            const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(vd, zero), vb), 8);
            const __m128i dterm = _mm_and_si128(_mm_packus_epi16(lo, hi), rgb);
            // Component sums never carry: each is at most 255.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi32(dterm, vc));
        }
    }
#endif
    for (; i < n; i++) out[i] = rect_pixel32(d[i], cterm, b);
}

// When the destination's weight is a power of two (the half-darkening of
// the pause screen is one), floor(D * weight / scale) is a plain shift of
// every component, which needs no multiplies: shift the packed pixels,
// clear the bits that crossed into the next component, add the colour's
// part (no component can carry, as each sum stays within its range).
template <typename Pixel>
void rect_line_shifted(const Pixel* d, Pixel* out, int n, int shift, Pixel keep, Pixel cterm) {
    // Example, 16-bit at f 16: the weight 32 - 16 = 16 gives shift 1. keep clears the bit each
    // component shifts into the one below, so (d >> 1) & keep halves every component and drops its
    // remainder, as floor(D * 16 / 32) does.
    int i = 0;
#if defined(__SSE2__)
    if (blend_use_vectors) {
        const __m128i vshift = _mm_cvtsi32_si128(shift);
        const __m128i vc =
            sizeof(Pixel) == 2 ? _mm_set1_epi16(static_cast<short>(cterm)) : _mm_set1_epi32(static_cast<int>(cterm));
        const __m128i vkeep =
            sizeof(Pixel) == 2 ? _mm_set1_epi16(static_cast<short>(keep)) : _mm_set1_epi32(static_cast<int>(keep));
        // Pixels in one 128-bit vector: 8 of 16 bits or 4 of 32; each pass takes two vectors.
        constexpr int per = 16 / sizeof(Pixel);
        for (; i + 2 * per <= n; i += 2 * per) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + per));
            // A 64-bit shift is fine: the bits it moves across lanes are cleared.
            const __m128i ra = _mm_add_epi16(_mm_and_si128(_mm_srl_epi64(a, vshift), vkeep), vc);
            const __m128i rb = _mm_add_epi16(_mm_and_si128(_mm_srl_epi64(b, vshift), vkeep), vc);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), ra);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + per), rb);
        }
    }
#endif
    for (; i < n; i++) out[i] = static_cast<Pixel>(((d[i] >> shift) & keep) + cterm);
}

// log2 of a power of two, else -1.
int power_of_two(int v) {
    // Zero, negatives and non-powers give -1: 16 gives 4, 24 gives -1.
    if (v <= 0 || (v & (v - 1)) != 0) return -1;
    int k = 0;
    while ((1 << k) < v) k++;
    return k;
}

// Full-strength drawing, clipped to the whole bitmap as the blends are.
// Allegro's blits clip to the clip rectangle whether clipping is on or not,
// so the rectangle itself is opened up for the call and then put back.
void with_clipping_off(BITMAP* bmp, void (*draw)(BITMAP*, void*), void* arg) {
    // Allegro keeps cr and cb one past the last column and row, hence the -1 when the old
    // rectangle is put back; the clipping state is restored as well.
    const int was = get_clip_state(bmp);
    const int cl = bmp->cl, ct = bmp->ct, cr = bmp->cr, cb = bmp->cb;
    set_clip_rect(bmp, 0, 0, bmp->w - 1, bmp->h - 1);
    set_clip_state(bmp, TRUE);
    draw(bmp, arg);
    set_clip_rect(bmp, cl, ct, cr - 1, cb - 1);
    set_clip_state(bmp, was);
}

template <typename Pixel, typename LineFn>
void for_each_line(BITMAP* src, BITMAP* dst, const Clip& c, LineFn line_fn) {
    acquire_bitmap(dst);
    for (int row = 0; row < c.h; row++) {
        const Pixel* s = src ? reinterpret_cast<const Pixel*>(bmp_read_line(src, c.sy + row)) + c.sx : nullptr;
        const Pixel* d = reinterpret_cast<const Pixel*>(bmp_read_line(dst, c.dy + row)) + c.dx;
        Pixel* out = reinterpret_cast<Pixel*>(bmp_write_line(dst, c.dy + row)) + c.dx;
        line_fn(s, d, out);
    }
    bmp_unwrite_line(dst);
    release_bitmap(dst);
}

}  // namespace

// Draws nothing when either bitmap is null, the depths differ, or the depth is not 15, 16 or 32;
// it clips to the whole destination, not its clip rectangle.
void blend_sprite(BITMAP* src, BITMAP* dst, int x, int y, int factor) {
    if (!src || !dst) return;
    const int depth = bitmap_color_depth(dst);
    if (bitmap_color_depth(src) != depth || (depth != 15 && depth != 16 && depth != 32)) return;
    Clip c;
    if (!clip_to(dst, x, y, src->w, src->h, c)) return;

    // At full strength a plain masked blit is drawn. In 15 and 16 bits, factor 249 already rounds
    // to f 32, since (249 + 7) / 8 = 32, while 248 gives 31.
    const bool full = depth == 32 ? factor >= 255 : factor >= 249;
    if (full) {
        struct Args {
            BITMAP* src;
            const Clip* c;
        } args{src, &c};
        with_clipping_off(
            dst,
            [](BITMAP* bmp, void* p) {
                const Args* a = static_cast<const Args*>(p);
                masked_blit(a->src, bmp, a->c->sx, a->c->sy, a->c->dx, a->c->dy, a->c->w, a->c->h);
            },
            &args);
        return;
    }
    if (depth == 32) {
        // A factor of 0 or below draws nothing.
        if (factor <= 0) return;
        const int a = factor == 127 ? 128 : factor;  // 127 and 128 both give the exact average
        for_each_line<uint32_t>(src, dst, c, [&](const uint32_t* s, const uint32_t* d, uint32_t* out) {
            sprite_line32(s, d, out, c.w, a);
        });
        return;
    }
    // The factor is rounded up to 32 steps: factor 1 gives f 1 and 128 gives 16; factor 0 and
    // below give 0, and nothing is drawn.
    const int f = (factor + 7) / 8;
    if (f <= 0) return;
    // Depth 15 gets the 5-5-5 layout.
    const Layout16& L = depth == 16 ? kLayout16 : kLayout15;
    for_each_line<uint16_t>(
        src, dst, c, [&](const uint16_t* s, const uint16_t* d, uint16_t* out) { sprite_line16(s, d, out, c.w, f, L); });
}

// colour is a packed pixel of the bitmap's depth, split with the same layout as the pixels.
// Nothing is drawn on a null bitmap or another depth, and the rectangle is clipped to the whole
// bitmap.
void blend_rect(BITMAP* bmp, int x, int y, int width, int height, int colour, int factor) {
    if (!bmp) return;
    const int depth = bitmap_color_depth(bmp);
    if (depth != 15 && depth != 16 && depth != 32) return;
    Clip c;
    if (!clip_to(bmp, x, y, width, height, c)) return;

    // f is the colour's weight: factor itself at 32 bits, and rounded up to 32 steps at 15 and 16
    // bits, as blend_sprite does.
    const int f = depth == 32 ? factor : (factor + 7) / 8;
    // Full strength fills the rectangle plainly with colour.
    const bool full = depth == 32 ? factor >= 255 : f >= 32;
    if (full) {
        struct Args {
            const Clip* c;
            int colour;
        } args{&c, colour};
        with_clipping_off(
            bmp,
            [](BITMAP* b, void* p) {
                const Args* a = static_cast<const Args*>(p);
                rectfill(b, a->c->dx, a->c->dy, a->c->dx + a->c->w - 1, a->c->dy + a->c->h - 1, a->colour);
            },
            &args);
        return;
    }
    // A weight of zero or less leaves the bitmap as it was.
    if (f <= 0) return;

    if (depth == 32) {
        // The colour weighs factor + 1 out of 256 and the destination the rest: factor 254 leaves
        // the destination a weight of 1, and factor 127 gives both 128.
        const int a = factor + 1;
        uint32_t cterm = 0;
        for (int shift = 0; shift < 24; shift += 8)
            cterm |= ((((static_cast<uint32_t>(colour) >> shift) & 0xFF) * a) >> 8) << shift;
        // Factor 127 leaves the destination 128 = 2^7, so k is 7, the shift 1 and keep 0x7F in
        // each byte.
        const int k = power_of_two(256 - a);
        if (k >= 0) {
            const int shift = 8 - k;
            const uint32_t keep = (0xFFu >> shift) * 0x010101u;
            for_each_line<uint32_t>(nullptr, bmp, c, [&](const uint32_t*, const uint32_t* d, uint32_t* out) {
                rect_line_shifted<uint32_t>(d, out, c.w, shift, keep, cterm);
            });
            return;
        }
        for_each_line<uint32_t>(nullptr, bmp, c, [&](const uint32_t*, const uint32_t* d, uint32_t* out) {
            rect_line32(d, out, c.w, cterm, 256 - a);
        });
        return;
    }
    const Layout16& L = depth == 16 ? kLayout16 : kLayout15;
    // The colour's part of each component is worked out once for the whole rectangle.
    const int cr = (((colour >> L.red_shift) & 0x1F) * f) >> 5;
    const int cg = (((colour >> 5) & L.green_mask) * f) >> 5;
    const int cb = ((colour & 0x1F) * f) >> 5;
    // Factor 127 gives f 16 and a destination weight of 16, so k is 4 and the shift 1; f 24 leaves
    // 8, a shift of 2 and a quarter of each component.
    const int k = power_of_two(32 - f);
    if (k >= 0) {
        const int shift = 5 - k;
        // keep holds each component's bits after the shift and clears what the component above
        // pushes into its top.
        const uint16_t keep =
            static_cast<uint16_t>(((0x1F >> shift) << L.red_shift) | ((L.green_mask >> shift) << 5) | (0x1F >> shift));
        const uint16_t cterm = static_cast<uint16_t>((cr << L.red_shift) | (cg << 5) | cb);
        for_each_line<uint16_t>(nullptr, bmp, c, [&](const uint16_t*, const uint16_t* d, uint16_t* out) {
            rect_line_shifted<uint16_t>(d, out, c.w, shift, keep, cterm);
        });
        return;
    }
    // Any other weight takes the two-multiply path.
    for_each_line<uint16_t>(nullptr, bmp, c, [&](const uint16_t*, const uint16_t* d, uint16_t* out) {
        rect_line16(d, out, c.w, cr, cg, cb, 32 - f, L);
    });
}

namespace {

// Clips a w x h area placed at (x, y) against a bitmap's clip rectangle, as
// Allegro's sprite drawing does.
bool clip_to_rect(const BITMAP* bmp, int x, int y, int w, int h, Clip& c) {
    // Unlike clip_to, this uses the clip rectangle, whose left and top are inclusive and right and
    // bottom exclusive: cl 10 with x 4 and w 20 gives sx 6, dx 10 and w 14.
    c = {0, 0, x, y, w, h};
    if (c.dx < bmp->cl) {
        c.sx = bmp->cl - c.dx;
        c.w -= c.sx;
        c.dx = bmp->cl;
    }
    if (c.dy < bmp->ct) {
        c.sy = bmp->ct - c.dy;
        c.h -= c.sy;
        c.dy = bmp->ct;
    }
    if (c.w > bmp->cr - c.dx) c.w = bmp->cr - c.dx;
    if (c.h > bmp->cb - c.dy) c.h = bmp->cb - c.dy;
    return c.w > 0 && c.h > 0;
}

bool both_memory16(BITMAP* src, BITMAP* dst) {
    // Only 16-bit memory bitmaps qualify, since their rows are read and written straight through
    // line[].
    return src && dst && is_memory_bitmap(src) && is_memory_bitmap(dst) && bitmap_color_depth(src) == 16 &&
           bitmap_color_depth(dst) == 16;
}

// Copies every pixel but the mask colour; its SSE2 loop runs whenever it is built, whatever
// blend_use_vectors holds.
void masked_line16(const uint16_t* from, uint16_t* to, int width) {
    const uint16_t mask = static_cast<uint16_t>(MASK_COLOR_16);
    int i = 0;
#if defined(__SSE2__)
    const __m128i masks = _mm_set1_epi16(static_cast<short>(mask));
    for (; i + 8 <= width; i += 8) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i hole = _mm_cmpeq_epi16(s, masks);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_or_si128(_mm_and_si128(hole, d), _mm_andnot_si128(hole, s)));
    }
#endif
    for (; i < width; ++i)
        if (from[i] != mask) to[i] = from[i];
}

// Allegro's multiply blender at strength 127 to 134 on one 16-bit pixel:
// its 8-bit components (5 and 6 bits widened by repeating their top bits)
// multiplied and cut back to 5 and 6 bits, then its translucency at
// 16/32, which for these packed pixels is exactly the mean, component by
// component, of that product and the destination.
inline int widen5(int v) { return (v << 3) | (v >> 2); }
// A 6-bit component widened to 8 bits: 63 gives 255, and 32 gives 130.
inline int widen6(int v) { return (v << 2) | (v >> 4); }

// Example: red 31 over red 16 widens to 255 and 132; their product 33660 >> 11 is 16, and its mean
// with the destination's 16 is 16.
inline uint16_t multiply_half_pixel16(uint16_t s, uint16_t d) {
    const int sr = s >> 11, sg = (s >> 5) & 0x3F, sb = s & 0x1F;
    const int dr = d >> 11, dg = (d >> 5) & 0x3F, db = d & 0x1F;
    // Cutting back by 11 or 10 bits leaves 5 or 6 bits: 255 * 255 >> 11 is 31, and >> 10 is 63.
    const int xr = (widen5(sr) * widen5(dr)) >> 11;
    const int xg = (widen6(sg) * widen6(dg)) >> 10;
    const int xb = (widen5(sb) * widen5(db)) >> 11;
    return static_cast<uint16_t>((((xr + dr) >> 1) << 11) | (((xg + dg) >> 1) << 5) | ((xb + db) >> 1));
}

// Blends s into d in place over n pixels; mask-coloured source pixels leave d unchanged.
void multiply_half_line16(const uint16_t* s, uint16_t* d, int n) {
    const uint16_t mask = static_cast<uint16_t>(MASK_COLOR_16);
    int i = 0;
#if defined(__SSE2__)
    if (blend_use_vectors) {
        const __m128i low5 = _mm_set1_epi16(0x1F);
        const __m128i low6 = _mm_set1_epi16(0x3F);
        const __m128i masks = _mm_set1_epi16(static_cast<short>(mask));
        auto w5 = [](__m128i v) { return _mm_or_si128(_mm_slli_epi16(v, 3), _mm_srli_epi16(v, 2)); };
        auto w6 = [](__m128i v) { return _mm_or_si128(_mm_slli_epi16(v, 2), _mm_srli_epi16(v, 4)); };
        for (; i + 8 <= n; i += 8) {
            const __m128i vs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            // Red needs no mask, because shifting right by 11 leaves only its five bits.
            const __m128i sr = _mm_srli_epi16(vs, 11), dr = _mm_srli_epi16(vd, 11);
            const __m128i sg = _mm_and_si128(_mm_srli_epi16(vs, 5), low6), dg = _mm_and_si128(_mm_srli_epi16(vd, 5), low6);
            const __m128i sb = _mm_and_si128(vs, low5), db = _mm_and_si128(vd, low5);
            // Products of two 8-bit components fit the unsigned 16-bit lanes.
            const __m128i xr = _mm_srli_epi16(_mm_mullo_epi16(w5(sr), w5(dr)), 11);
            const __m128i xg = _mm_srli_epi16(_mm_mullo_epi16(w6(sg), w6(dg)), 10);
            const __m128i xb = _mm_srli_epi16(_mm_mullo_epi16(w5(sb), w5(db)), 11);
            // Adding the destination and halving gives the floor of the mean, as the one-pixel
            // version does.
            const __m128i r = _mm_slli_epi16(_mm_srli_epi16(_mm_add_epi16(xr, dr), 1), 11);
            const __m128i g = _mm_slli_epi16(_mm_srli_epi16(_mm_add_epi16(xg, dg), 1), 5);
            const __m128i b = _mm_srli_epi16(_mm_add_epi16(xb, db), 1);
            const __m128i blended = _mm_or_si128(_mm_or_si128(r, g), b);
            const __m128i keep = _mm_cmpeq_epi16(vs, masks);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                             _mm_or_si128(_mm_and_si128(keep, vd), _mm_andnot_si128(keep, blended)));
        }
    }
#endif
    for (; i < n; i++)
        if (s[i] != mask) d[i] = multiply_half_pixel16(s[i], d[i]);
}

// Allegro widens components by repeating their top bits; a build of it that
// did otherwise is left to draw its own.
bool widening_as_allegro() {
    // Allegro's widening tables are compared with widen5 and widen6 once, and the answer is kept;
    // when they differ, multiply_sprite16 declines.
    static const bool same = [] {
        for (int v = 0; v < 32; ++v)
            if (_rgb_scale_5[v] != widen5(v)) return false;
        for (int v = 0; v < 64; ++v)
            if (_rgb_scale_6[v] != widen6(v)) return false;
        return true;
    }();
    return same;
}

}  // namespace

// Returns false only when the bitmaps are not both 16-bit memory bitmaps, and true also when
// clipping leaves nothing. A negative width draws the whole sprite, and a larger width is cut to
// the sprite's own.
bool sprite_copy16(BITMAP* src, BITMAP* dst, int x, int y, int width) {
    if (!both_memory16(src, dst)) return false;
    Clip c;
    if (!clip_to_rect(dst, x, y, width < 0 ? src->w : std::min(width, src->w), src->h, c)) return true;
    for (int row = 0; row < c.h; ++row)
        masked_line16(reinterpret_cast<const uint16_t*>(src->line[c.sy + row]) + c.sx,
                      reinterpret_cast<uint16_t*>(dst->line[c.dy + row]) + c.dx, c.w);
    return true;
}

bool multiply_sprite16(BITMAP* src, BITMAP* dst, int x, int y, int alpha) {
    // alpha 127 to 134 all give (alpha + 1) / 8 = 16; 135 gives 17 and is declined.
    if (!both_memory16(src, dst) || (alpha + 1) / 8 != 16 || !widening_as_allegro()) return false;
    // Green in the middle six bits; red and blue, five bits each, may sit
    // either way round (the shade treats them alike).
    if (makecol16(0, 255, 0) != 0x07E0 || (makecol16(255, 0, 0) | makecol16(0, 0, 255)) != 0xF81F) return false;
    Clip c;
    // The sprite is clipped to the destination's clip rectangle; when nothing is left it still
    // counts as drawn.
    if (!clip_to_rect(dst, x, y, src->w, src->h, c)) return true;
    for (int row = 0; row < c.h; ++row)
        multiply_half_line16(reinterpret_cast<const uint16_t*>(src->line[c.sy + row]) + c.sx,
                             reinterpret_cast<uint16_t*>(dst->line[c.dy + row]) + c.dx, c.w);
    return true;
}

OpaqueRuns find_opaque_runs(BITMAP* image) {
    OpaqueRuns runs;
    // Bitmaps other than 16-bit memory ones get the runs back as constructed, with no source set
    // here.
    if (!both_memory16(image, image)) return runs;
    const uint16_t mask = static_cast<uint16_t>(MASK_COLOR_16);
    runs.source = image;
    runs.w = image->w;
    runs.h = image->h;
    runs.row_first.reserve(static_cast<size_t>(image->h) + 1);
    // row_first[y] is the index of row y's first run, and the sentinel pushed after the loop makes
    // row_first[y + 1] its end, so there are h + 1 entries. A row M A B M M C, with M the mask
    // colour, gives runs (1, 2) and (5, 1).
    for (int y = 0; y < image->h; ++y) {
        runs.row_first.push_back(static_cast<uint32_t>(runs.starts.size()));
        const uint16_t* row = reinterpret_cast<const uint16_t*>(image->line[y]);
        // Mask pixels are skipped one at a time; a run ends at the next mask pixel or at the row's
        // end.
        for (int x = 0; x < image->w;) {
            if (row[x] == mask) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image->w && row[x] != mask) ++x;
            runs.starts.push_back(start);
            runs.lengths.push_back(x - start);
        }
    }
    runs.row_first.push_back(static_cast<uint32_t>(runs.starts.size()));
    return runs;
}

bool runs_copy16(BITMAP* src, const OpaqueRuns& runs, BITMAP* dst, int x, int y) {
    // Runs found for another bitmap or a different size are refused. The check covers the pointer
    // and size, not the pixels, so the runs must be found again after the mask pixels change.
    if (!src || runs.source != src || runs.w != src->w || runs.h != src->h || !both_memory16(src, dst)) return false;
    Clip c;
    if (!clip_to_rect(dst, x, y, src->w, src->h, c)) return true;
    // left and right bound the source columns that survive clipping; right is exclusive.
    const int left = c.sx, right = c.sx + c.w;
    for (int row = 0; row < c.h; ++row) {
        const int sy = c.sy + row;
        const uint16_t* from = reinterpret_cast<const uint16_t*>(src->line[sy]);
        uint16_t* to = reinterpret_cast<uint16_t*>(dst->line[c.dy + row]) + c.dx;
        for (uint32_t i = runs.row_first[sy]; i < runs.row_first[sy + 1]; ++i) {
            // Each run is cut to those columns: the run from 5 to 12 with left 8 and right 20
            // copies columns 8 to 12, four pixels, to the start of the row.
            const int a = std::max(runs.starts[i], left), b = std::min(runs.starts[i] + runs.lengths[i], right);
            // Whole runs are copied with memcpy, with no per-pixel test of the mask colour.
            if (a < b) std::memcpy(to + (a - left), from + a, static_cast<size_t>(b - a) * sizeof(uint16_t));
        }
    }
    return true;
}
