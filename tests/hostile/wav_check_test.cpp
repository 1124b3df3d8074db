// Hostile WAV headers never reach Allegro's sample loader: each is refused
// with a reason, and the catalogue then plays that sound as silence.
#include "support/wav_check.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "records/resources.h"
#include "game/level_flow.h"
#include "level/map.h"
#include "shell/platform.h"
#include "shell/waits.h"
#include "support/gif_reader.h"
#include "tests/common/test_support.h"

namespace {

// Fields of a generated WAV. The defaults make a valid 16-bit mono 22050 Hz sound with 64 bytes of
// data, and each case changes one field.
struct Wav {
    uint32_t format = 1, channels = 1, rate = 22050, bits = 16;
    uint32_t fmt_length = 16;
    int64_t data_claim = -1;  // the data chunk's length field; -1: the bytes written
    uint32_t data_bytes = 64;
    bool format_first = true;
};

// Writes RIFF and WAVE, then the format and data chunks in the order format_first gives. With the
// defaults the format chunk is 8 + 16 = 24 bytes and the data chunk 8 + 64 = 72, so the RIFF
// length is 4 + 24 + 72 = 100 and the file is 108 bytes.
std::string wav(const Wav& w) {
    std::string fmt = "fmt ";
    put_le32(fmt, w.fmt_length);
    std::string body;
    put_le16(body, w.format);
    put_le16(body, w.channels);
    put_le32(body, w.rate);
    // Bytes per second: 22050 * 1 * 16 / 8 = 44100 for the defaults; the next field, bytes per
    // frame, is 2.
    put_le32(body, w.rate * w.channels * w.bits / 8);
    put_le16(body, w.channels * w.bits / 8);
    put_le16(body, w.bits);
    // The 16 body bytes are cut or zero-padded to fmt_length: 8 keeps only the format, channels
    // and rate, while 18 adds two zero bytes.
    body.resize(w.fmt_length < 16 ? w.fmt_length : w.fmt_length, '\0');
    fmt += body;
    std::string data = "data";
    // A claim of -1 writes the true data size; any other value is written as it stands, whatever
    // bytes follow.
    put_le32(data, w.data_claim >= 0 ? static_cast<uint32_t>(w.data_claim) : w.data_bytes);
    data += std::string(w.data_bytes, '\x10');
    std::string out = "RIFF";
    put_le32(out, static_cast<uint32_t>(4 + fmt.size() + data.size()));
    out += "WAVE";
    out += w.format_first ? fmt + data : data + fmt;
    return out;
}

std::string problem_of(const std::string& bytes) {
    return wav_problem(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(WavCheck, HostileHeadersAreRefusedWithAReason) {
    // Builds the default Wav, applies one change to it and returns its bytes.
    auto w = [](auto change) {
        Wav x;
        change(x);
        return wav(x);
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason_has;
    };
    std::string unknown_chunk_of_4gb = wav(Wav{});
    // Offset 12 is just after "WAVE", so the junk chunk comes first and claims 0x7fffffff bytes
    // when read little-endian.
    unknown_chunk_of_4gb.insert(12, std::string("junk\xff\xff\xff\x7f", 8));
    // Found by fuzzing: Allegro reads on after the sound data and makes a new
    // sample for a second data chunk, losing the first (and allocating what
    // the second claims).
    std::string second_data = wav(Wav{});
    // A second, well-formed data chunk of 16 zero bytes after the complete sound.
    second_data += std::string("data\x10\x00\x00\x00", 8) + std::string(16, '\0');
    std::string huge_after_data = wav(Wav{});
    // Read little-endian, this header claims 0x7ffffff0 = 2147483632 bytes, the number its
    // expected reason names.
    huge_after_data += std::string("data\xf0\xff\xff\x7f", 8);
    // Found by fuzzing: a complete sound followed by "data" and two bytes.
    // Allegro reads the name, a length from past the end, and builds a second
    // sample, losing the first.
    const std::string trailing_data_name = wav(Wav{}) + std::string("data\0\0", 6);
    // Truncation points in the default layout: 10 bytes stop inside the 12-byte RIFF header, 36
    // end right after the format chunk, 40 add only the name "data", and 60 hold the data header
    // and 16 of the 64 claimed bytes.
    const Case cases[] = {
        {"a second data chunk", second_data, "second sound data chunk"},
        {"a cut-short data chunk header after the sound", trailing_data_name, "second sound data chunk"},
        {"the fuzzer's trailing data header",
         read_file_bytes(test_data_dir() + "/findings/wav-leak-trailing-data-header.wav"), "second sound data chunk"},
        {"only a cut-short data chunk header", wav(Wav{}).substr(0, 36) + "data", "data chunk is cut short"},
        {"a data chunk claiming 2 GB after the sound", huge_after_data, "claims 2147483632 bytes"},
        {"data claiming 2 GB", w([](Wav& x) { x.data_claim = 0x7fffffff; }), "claims 2147483647 bytes"},
        {"data claiming 4 GB", w([](Wav& x) { x.data_claim = 0xffffffff; }), "claims 4294967295 bytes"},
        {"an unknown chunk claiming 2 GB", unknown_chunk_of_4gb, "'junk' chunk claims"},
        {"no sound", w([](Wav& x) { x.data_bytes = 0; }), "holds no sound"},
        {"half a 16-bit sample", w([](Wav& x) { x.data_bytes = 1; }), "holds no sound"},
        {"rate 0", w([](Wav& x) { x.rate = 0; }), "rate 0 Hz"},
        {"rate 4 billion", w([](Wav& x) { x.rate = 0xffffffff; }), "rate 4294967295 Hz"},
        {"0 channels", w([](Wav& x) { x.channels = 0; }), "0 channels"},
        {"65535 channels", w([](Wav& x) { x.channels = 65535; }), "65535 channels"},
        {"24 bits", w([](Wav& x) { x.bits = 24; }), "24 bits"},
        {"0 bits", w([](Wav& x) { x.bits = 0; }), "0 bits"},
        {"compressed (ADPCM)", w([](Wav& x) { x.format = 2; }), "PCM"},
        {"a short format chunk", w([](Wav& x) { x.fmt_length = 8; }), "too short"},
        {"data before its format", w([](Wav& x) { x.format_first = false; }), "before its format"},
        {"truncated in the data", wav(Wav{}).substr(0, 60), "chunk claims 64 bytes"},
        {"truncated after the format", wav(Wav{}).substr(0, 36), "no sound data"},
        {"truncated in the header", wav(Wav{}).substr(0, 10), "too short"},
        {"empty", std::string(), "too short"},
        {"not a WAV", std::string("RIFX") + std::string(40, '\0'), "does not start like a WAV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem = problem_of(c.bytes);
        EXPECT_NE(problem.find(c.reason_has), std::string::npos) << problem;
    }
}

TEST(WavCheck, PlainSoundsPassAndSoDoEveryOneTheGameShips) {
    EXPECT_EQ(problem_of(wav(Wav{})), "");
    // The fields in order: PCM, stereo, 44100 Hz, 8 bits, an 18-byte format chunk, the true data
    // length, 64 data bytes, format chunk first.
    EXPECT_EQ(problem_of(wav(Wav{1, 2, 44100, 8, 18, -1, 64, true})), "");
    std::string dir = game_dir() + "/sounds/";
    for (const char* name : {"pop.wav", "splat1.wav", "iso_rock_10.wav", "crappy_heart_sound.wav"}) {
        SCOPED_TRACE(name);
        // wav_file_problem applies the same check to a file on disk.
        EXPECT_EQ(wav_file_problem(dir + name), "");
    }
}

// The real catalogue with two hostile sounds: each is named with its reason,
// its sound is silent, everything else loads.
TEST(WavCheck, TheCatalogueLoadsAroundHostileSounds) {
    const std::string dir = make_temp_dir("hostile_wav");
    const std::string game = game_dir();
    // A scratch game folder that links to every shipped sound and to the other data folders.
    std::string setup = "mkdir '" + dir + "/sounds' && ln -s '" + game + "'/sounds/* '" + dir + "/sounds/'";
    for (const char* folder : {"images", "fonts", "levels and maps", "dat"})
        setup += " && ln -s '" + game + "/" + folder + "' '" + dir + "/" + folder + "'";
    // The links to pop.wav and splat1.wav are removed, so the hostile files below are written into
    // the scratch folder rather than through the links.
    setup += " && rm '" + dir + "/sounds/pop.wav' '" + dir + "/sounds/splat1.wav'";
    ASSERT_EQ(std::system(setup.c_str()), 0);
    Wav huge;
    // 0x7ffffff0 is 2147483632, the claim both refusals must name.
    huge.data_claim = 0x7ffffff0;
    ASSERT_TRUE(write_file_bytes(dir + "/sounds/pop.wav", wav(huge)));
    ASSERT_TRUE(write_file_bytes(dir + "/sounds/splat1.wav", wav(huge)));
    const std::string saved = executable_path;
    // executable_path is set as if the game ran from the scratch folder, so the catalogue below
    // reads its sounds there.
    executable_path = dir + "/pawbrawl";
    install_gif_format();
    wait_log.clear();
    exit_to_title();
    // pop.wav was refused, so pop_sample stays null, while pause_sample loads from an untouched
    // file. splat1 was refused too, yet seven splat samples are still expected.
    EXPECT_EQ(pop_sample, nullptr);
    EXPECT_NE(pause_sample, nullptr);
    EXPECT_EQ(splat_samples.size(), 7u);
    int refusals = 0;
    for (const std::string& line : wait_log)
        if (line.find(".wav\": the 'data' chunk claims 2147483632 bytes") != std::string::npos) ++refusals;
    EXPECT_EQ(refusals, 2);
    // No line may carry "No Sample"; the only messages about the two sounds are the refusals
    // counted above.
    for (const std::string& line : wait_log) EXPECT_EQ(line.find("No Sample"), std::string::npos) << line;
    free_loaded_files();
    clear_map(current_map);  // the title level's backgrounds
    // Restored before the folder is removed, so later tests look in the real game folder again.
    executable_path = saved;
    EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace
