#pragma once
// Assembles GIF files byte by byte for the reader tests, so that every
// header field, extension and code stream can be chosen (or broken) freely.
#include <cstdint>
#include <string>
#include <vector>

#include "support/gif_writer.h"

struct Rgb {
    uint8_t r, g, b;
};

// A table of n colours that are easy to tell apart.
inline std::vector<Rgb> test_colours(int n, int seed = 0) {
    std::vector<Rgb> out;
    for (int i = 0; i < n; i++)
        out.push_back({static_cast<uint8_t>(i * 37 + seed * 8), static_cast<uint8_t>(i * 11 + 40),
                       static_cast<uint8_t>(255 - i * 5 - seed)});
    return out;
}

struct GifBuilder {
    std::vector<uint8_t> bytes;

    void u8(int v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void u16(int v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void raw(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }

    static int size_field(size_t colours) {
        int bits = 1;
        while ((1u << bits) < colours) bits++;
        return bits - 1;
    }
    void table(const std::vector<Rgb>& colours) {
        const size_t entries = size_t{1} << (size_field(colours.size()) + 1);
        for (size_t i = 0; i < entries; i++) {
            const Rgb c = i < colours.size() ? colours[i] : Rgb{0, 0, 0};
            u8(c.r);
            u8(c.g);
            u8(c.b);
        }
    }

    GifBuilder& header(int w, int h, const std::vector<Rgb>& global = {}, const char* sig = "GIF89a",
                       int background = 0) {
        raw(sig);
        u16(w);
        u16(h);
        u8(global.empty() ? 0 : 0x80 | 0x70 | size_field(global.size()));
        u8(background);
        u8(0);
        if (!global.empty()) table(global);
        return *this;
    }
    GifBuilder& control(int disposal, int transparent = -1, int delay = 0, int size = 4) {
        u8(0x21);
        u8(0xF9);
        u8(size);
        u8((disposal << 2) | (transparent >= 0 ? 1 : 0));
        u16(delay);
        u8(transparent >= 0 ? transparent : 0);
        for (int i = 4; i < size; i++) u8(0);
        u8(0);
        return *this;
    }
    GifBuilder& loop(int count) {
        u8(0x21);
        u8(0xFF);
        u8(11);
        raw("NETSCAPE2.0");
        u8(3);
        u8(1);
        u16(count);
        u8(0);
        return *this;
    }
    GifBuilder& comment(const std::string& text) {
        u8(0x21);
        u8(0xFE);
        u8(static_cast<int>(text.size()));
        raw(text);
        u8(0);
        return *this;
    }
    // Image descriptor and optional local table, without the data.
    GifBuilder& descriptor(int left, int top, int w, int h, const std::vector<Rgb>& local = {},
                           bool interlaced = false) {
        u8(0x2C);
        u16(left);
        u16(top);
        u16(w);
        u16(h);
        u8((local.empty() ? 0 : 0x80 | size_field(local.size())) | (interlaced ? 0x40 : 0));
        if (!local.empty()) table(local);
        return *this;
    }
    // A full image whose picture is given in display order (row by row);
    // interlaced images are stored in pass order as a real encoder does.
    GifBuilder& image(int left, int top, int w, int h, const std::vector<uint8_t>& picture,
                      const std::vector<Rgb>& local = {}, bool interlaced = false, int code_size = 8) {
        descriptor(left, top, w, h, local, interlaced);
        std::vector<uint8_t> stored = picture;
        if (interlaced) {
            stored.clear();
            static const int starts[4] = {0, 4, 2, 1};
            static const int steps[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; pass++)
                for (int y = starts[pass]; y < h; y += steps[pass])
                    stored.insert(stored.end(), picture.begin() + y * w, picture.begin() + (y + 1) * w);
        }
        gif_lzw_encode(stored.data(), stored.size(), code_size, bytes);
        return *this;
    }
    // Code stream written code by code at the given widths, for streams no
    // sound encoder would make. Appends the code size byte and sub-blocks.
    GifBuilder& codes(int code_size, const std::vector<std::pair<int, int>>& code_width, bool terminate = true) {
        u8(code_size);
        std::vector<uint8_t> packed;
        uint32_t acc = 0;
        int bits = 0;
        for (auto [code, width] : code_width) {
            acc |= static_cast<uint32_t>(code) << bits;
            bits += width;
            while (bits >= 8) {
                packed.push_back(static_cast<uint8_t>(acc));
                acc >>= 8;
                bits -= 8;
            }
        }
        if (bits) packed.push_back(static_cast<uint8_t>(acc));
        for (size_t i = 0; i < packed.size(); i += 255) {
            const size_t n = std::min<size_t>(255, packed.size() - i);
            u8(static_cast<int>(n));
            bytes.insert(bytes.end(), packed.begin() + i, packed.begin() + i + n);
        }
        if (terminate) u8(0);
        return *this;
    }
    GifBuilder& trailer() {
        u8(0x3B);
        return *this;
    }
};
