// A damaged datafile never reaches Allegro's loader: the structure walk
// refuses it with the reason, and the real game then fails its start-up
// cleanly ("initialization failed", status 1) instead of crashing.
#include "support/datafile_check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/common/test_support.h"

namespace {

// Hands the string's bytes to datafile_problem; an empty answer means the datafile is accepted,
// and any text is the reason it is refused.
std::string problem_of(const std::string& bytes) {
    return datafile_problem(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Writes v big-endian, high byte first, so 1 becomes the bytes 00 00 00 01.
void put32(std::string& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xff);
}
// Keeps only the low 16 bits of v, high byte first; 65535 fits, while 65536 would be written as 0.
void put16(std::string& b, uint32_t v) {
    b += static_cast<char>((v >> 8) & 0xff);
    b += static_cast<char>(v & 0xff);
}

// A datafile holding the given objects (type, body) after the two magics.
std::string datafile(const std::vector<std::pair<std::string, std::string>>& objects, int64_t count = -1) {
    std::string out;
    put32(out, 0x736C682E);
    out += "ALL.";
    // The header is 12 bytes: the magic word, "ALL." and the count. A negative count writes
    // objects.size(); any other value lets a case claim more objects than are written.
    put32(out, count >= 0 ? static_cast<uint32_t>(count) : static_cast<uint32_t>(objects.size()));
    for (const auto& [type, body] : objects) {
        // Each object carries one property, "propNAME" with length 1 and text "x". Then come its
        // type and two size words, both equal to the body's length, and then the body.
        out += "propNAME";
        put32(out, 1);
        out += "x";
        out += type;
        put32(out, static_cast<uint32_t>(body.size()));
        put32(out, static_cast<uint32_t>(body.size()));
        out += body;
    }
    return out;
}

// Bits, width and height each take 16 bits, followed by pixel_bytes of filler. At 16 bits a 2 x 3
// bitmap needs 2*3*2 = 12 bytes, as in the passing case, and 4 x 4 needs 32, so 31 is short.
std::string bitmap_body(uint32_t bits, uint32_t w, uint32_t h, size_t pixel_bytes) {
    std::string b;
    put16(b, bits);
    put16(b, w);
    put16(b, h);
    return b + std::string(pixel_bytes, '\x11');
}

// The header is 2+2+1+4+4 = 13 bytes, and each glyph is an 8 x 2 size pair plus 2 bytes, 6 bytes
// in all. The range 32..34 holds 3 characters, so 3 glyphs make 31 bytes, and a cut at 27 lands
// inside the third glyph.
std::string font_body(uint32_t begin, uint32_t end, uint32_t glyphs_written) {
    std::string b;
    put16(b, 0);
    put16(b, 1);
    b += '\x01';
    put32(b, begin);
    put32(b, end);
    for (uint32_t g = 0; g < glyphs_written; ++g) {
        put16(b, 8);
        put16(b, 2);
        b += "\xff\x81";
    }
    return b;
}

std::string the_games_datafile() { return read_file_bytes(game_dir() + "/dat/data_001.dat"); }

TEST(DatafileCheck, TheGamesOwnDatafilePasses) {
    std::string dat = the_games_datafile();
    // Guards the later dat.size() - 100 cut, which would wrap around as a size_t on a shorter
    // file.
    ASSERT_GT(dat.size(), 100u);
    EXPECT_EQ(problem_of(dat), "");
    EXPECT_EQ(
        problem_of(datafile({{"DATA", "paws"}, {"BMP ", bitmap_body(16, 2, 3, 12)}, {"FONT", font_body(32, 34, 3)}})),
        "");
}

TEST(DatafileCheck, TheDatafileCutAtAnyOffsetIsRefused) {
    std::string dat = the_games_datafile();
    ASSERT_GT(dat.size(), 100u);
    // The cuts 0, 3, 8, 11 and 12 fall inside or at the end of the 12-byte header; the rest fall
    // among the objects.
    for (size_t cut : {size_t(0), size_t(3), size_t(8), size_t(11), size_t(12), size_t(20), size_t(40), dat.size() / 3,
                       dat.size() / 2, dat.size() - 100, dat.size() - 1}) {
        SCOPED_TRACE(cut);
        std::string problem = problem_of(dat.substr(0, cut));
        EXPECT_FALSE(problem.empty());
    }
    // Every single cut, not only those above, is refused without reading past the end.
    size_t refused = 0;
    // Cuts 0 .. size-1 are every strict prefix, so refused must equal dat.size().
    for (size_t cut = 0; cut < dat.size(); ++cut)
        if (!problem_of(dat.substr(0, cut)).empty()) ++refused;
    EXPECT_EQ(refused, dat.size());
}

TEST(DatafileCheck, DamagedStructuresAreRefusedWithAReason) {
    std::string dat = the_games_datafile();
    ASSERT_GT(dat.size(), 100u);
    // Keeps the 12-byte header and fills everything after it, so the walk fails at the first
    // object.
    std::string garbage_after_header = dat.substr(0, 12) + std::string(dat.size() - 12, '\xa5');
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason_has;
    };
    const Case cases[] = {
        {"pure garbage", std::string(500, '\x5a'), "not an Allegro datafile"},
        {"a valid header followed by garbage", garbage_after_header, "object 0"},
        {"compressed", std::string("slh!ALL.") + dat.substr(8), "compressed datafiles"},
        {"the old format", std::string("slh.all.") + dat.substr(8), "not an Allegro datafile"},
        {"no objects", datafile({}), "holds no objects"},
        {"a count of 0x7fffffff", datafile({{"DATA", "paws"}}, 0x7fffffff), "more than it can hold"},
        {"a count one too many", datafile({{"DATA", "paws"}, {"DATA", "paws"}}, 3), "object 2 is missing"},
        {"an object longer than the file",
         [] {
             std::string d = datafile({{"DATA", "paws"}});
             // For a 4-byte body the last 12 bytes are the two size words and the body, so size-12
             // and size-8 are the two size words.
             d.replace(d.size() - 12, 4, std::string("\x7f\xff\xff\xff", 4));
             d.replace(d.size() - 8, 4, std::string("\x7f\xff\xff\xff", 4));
             return d;
         }(),
         "runs past the end"},
        {"a compressed object",
         [] {
             std::string d = datafile({{"DATA", "paws"}});
             // Only the first size word is replaced; the second stays 4.
             d.replace(d.size() - 12, 4, std::string("\xff\xff\xff\xfc", 4));
             return d;
         }(),
         "is compressed"},
        {"a property of 4 GB",
         [] {
             std::string d = datafile({{"DATA", "paws"}});
             // Offset 20 is the property's length word: 12 header bytes plus the 8 of "propNAME".
             d.replace(20, 4, std::string("\xff\xff\xff\xff", 4));
             return d;
         }(),
         "property runs past the end"},
        // Found by fuzzing: Allegro's property list ends at a property of
        // type DAT_END, so one of that type is lost (and its text leaks).
        {"a property of the list's end type",
         [] {
             std::string d = datafile({{"DATA", "paws"}});
             // Inserts a property with type bytes ff ff ff ff, length 4 and text "paws" before the
             // first object's own property.
             return d.substr(0, 12) + std::string("prop\xff\xff\xff\xff\0\0\0\x04", 12) + "paws" + d.substr(12);
         }(),
         "end of the list"},
        {"the fuzzer's property", read_file_bytes(test_data_dir() + "/findings/datafile-leak-property.dat"),
         "object 6: a property of type"},
        {"a nested datafile", datafile({{"FILE", "ALL.\0\0\0\0"}}), "type 'FILE'"},
        {"a sample object", datafile({{"SAMP", "xxxx"}}), "type 'SAMP'"},
        {"a 65535 x 65535 bitmap", datafile({{"BMP ", bitmap_body(16, 65535, 65535, 10)}}), "not allowed"},
        {"a zero-width bitmap", datafile({{"BMP ", bitmap_body(16, 0, 4, 0)}}), "not allowed"},
        {"a bitmap short of pixels", datafile({{"BMP ", bitmap_body(16, 4, 4, 31)}}), "needs 32 bytes"},
        {"a bitmap of 7 bits", datafile({{"BMP ", bitmap_body(7, 4, 4, 16)}}), "7 bits"},
        {"a font of 4 billion characters", datafile({{"FONT", font_body(0, 0xfffffffe, 1)}}), "more characters"},
        {"a font range ending before it begins", datafile({{"FONT", font_body(90, 80, 0)}}), "ends before"},
        {"a font cut inside a character", datafile({{"FONT", font_body(32, 34, 3).substr(0, 27)}}), "runs past"},
        {"an old fixed-size font", datafile({{"FONT", std::string("\x00\x08", 2) + std::string(760, '\0')}}),
         "old font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem = problem_of(c.bytes);
        // A case passes when the reason contains reason_has; on failure the whole reason is
        // printed.
        EXPECT_NE(problem.find(c.reason_has), std::string::npos) << problem;
    }
}

// The real game with a damaged datafile: the reason, "initialization
// failed" and status 1; no crash.
TEST(DatafileCheck, TheGameRefusesADamagedDatafileAtStartUp) {
    const std::string dir = make_temp_dir("damaged_dat");
    const std::string game = game_dir();
    // The scratch folder gets a copy of the executable, its own dat and xdg folders, and links to
    // the asset folders, so only the datafile differs from the real game.
    std::string setup = "cp '" + game + "/pawbrawl' '" + dir + "/' && mkdir '" + dir + "/dat' '" + dir + "/xdg'";
    for (const char* folder : {"images", "sounds", "fonts", "levels and maps"})
        setup += " && ln -s '" + game + "/" + folder + "' '" + dir + "/" + folder + "'";
    ASSERT_EQ(std::system(setup.c_str()), 0);
    std::string dat = the_games_datafile();
    // Half the file cuts among the objects; 13 is one byte past the header.
    for (size_t cut : {dat.size() / 2, size_t(13)}) {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(write_file_bytes(dir + "/dat/data_001.dat", dat.substr(0, cut)));
        std::string command = "cd '" + dir + "' && XDG_CONFIG_HOME='" + dir + "/xdg' XDG_DATA_HOME='" + dir +
                              "/xdg' ./pawbrawl --headless --ticks 5 2>&1";
        FILE* run = popen(command.c_str(), "r");
        ASSERT_NE(run, nullptr);
        std::string out;
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, run)) out.append(buffer, n);
        int status = pclose(run);
        // A run ended by a signal fails here, before its exit status is checked.
        ASSERT_TRUE(WIFEXITED(status)) << out;
        EXPECT_EQ(WEXITSTATUS(status), 1) << out;
        EXPECT_NE(out.find("Damaged Datafile: "), std::string::npos) << out;
        EXPECT_NE(out.find("initialization failed"), std::string::npos) << out;
    }
    // Removes the scratch folder, including the copied executable and the damaged datafile.
    EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace
