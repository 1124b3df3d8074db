// icon: turns a pixel-art picture (see data/README.md) into the desktop icons
// of the installed game.
//
//   icon SOURCE.px OUTPUT.png SIZE   a SIZE x SIZE PNG (RGBA, mask = clear)
//   icon SOURCE.px OUTPUT.svg        a scalable SVG, one square per pixel
//
// The picture is centred on a square canvas (its longer side) and scaled with
// whole pixels, so the bear stays crisp at every size. The PNG is written with
// stored (uncompressed) deflate blocks: no compression library is needed and
// every reader accepts it. Any fault prints a message and exits with status 1.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/pixel_art.h"

namespace {

// PNG sizes outside this range are rejected in main before the picture is read.
constexpr int MIN_SIZE = 16;
constexpr int MAX_SIZE = 1024;
// This is the largest length a stored deflate block can hold, because the length field is 16 bits.
constexpr size_t STORED_BLOCK_MAX = 65535;

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The picture on a square canvas: palette index per cell, 0 = clear.
struct Square {
    int side = 0;
    std::vector<uint8_t> cells;
};

Square square_of(const pixel_art::Picture& pic) {
    Square sq;
    sq.side = pic.width > pic.height ? pic.width : pic.height;
    sq.cells.assign(static_cast<size_t>(sq.side) * sq.side, 0);
    const int left = (sq.side - pic.width) / 2;
    // For a 6 wide, 10 high picture, side is 10, left is 2 and top is 0; for 10 wide, 6 high, left
    // is 0 and top is 4, so the empty rows go above the picture.
    const int top = sq.side - pic.height;  // stands on the bottom edge
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            uint8_t index = pic.pixels[static_cast<size_t>(y) * pic.width + x];
            // Any cell whose palette colour equals the mask colour becomes 0, so later code can
            // treat index 0 alone as clear.
            if (pic.palette[index] == pixel_art::mask_colour) index = 0;
            sq.cells[static_cast<size_t>(top + y) * sq.side + left + x] = index;
        }
    return sq;
}

uint32_t crc32_of(const uint8_t* data, size_t size, uint32_t crc = 0) {
    // The table is built on the first call and then kept for every later call in the process.
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    // The running value is inverted going in and coming out, so passing an earlier result as `crc`
    // continues that checksum.
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The length counts only `data`, while the CRC covers the four type bytes plus the data, which is
// why they are joined in `body` first.
void put_chunk(std::vector<uint8_t>& out, const char type[5], const std::vector<uint8_t>& data) {
    put_u32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put_u32(out, crc32_of(body.data(), body.size()));
}

// A zlib stream of stored blocks around `raw`.
std::vector<uint8_t> zlib_stored(const std::vector<uint8_t>& raw) {
    // Stored blocks need no compression, so these two header bytes are fixed.
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t at = 0;
    // The do-while emits at least one block, so even empty input ends with a final block. For a
    // 256-pixel icon, `raw` holds 262400 bytes, which gives four full blocks of 65535 and a last
    // block of 260.
    do {
        size_t n = raw.size() - at < STORED_BLOCK_MAX ? raw.size() - at : STORED_BLOCK_MAX;
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        // The one's complement of the little-endian length follows the length itself.
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
        at += n;
    } while (at < raw.size());
    // This is the zlib Adler-32 trailer over the uncompressed bytes, written big-endian by
    // put_u32.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put_u32(z, (b << 16) | a);
    return z;
}

std::vector<uint8_t> png_of(const pixel_art::Picture& pic, const Square& sq, int size) {
    std::vector<uint8_t> raw;
    // Each row is one filter byte followed by four bytes per pixel.
    raw.reserve(static_cast<size_t>(size) * (size * 4 + 1));
    for (int y = 0; y < size; ++y) {
        raw.push_back(0);  // filter: none
        // Nearest-cell sampling: with side 24 and size 48, each cell fills 2 x 2 pixels; with size
        // 16, y=1 reads row 1 and y=2 reads row 3, so some rows are skipped.
        const int sy = y * sq.side / size;
        for (int x = 0; x < size; ++x) {
            const int sx = x * sq.side / size;
            const uint8_t index = sq.cells[static_cast<size_t>(sy) * sq.side + sx];
            const pixel_art::Colour& c = pic.palette[index];
            // Clear cells come out as all-zero RGBA, so they are fully transparent.
            raw.push_back(index ? c.r : 0);
            raw.push_back(index ? c.g : 0);
            raw.push_back(index ? c.b : 0);
            raw.push_back(index ? 255 : 0);
        }
    }
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put_u32(header, static_cast<uint32_t>(size));
    put_u32(header, static_cast<uint32_t>(size));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", zlib_stored(raw));
    put_chunk(png, "IEND", {});
    return png;
}

std::string svg_of(const pixel_art::Picture& pic, const Square& sq) {
    std::ostringstream out;
    // The viewBox is one unit per cell, so each rect below is a whole cell, and crispEdges keeps
    // the edges hard when the picture is scaled.
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 " << sq.side << ' '
        << sq.side << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < sq.side; ++y) {
        int x = 0;
        while (x < sq.side) {
            const uint8_t index = sq.cells[static_cast<size_t>(y) * sq.side + x];
            int run = 1;
            while (x + run < sq.side && sq.cells[static_cast<size_t>(y) * sq.side + x + run] == index) ++run;
            // Runs of clear cells get no rect at all, so they show whatever is behind the icon.
            if (index) {
                const pixel_art::Colour& c = pic.palette[index];
                // Eight bytes hold `#`, six hex digits and the terminating null.
                char fill[8];
                std::snprintf(fill, sizeof fill, "#%02x%02x%02x", c.r, c.g, c.b);
                out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << run << "\" height=\"1\" fill=\"" << fill
                    << "\"/>\n";
            }
            x += run;
        }
    }
    out << "</svg>\n";
    return out.str();
}

bool write_bytes(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // The result is the stream state after the write; a failure to open the file also shows up
    // here as false.
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    // The argument count alone picks the mode: three arguments need a .svg output, four need a
    // .png output.
    const bool svg = argc == 3 && ends_with(argv[2], ".svg");
    const bool png = argc == 4 && ends_with(argv[2], ".png");
    if (!svg && !png) {
        std::fprintf(stderr, "usage: icon SOURCE.px OUTPUT.png SIZE | icon SOURCE.px OUTPUT.svg\n");
        return 1;
    }
    int size = 0;
    if (png) {
        // atoi returns 0 for text that is not a number, and the range check then rejects it.
        size = std::atoi(argv[3]);
        if (size < MIN_SIZE || size > MAX_SIZE) {
            std::fprintf(stderr, "icon: the size must be %d to %d, not \"%s\"\n", MIN_SIZE, MAX_SIZE, argv[3]);
            return 1;
        }
    }
    pixel_art::Picture pic;
    std::string error;
    if (!pixel_art::read_picture(argv[1], pic, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const Square sq = square_of(pic);
    bool ok = false;
    if (png) {
        const std::vector<uint8_t> bytes = png_of(pic, sq, size);
        ok = write_bytes(argv[2], bytes.data(), bytes.size());
    } else {
        const std::string text = svg_of(pic, sq);
        ok = write_bytes(argv[2], text.data(), text.size());
    }
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the icon\n", argv[2]);
        // A partly written file is deleted so that no broken icon is left behind.
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
