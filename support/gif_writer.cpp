// GIF writer: LZW compression with a hashed string table, data packed into
// 255-byte sub-blocks, and the file framing around it.
#include "support/gif_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// GIF codes are at most 12 bits wide, so the string table never holds more than 4096 codes.
constexpr int kMaxCodes = 4096;
// The table is restarted one entry short of full, as the common encoders
// do, so that decoders which grow their code width early still agree.
constexpr int kRestartAt = kMaxCodes - 1;
// 8192 slots, twice the most codes the table can hold, so linear probing always reaches an empty
// slot and every lookup ends; slot_of takes the top 13 bits to match.
constexpr int kHashSize = 1 << 13;

// Bits are packed least significant first into sub-blocks of up to 255 bytes.
struct BitPacker {
    // Completed sub-blocks are appended here, each as a length byte and its data.
    std::vector<uint8_t>& out;
    uint8_t block[255];
    int block_len = 0;
    // acc holds the bits not yet written; put drains it below 8 bits, and a code adds at most 12,
    // so 32 bits never overflow.
    uint32_t acc = 0;
    int bits = 0;

    explicit BitPacker(std::vector<uint8_t>& o) : out(o) {}

    void put(int code, int width) {
        // Example: put(5, 3) then put(2, 3) gives acc 5 and then 5 | 2 << 3 = 21, with 6 bits
        // pending and no byte written yet.
        acc |= static_cast<uint32_t>(code) << bits;
        bits += width;
        while (bits >= 8) {
            byte(static_cast<uint8_t>(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    void byte(uint8_t b) {
        block[block_len++] = b;
        if (block_len == 255) flush_block();
    }
    void flush_block() {
        if (block_len == 0) return;
        out.push_back(static_cast<uint8_t>(block_len));
        out.insert(out.end(), block, block + block_len);
        block_len = 0;
    }
    void finish() {
        // The last partial byte is padded with zero high bits; then the open block is flushed and
        // the zero-length block ends the image data.
        if (bits > 0) byte(static_cast<uint8_t>(acc & 0xFF));
        acc = 0;
        bits = 0;
        flush_block();
        out.push_back(0);
    }
};

struct StringTable {
    // The +1 keeps every real key nonzero, so prefix 0 with index 0 still differs from an empty
    // slot; clear only needs to zero the keys.
    int32_t keys[kHashSize];  // (prefix << 8 | index) + 1, 0 = empty
    uint16_t codes[kHashSize];

    void clear() { std::memset(keys, 0, sizeof keys); }
    static unsigned slot_of(int32_t key) { return (static_cast<uint32_t>(key) * 2654435761u) >> (32 - 13); }
    // Code stored for key, or -1.
    int find(int32_t key, unsigned& slot) const {
        // On a miss, slot is left at the empty slot where probing stopped; insert_at must use it
        // before the table changes again.
        slot = slot_of(key);
        while (keys[slot] != 0) {
            if (keys[slot] == key) return codes[slot];
            slot = (slot + 1) & (kHashSize - 1);
        }
        return -1;
    }
    void insert_at(unsigned slot, int32_t key, int code) {
        keys[slot] = key;
        codes[slot] = static_cast<uint16_t>(code);
    }
};

void put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void put_table(std::vector<uint8_t>& out, const GifPalette& pal, int bits) {
    const int entries = 1 << bits;
    for (int i = 0; i < entries; i++) {
        // Entry indices are clamped to the 256 stored colours.
        const GifColour& c = pal.entries[i < 256 ? i : 255];
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
    }
}

// Rows of an interlaced image in the order they are stored.
std::vector<int> storage_row_order(int height, bool interlaced) {
    std::vector<int> rows;
    rows.reserve(height);
    if (!interlaced) {
        for (int y = 0; y < height; y++) rows.push_back(y);
        return rows;
    }
    static const int starts[4] = {0, 4, 2, 1};
    static const int steps[4] = {8, 8, 4, 2};
    // Example for height 10: rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    for (int pass = 0; pass < 4; pass++)
        for (int y = starts[pass]; y < height; y += steps[pass]) rows.push_back(y);
    return rows;
}

void put_image(std::vector<uint8_t>& out, const GifFrame& frame, int table_bits) {
    BITMAP* pic = frame.picture;
    const int w = pic ? pic->w : 0;
    const int h = pic ? pic->h : 0;
    // Graphic control extension.
    out.push_back(0x21);
    out.push_back(0xF9);
    out.push_back(4);
    // Any transparent value outside 0 to 255 is written with the flag off and index 0.
    const bool has_transparent = frame.transparent >= 0 && frame.transparent < 256;
    out.push_back(static_cast<uint8_t>(((frame.disposal & 7) << 2) | (has_transparent ? 1 : 0)));
    put16(out, frame.delay);
    out.push_back(static_cast<uint8_t>(has_transparent ? frame.transparent : 0));
    out.push_back(0);
    // Image descriptor.
    out.push_back(0x2C);
    put16(out, frame.image_left);
    put16(out, frame.image_top);
    put16(out, w);
    put16(out, h);
    uint8_t flags = frame.interlaced ? 0x40 : 0;
    // Without its own table a frame is coded with the global table's bit count, which is 8 when
    // there is no global table.
    int bits = table_bits;
    if (frame.palette.count > 0) {
        bits = gif_table_bits(frame.palette.count);
        // The low three bits store bits - 1, so a reader rebuilds the table size as 1 << (field +
        // 1).
        flags |= 0x80 | static_cast<uint8_t>(bits - 1);
    }
    out.push_back(flags);
    if (frame.palette.count > 0) put_table(out, frame.palette, bits);

    std::vector<uint8_t> indices(static_cast<size_t>(w) * h);
    // With the interlace flag, rows are gathered in storage order; a missing picture gives width
    // and height 0 and no rows are read.
    const std::vector<int> rows = storage_row_order(h, frame.interlaced);
    for (int i = 0; i < h; i++) {
        const uint8_t* line = pic->line[rows[i]];
        std::memcpy(&indices[static_cast<size_t>(i) * w], line, w);
    }
    // Indices beyond the table are kept as they are: the code size covers
    // the largest one in the picture.
    int largest = 0;
    for (uint8_t v : indices) largest = std::max<int>(largest, v);
    // Example: largest index 5 gives gif_table_bits(6) = 3, so with a 2-bit table the code size is
    // still 3.
    gif_lzw_encode(indices.data(), indices.size(), std::max({2, bits, gif_table_bits(largest + 1)}), out);
}

}  // namespace

// Smallest bit count from 1 to 8 whose power of two covers colours: 5 gives 3, 1 gives 1, anything
// above 256 gives 8.
int gif_table_bits(int colours) {
    int bits = 1;
    while (bits < 8 && (1 << bits) < colours) bits++;
    return bits;
}

void gif_lzw_encode(const uint8_t* indices, size_t count, int min_code_size, std::vector<uint8_t>& out) {
    // Indices are masked to the code size below, so an index that does not fit wraps; with size 2,
    // index 5 is coded as 1.
    min_code_size = std::clamp(min_code_size, 2, 8);
    out.push_back(static_cast<uint8_t>(min_code_size));
    const int clear = 1 << min_code_size;
    const int end = clear + 1;
    const int mask = clear - 1;
    BitPacker packer(out);
    auto table = std::make_unique<StringTable>();
    table->clear();
    int width = min_code_size + 1;
    int next = end + 1;
    packer.put(clear, width);
    if (count > 0) {
        // cur is the code of the longest string matched so far; each index either extends it
        // through the pair table or ends it.
        int cur = indices[0] & mask;
        for (size_t i = 1; i < count; i++) {
            const int c = indices[i] & mask;
            const int32_t pair_key = ((cur << 8) | c) + 1;
            unsigned slot;
            const int found = table->find(pair_key, slot);
            if (found >= 0) {
                cur = found;
                continue;
            }
            packer.put(cur, width);
            // The width grows after emitting and before adding the entry, one step ahead of a
            // decoder that adds its entry one code later and widens after adding, so both sides
            // switch widths at the same code.
            if (next == (1 << width) && width < 12) width++;
            if (next < kRestartAt) {
                table->insert_at(slot, pair_key, next++);
            } else {
                // The clear code goes out at the current width, 12 at this point, and both sides
                // then restart from min_code_size + 1 bits.
                packer.put(clear, width);
                table->clear();
                width = min_code_size + 1;
                next = end + 1;
            }
            cur = c;
        }
        packer.put(cur, width);
        // The same width check as in the loop, so the end code's width matches the decoder's width
        // after it adds its final entry.
        if (next == (1 << width) && width < 12) width++;
    }
    // With count 0 the stream is just a clear code and an end code.
    packer.put(end, width);
    packer.finish();
}

int write_gif_memory(const GifFile* gif, std::vector<uint8_t>& out) {
    // Returns 1 when the record cannot be written; on a bad frame, bytes already appended stay in
    // out.
    if (!gif || gif->width < 0 || gif->width > 65535 || gif->height < 0 || gif->height > 65535) return 1;
    out.insert(out.end(), {'G', 'I', 'F', '8', '9', 'a'});
    put16(out, gif->width);
    put16(out, gif->height);
    int global_bits = 8;
    uint8_t flags = 0x70;  // 8 bits of colour resolution
    if (gif->palette.count > 0) {
        global_bits = gif_table_bits(gif->palette.count);
        flags |= 0x80 | static_cast<uint8_t>(global_bits - 1);
    }
    out.push_back(flags);
    out.push_back(static_cast<uint8_t>(gif->background));
    out.push_back(0);
    if (gif->palette.count > 0) put_table(out, gif->palette, global_bits);
    // loop -1 writes no NETSCAPE2.0 extension; other values are written as their low 16 bits.
    if (gif->loop != -1) {
        static const char id[] = "NETSCAPE2.0";
        out.push_back(0x21);
        out.push_back(0xFF);
        out.push_back(11);
        out.insert(out.end(), id, id + 11);
        out.push_back(3);
        out.push_back(1);
        put16(out, gif->loop);
        out.push_back(0);
    }
    for (int i = 0; i < gif->frame_count; i++) {
        const BITMAP* pic = gif->frames[i].picture;
        if (!pic || bitmap_color_depth(const_cast<BITMAP*>(pic)) != 8 || pic->w > 65535 || pic->h > 65535) return 1;
        put_image(out, gif->frames[i], global_bits);
    }
    out.push_back(0x3B);
    return 0;
}

// Returns -1 for a missing file or a short write and 1 when write_gif_memory refuses the record; f
// is left open.
int write_gif(PACKFILE* f, const GifFile* gif) {
    if (!f) return -1;
    std::vector<uint8_t> bytes;
    if (write_gif_memory(gif, bytes) != 0) return 1;
    const long n = static_cast<long>(bytes.size());
    return pack_fwrite(bytes.data(), n, f) == n ? 0 : -1;
}

namespace {

// The file is closed on both success and failure; a failed close also makes the result -1.
int write_bytes(const char* filename, const std::vector<uint8_t>& bytes) {
    PACKFILE* f = pack_fopen(filename, F_WRITE);
    if (!f) return -1;
    const long n = static_cast<long>(bytes.size());
    const bool ok = pack_fwrite(bytes.data(), n, f) == n;
    const bool closed = pack_fclose(f) == 0;
    return ok && closed ? 0 : -1;
}

// Magenta is Allegro's mask colour for true-colour bitmaps, so such pixels become the transparent
// index.
bool is_magenta(const GifColour& c) { return c.r == 255 && c.g == 0 && c.b == 255; }

}  // namespace

int save_gif(const char* filename, const GifFile* gif) {
    std::vector<uint8_t> bytes;
    if (write_gif_memory(gif, bytes) != 0) return 1;
    return write_bytes(filename, bytes);
}

// Builds one 8-bit frame from bmp and its palette or distinct colours, then encodes it; 1 means
// bmp cannot be stored as GIF.
int encode_gif_bitmap(BITMAP* bmp, const RGB* pal, std::vector<uint8_t>& out) {
    if (!bmp || bmp->w <= 0 || bmp->h <= 0 || bmp->w > 65535 || bmp->h > 65535) return 1;
    const int depth = bitmap_color_depth(bmp);
    GifFile gif;
    gif.width = bmp->w;
    gif.height = bmp->h;
    gif.loop = -1;
    GifFrame frame;
    frame.picture = create_bitmap_ex(8, bmp->w, bmp->h);
    if (!frame.picture) return 1;
    GifPalette& table = frame.palette;
    int result = 0;

    if (depth == 8) {
        PALETTE current;
        if (!pal) {
            get_palette(current);
            pal = current;
        }
        table.count = 256;
        for (int i = 0; i < 256; i++) {
            // Allegro palettes hold 6-bit components; _rgb_scale_6 widens them to 0 to 255.
            table.entries[i].r = static_cast<uint8_t>(_rgb_scale_6[pal[i].r & 63]);
            table.entries[i].g = static_cast<uint8_t>(_rgb_scale_6[pal[i].g & 63]);
            table.entries[i].b = static_cast<uint8_t>(_rgb_scale_6[pal[i].b & 63]);
        }
        // Every magenta entry becomes the one transparent index.
        uint8_t remap[256];
        for (int i = 0; i < 256; i++) {
            remap[i] = static_cast<uint8_t>(i);
            if (is_magenta(table.entries[i])) {
                // The first magenta entry becomes the transparent index; if entries 0 and 7 are
                // both magenta, pixels of index 7 are written as 0.
                if (frame.transparent < 0) frame.transparent = i;
                remap[i] = static_cast<uint8_t>(frame.transparent);
            }
        }
        for (int y = 0; y < bmp->h; y++) {
            const uint8_t* src = bmp->line[y];
            uint8_t* dst = frame.picture->line[y];
            for (int x = 0; x < bmp->w; x++) dst[x] = remap[src[x]];
        }
    } else if (depth == 15 || depth == 16 || depth == 24 || depth == 32) {
        std::unordered_map<uint32_t, int> index_of;
        for (int y = 0; y < bmp->h && result == 0; y++) {
            uint8_t* dst = frame.picture->line[y];
            // last_key caches the previous pixel's colour, so a run of one colour costs a single
            // map lookup.
            uint32_t last_key = 0xFFFFFFFFu;
            int last_index = 0;
            for (int x = 0; x < bmp->w; x++) {
                const int c = getpixel(bmp, x, y);
                const uint32_t rgb = (static_cast<uint32_t>(getr_depth(depth, c)) << 16) |
                                     (static_cast<uint32_t>(getg_depth(depth, c)) << 8) |
                                     static_cast<uint32_t>(getb_depth(depth, c));
                if (rgb != last_key) {
                    auto it = index_of.find(rgb);
                    if (it == index_of.end()) {
                        // A 257th distinct colour stops the conversion and the function returns 1.
                        if (table.count == 256) {
                            result = 1;
                            break;
                        }
                        const int i = table.count++;
                        table.entries[i].r = static_cast<uint8_t>(rgb >> 16);
                        table.entries[i].g = static_cast<uint8_t>(rgb >> 8);
                        table.entries[i].b = static_cast<uint8_t>(rgb);
                        if (is_magenta(table.entries[i])) frame.transparent = i;
                        it = index_of.emplace(rgb, i).first;
                    }
                    last_key = rgb;
                    last_index = it->second;
                }
                dst[x] = static_cast<uint8_t>(last_index);
            }
        }
        // The count is rounded up to a power of two, for example 5 colours to 8; the added slots
        // keep their zeroed, black entries.
        if (result == 0) table.count = 1 << gif_table_bits(table.count);
    } else {
        result = 1;
    }

    if (result == 0) {
        gif.frame_count = 1;
        // gif points at the local frame only while it is written, and the pointer is cleared again
        // afterwards.
        gif.frames = &frame;
        result = write_gif_memory(&gif, out);
        gif.frames = nullptr;
    }
    // The 8-bit copy is destroyed on every path that reaches here.
    destroy_bitmap(frame.picture);
    return result;
}

// The save_bitmap hook: 1 when bmp cannot be encoded, -1 when the file cannot be written.
int save_gif_bitmap(const char* filename, BITMAP* bmp, const RGB* pal) {
    std::vector<uint8_t> bytes;
    const int result = encode_gif_bitmap(bmp, pal, bytes);
    if (result != 0) return result;
    return write_bytes(filename, bytes);
}
