/*
 * Shared test helpers: a one-time headless Allegro start-up, the game and fixture folders fixed at
 * build time, scratch folders under /tmp, whole-file byte reading and writing, and little-endian
 * numbers for hand-built files. The file helpers report failure as an empty string or false
 * instead of throwing.
 */
#include "tests/common/test_support.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "game/platform_links.h"

void start_headless_allegro() {
    // The static flag makes repeat calls return at once, so fixtures and tests may each call this.
    static bool started = false;
    if (started) return;
    started = true;
    link_game_to_platform();
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(16);
    set_color_conversion(COLORCONV_TOTAL);
}

std::string game_dir() { return PAWBRAWL_GAME_DIR; }
std::string test_data_dir() { return PAWBRAWL_TEST_DATA; }

std::string make_temp_dir(const std::string& tag) {
    std::string pattern = "/tmp/pawbrawl_" + tag + "_XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in the buffer itself and creates that folder.
    char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string("/tmp");
}

std::string read_file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool write_file_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

void put_le16(std::string& bytes, uint32_t v) {
    bytes += static_cast<char>(v & 0xff);
    bytes += static_cast<char>((v >> 8) & 0xff);
}

// The low half goes first, so 0x00012345 appends the bytes 45 23 01 00.
void put_le32(std::string& bytes, uint32_t v) {
    put_le16(bytes, v & 0xffff);
    put_le16(bytes, v >> 16);
}
