// px: turns pixel art written as text (see data/README.md) into a GIF or BMP.
//
//   px SOURCE.gif.px OUTPUT.gif
//   px SOURCE.bmp.px OUTPUT.bmp
//
// GIF files keep the exact 8-bit colours of the palette, with the mask
// colour as the transparent index; BMP files are 24-bit. Any fault prints
// "FILE:LINE: what is wrong" and exits with status 1.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/gif_writer.h"
#include "tools/pixel_art.h"

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool write_gif_picture(const pixel_art::Picture& pic, const std::string& path) {
    BITMAP* bmp = create_bitmap_ex(8, pic.width, pic.height);
    if (!bmp) return false;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) bmp->line[y][x] = pic.pixels[static_cast<size_t>(y) * pic.width + x];
    GifFrame frame;
    frame.picture = bmp;
    frame.transparent = 0;  // index 0 is always the mask colour
    // GIF tables hold a power of two entries, at least two.
    int colours = static_cast<int>(pic.palette.size());
    frame.palette.count = 1 << gif_table_bits(colours < 2 ? 2 : colours);
    for (int i = 0; i < colours; ++i)
        frame.palette.entries[i] = {pic.palette[i].r, pic.palette[i].g, pic.palette[i].b, 0};
    GifFile gif;
    gif.width = pic.width;
    gif.height = pic.height;
    gif.frame_count = 1;
    gif.frames = &frame;
    gif.loop = -1;
    int result = save_gif(path.c_str(), &gif);
    gif.frames = nullptr;
    destroy_bitmap(bmp);
    return result == 0;
}

bool write_bmp_picture(const pixel_art::Picture& pic, const std::string& path) {
    BITMAP* bmp = create_bitmap_ex(24, pic.width, pic.height);
    if (!bmp) return false;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const pixel_art::Colour& c = pic.palette[pic.pixels[static_cast<size_t>(y) * pic.width + x]];
            putpixel(bmp, x, y, makecol24(c.r, c.g, c.b));
        }
    int result = save_bitmap(path.c_str(), bmp, nullptr);
    destroy_bitmap(bmp);
    return result == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: px SOURCE OUTPUT.gif|OUTPUT.bmp\n");
        return 1;
    }
    std::string source = argv[1];
    std::string output = argv[2];
    bool gif = ends_with(output, ".gif");
    if (!gif && !ends_with(output, ".bmp")) {
        std::fprintf(stderr, "%s: the output must end in .gif or .bmp\n", output.c_str());
        return 1;
    }
    pixel_art::Picture pic;
    std::string error;
    if (!pixel_art::read_picture(source, pic, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "px: cannot start Allegro\n");
        return 1;
    }
    bool ok = gif ? write_gif_picture(pic, output) : write_bmp_picture(pic, output);
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the picture\n", output.c_str());
        std::remove(output.c_str());
        return 1;
    }
    return 0;
}
