// Hostile BMP headers never reach Allegro's loader: each is refused with a
// reason, and a level whose tile is such a file loads with the missing-tile
// picture in its place.
#include "support/bmp_check.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "records/game_status.h"
#include "level/level.h"
#include "level/map.h"
#include "map/tiles.h"
#include "tests/level/level_test_support.h"

namespace {

// Describes a BMP to build. The defaults give a well-formed 2 x 2, 24-bit file with a 40-byte info
// header and no compression.
struct Header {
    int32_t width = 2;
    int32_t height = 2;
    uint32_t bits = 24;
    uint32_t compression = 0;
    uint32_t info_size = 40;
    int64_t offset = -1;  // -1: right after the headers
    int64_t pixels = -1;  // bytes of pixel data written; -1: what the size needs
};

// Writes every field as given, even where the fields make no sense, so each case can bend one
// field at a time.
std::string bmp(const Header& h) {
    std::string info;
    put_le32(info, h.info_size);
    // A 12-byte info header has 16-bit width and height fields and no compression field.
    if (h.info_size == 12) {
        put_le16(info, static_cast<uint32_t>(h.width));
        put_le16(info, static_cast<uint32_t>(h.height));
        put_le16(info, 1);
        put_le16(info, h.bits);
    } else {
        put_le32(info, static_cast<uint32_t>(h.width));
        put_le32(info, static_cast<uint32_t>(h.height));
        put_le16(info, 1);
        put_le16(info, h.bits);
        // After this field the header is padded with zeros to the declared size, but never past
        // 124 bytes, so a declared size of 0xffffffff still builds a small file.
        put_le32(info, h.compression);
        while (info.size() < h.info_size && info.size() < 124) info += '\0';
        if (h.compression == 3) info += std::string(12, '\xff');  // the three colour masks
    }
    // By default the pixels start right after the 14-byte file header and the info header.
    uint32_t offset = h.offset >= 0 ? static_cast<uint32_t>(h.offset) : static_cast<uint32_t>(14 + info.size());
    // Rows are rounded up to a multiple of 4 bytes. For example, 2 pixels at 24 bits are 48 bits,
    // and (48 + 31) / 32 = 2 words or 8 bytes, so the default file has 16 bytes of pixels and 70
    // bytes in all.
    int64_t row = ((int64_t(h.width) * h.bits + 31) / 32) * 4;
    // A negative width or height makes this product negative, for example -8 x 2 = -16 for width
    // -5. Cast to size_t below, that becomes huge, which is why those cases set pixels themselves.
    int64_t pixels = h.pixels >= 0 ? h.pixels : row * h.height;
    std::string out = "BM";
    // The size field adds the declared offset and the pixel bytes, not the header bytes actually
    // written.
    put_le32(out, static_cast<uint32_t>(offset + pixels));
    put_le32(out, 0);
    put_le32(out, offset);
    out += info;
    while (out.size() < offset) out += '\0';
    out += std::string(static_cast<size_t>(pixels), '\x40');
    return out;
}

// The file with its pixel data offset replaced.
std::string with_offset(std::string file, uint32_t offset) {
    std::string field;
    put_le32(field, offset);
    // The pixel data offset sits at bytes 10 to 13 of the file header.
    file.replace(10, 4, field);
    return file;
}

std::string problem_of(const std::string& file) {
    // The whole string's length is given as both size arguments.
    return bmp_header_problem(reinterpret_cast<const uint8_t*>(file.data()), file.size(), file.size());
}

TEST(BmpCheck, HostileHeadersAreRefusedWithAReason) {
    struct Case {
        const char* what;
        std::string file;
        const char* reason_has;
    };
    // Returns a default Header with one change applied, so each case names only the fields it
    // bends.
    auto h = [](auto change) {
        Header x;
        change(x);
        return x;
    };
    const Case cases[] = {
        {"0x7fffffff x 1", bmp(h([](Header& x) {
             x.width = 0x7fffffff;
             x.height = 1;
             // Far fewer pixel bytes than the size needs, yet the reason expected is the limit, so
             // the size limit is reported ahead of the shortage.
             x.pixels = 64;
         })),
         "over the limit"},
        {"0x7fffffff x 0x7fffffff", bmp(h([](Header& x) {
             x.width = x.height = 0x7fffffff;
             x.pixels = 64;
         })),
         "over the limit"},
        {"1 x 0x7fffffff", bmp(h([](Header& x) {
             x.width = 1;
             x.height = 0x7fffffff;
             x.pixels = 64;
         })),
         "over the limit"},
        {"1 x 100,000,000", bmp(h([](Header& x) {
             x.width = 1;
             x.height = 100000000;
             x.pixels = 64;
         })),
         "over the limit"},
        {"4097 x 4097 just over the cap", bmp(h([](Header& x) {
             // Each side at 4097 is refused, while 4096 x 4096 passes in the next test.
             x.width = x.height = 4097;
             x.pixels = 64;
         })),
         "over the limit"},
        {"zero width", bmp(h([](Header& x) { x.width = 0; })), "not a picture size"},
        {"zero height", bmp(h([](Header& x) { x.height = 0; })), "not a picture size"},
        {"negative width", bmp(h([](Header& x) {
             x.width = -5;
             x.pixels = 64;
         })),
         "not a picture size"},
        {"negative height", bmp(h([](Header& x) {
             x.height = -2;
             x.pixels = 64;
         })),
         "not a picture size"},
        {"pixels cut short", bmp(h([](Header& x) {
             // At 24 bits, 64 x 64 needs 192 bytes a row and 12288 in all, but only 100 bytes are
             // present.
             x.width = 64;
             x.height = 64;
             x.pixels = 100;
         })),
         "bytes of pixels"},
        {"offset past the end", with_offset(bmp(Header{}), 54 + 1024), "holds 0 bytes of pixels"},
        {"offset inside the header", bmp(h([](Header& x) { x.offset = 20; })), "inside its header"},
        {"a palette of 1000 colours", bmp(h([](Header& x) {
             x.bits = 8;
             // The 4000 bytes between the 54 bytes of headers and the pixels hold 1000 four-byte
             // palette entries.
             x.offset = 54 + 4000;
         })),
         "more than 256"},
        {"RLE8", bmp(h([](Header& x) {
             x.bits = 8;
             x.compression = 1;
         })),
         "compressed"},
        {"RLE4", bmp(h([](Header& x) {
             x.bits = 4;
             x.compression = 2;
         })),
         "compressed"},
        {"bit fields on 24 bits", bmp(h([](Header& x) { x.compression = 3; })), "16 or 32 bits"},
        {"7 bits per pixel", bmp(h([](Header& x) { x.bits = 7; })), "bits per pixel"},
        {"a 108-byte header", bmp(h([](Header& x) { x.info_size = 108; })), "header size 108"},
        {"a header size of 0xffffffff", bmp(h([](Header& x) { x.info_size = 0xffffffff; })), "header size"},
        {"truncated in the info header", bmp(Header{}).substr(0, 30), "cut off inside"},
        {"truncated in the file header", std::string("BM\x10\x00", 4), "too short"},
        {"empty", std::string(), "too short"},
        {"not a BMP", std::string("GIF89a") + std::string(60, '\0'), "does not start like a BMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem = problem_of(c.file);
        // Each case checks only that the reason contains a key phrase, not its whole text.
        EXPECT_NE(problem.find(c.reason_has), std::string::npos) << problem;
    }
}

TEST(BmpCheck, WellFormedFilesPass) {
    struct Case {
        const char* what;
        Header header;
    };
    // The 8-bit and 1-bit cases leave room for exactly 256 and 2 palette entries after the 54
    // header bytes. The bit-field case gets its 12 mask bytes before the pixels.
    const Case cases[] = {
        {"24-bit", Header{}},
        {"8-bit with a full palette", Header{3, 3, 8, 0, 40, 54 + 1024, -1}},
        {"1-bit", Header{17, 2, 1, 0, 40, 54 + 8, -1}},
        {"32-bit bit fields", Header{2, 2, 32, 3, 40, -1, -1}},
        {"OS/2 header", Header{5, 5, 24, 0, 12, -1, -1}},
        {"4096 x 4096, right at the cap", Header{4096, 4096, 8, 0, 40, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An acceptable file gets an empty string.
        EXPECT_EQ(problem_of(bmp(c.header)), "");
    }
    // Every tile picture the game ships passes too.
    std::string dirt = read_file_bytes(game_dir() + "/images/tiles/dirt.bmp");
    // The shipped tile must be present, or the two checks below would test nothing.
    ASSERT_FALSE(dirt.empty());
    EXPECT_EQ(problem_of(dirt), "");
    // The same file, checked through its path instead of its bytes.
    EXPECT_EQ(picture_file_problem(game_dir() + "/images/tiles/dirt.bmp"), "");
    // A PCX path is refused with a reason naming the formats accepted.
    EXPECT_NE(picture_file_problem(game_dir() + "/images/tiles/dirt.pcx").find("only GIF and BMP"), std::string::npos);
}

// A hostile tile, block and background picture: a message naming the file and
// the reason, the missing-tile picture in the tile's place, the game goes on.
TEST(BmpCheck, ALevelWithHostilePicturesLoadsWithoutThem) {
    ScratchGameDir dir("hostile_bmp");
    ASSERT_EQ(std::system(("mkdir -p '" + dir.dir + "/images/tiles' '" + dir.dir + "/images/backgrounds'").c_str()), 0);
    Header huge;
    huge.width = 0x7fffffff;
    huge.height = 1;
    // A header that claims 2147483647 x 1, with only 16 bytes of pixels behind it.
    huge.pixels = 16;
    ASSERT_TRUE(write_file_bytes(dir.dir + "/images/tiles/huge.bmp", bmp(huge)));
    ASSERT_TRUE(write_file_bytes(dir.dir + "/images/backgrounds/huge.bmp", bmp(huge)));
    ASSERT_TRUE(write_file_bytes(dir.dir + "/images/tiles/fine.bmp", bmp(Header{})));
    // The level name and map number live in global game state and are set before the level is
    // written and read.
    game.current_level_name = "pics.lv2";
    level.current_map = 1;
    // Tile 1 and the destructible picture are huge.bmp, tile 2 is fine.bmp, and background 1 is
    // huge.bmp as well.
    dir.put_level("pics.lv2",
                  "[////////////////]\n[map 1]\n[tile_index]\n1 \"huge.bmp\"\n2 \"fine.bmp\"\n"
                  "destructable: \"huge.bmp\"\n[background 1]\nimg: \"huge.bmp\"\n");
    ASSERT_EQ(read_map(current_map, "levels and maps/pics.lv2", 1), 0);
    rebuild_tile_set();  // as entering the map does
    // The refused tile keeps its slot, but with owned false, while the tile that loaded is owned.
    ASSERT_EQ(tile_set.tiles.size(), 2u);
    EXPECT_FALSE(tile_set.tiles[0].owned);
    EXPECT_TRUE(tile_set.tiles[1].owned);
    // The destructible block and the background get no picture at all.
    EXPECT_EQ(tile_set.destructible, nullptr);
    EXPECT_EQ(current_map.backgrounds[0].image, nullptr);
    int refusals = 0;
    // Each of the three uses of huge.bmp (tile, destructible block and background) must log one
    // refusal naming the file and the size read from its header.
    for (const std::string& line : wait_log)
        if (line.find("huge.bmp\": the BMP size 2147483647 x 1 is over the limit") != std::string::npos) ++refusals;
    EXPECT_EQ(refusals, 3);
    // Frees the map and the tile set held in globals so that later tests start clean.
    clear_map(current_map);
    free_tile_set();
}

}  // namespace
