// PNG writing and reading through libpng, with its errors turned into
// return values (libpng reports them by a long jump).
#include "support/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace {

// Deleter that lets the FILE be closed on every return, including the error return after libpng's
// long jump, since that return still leaves the function normally and runs destructors.
struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libpng calls this on any fault. It stores the message in the string given as the error pointer
// (the caller's `reason`), then jumps back to the caller's setjmp point; it must not return into
// libpng.
void on_png_error(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error) *error = message ? message : "a PNG fault";
    png_longjmp(png, 1);
}
// Warnings are ignored: they neither fail the call nor print anything.
void on_png_warning(png_structp, png_const_charp) {}

}  // namespace

// The output is the bitmap scaled by `scale` in both directions. For example, 320x200 at scale 2
// becomes a 640x400 PNG, each pixel turned into 8-bit red, green and blue for the bitmap's depth.
bool write_png(const std::string& path, BITMAP* picture, int scale, std::string* error) {
    std::string reason;
    if (!picture || scale < 1 || scale > PNG_MAX_SCALE) {
        if (error) *error = "nothing to write";
        return false;
    }
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    // The address of `reason` goes in as the error pointer, so on_png_error can fill it before
    // jumping.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        if (error) *error = "out of memory";
        return false;
    }
    const int width = picture->w * scale, height = picture->h * scale;
    const int depth = bitmap_color_depth(picture);
    // One scaled output row, 3 bytes a pixel, made before the jump point so its destructor frees
    // it on the error return too.
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    // setjmp returns nonzero only when on_png_error jumps back. The structs are then freed and the
    // stored message is reported.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (error) *error = reason.empty() ? "a PNG fault" : reason;
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Unfiltered rows: any reader, however small, takes them.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    // Each source row is built once, with every pixel repeated `scale` times across, then written
    // `scale` times. At scale 3, pixel x=2 fills bytes 18 to 26.
    for (int y = 0; y < picture->h; ++y) {
        for (int x = 0; x < picture->w; ++x) {
            const int c = getpixel(picture, x, y);
            const png_byte r = static_cast<png_byte>(getr_depth(depth, c));
            const png_byte g = static_cast<png_byte>(getg_depth(depth, c));
            const png_byte b = static_cast<png_byte>(getb_depth(depth, c));
            for (int k = 0; k < scale; ++k) {
                png_byte* at = &row[(static_cast<size_t>(x) * scale + k) * 3];
                at[0] = r;
                at[1] = g;
                at[2] = b;
            }
        }
        for (int k = 0; k < scale; ++k) png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Catches buffered write failures that libpng did not see; the File destructor closes the file
    // afterwards.
    if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

// Only 8-bit, non-interlaced RGB or RGBA is accepted, and alpha is dropped. `out` is assigned only
// on success.
bool read_png(const std::string& path, RgbPicture& out, std::string* error) {
    std::string reason;
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reason, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        if (error) *error = "out of memory";
        return false;
    }
    RgbPicture picture;
    std::vector<png_byte> row;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (error) *error = reason.empty() ? "not a PNG" : reason;
        return false;
    }
    png_init_io(png, file.get());
    // libpng raises an error through on_png_error during png_read_info when either dimension
    // exceeds 16384.
    png_set_user_limits(png, 16384, 16384);
    png_read_info(png, info);
    const int type = png_get_color_type(png, info);
    // png_error jumps back to the setjmp above, with this text as the reason.
    if (png_get_bit_depth(png, info) != 8 || (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGBA) ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        png_error(png, "not an 8-bit RGB picture");
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    // RGBA rows carry 4 bytes a pixel; only the first 3 are copied.
    const size_t channels = type == PNG_COLOR_TYPE_RGBA ? 4 : 3;
    row.resize(static_cast<size_t>(picture.width) * channels);
    picture.rgb.reserve(static_cast<size_t>(picture.width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < picture.width; ++x)
            for (size_t k = 0; k < 3; ++k) picture.rgb.push_back(row[x * channels + k]);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out = std::move(picture);
    return true;
}
