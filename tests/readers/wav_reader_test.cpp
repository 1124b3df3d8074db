// Our WAV reader gives the very sample Allegro's loader gives (every field
// and every byte of sound), for every sound and track the game ships and for
// the layouts a WAV may take; a refused file gives no sample and the check's
// reason.
#include "support/wav_reader.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/wav_check.h"
#include "tests/common/test_support.h"

namespace {

// Writes the four-character name, the body length as 32-bit little-endian, then the body. No pad
// byte is added after an odd-length body.
std::string chunk(const char* name, const std::string& body) {
    std::string out = name;
    put_le32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

// A WAV with `frames` frames of varied sound, an optional chunk of other
// information before the data and one after it.
std::string wav(uint32_t channels, uint32_t bits, uint32_t rate, uint32_t frames, bool extra_chunks) {
    // The fmt body holds format tag 1, channels, rate, bytes a second, bytes a frame and bits. For
    // example, 2 channels of 16 bits at 44100 give 176400 bytes a second and 4-byte frames.
    std::string fmt;
    put_le16(fmt, 1);
    put_le16(fmt, channels);
    put_le32(fmt, rate);
    put_le32(fmt, rate * channels * bits / 8);
    put_le16(fmt, channels * bits / 8);
    put_le16(fmt, bits);
    std::string data;
    const uint32_t bytes = frames * channels * bits / 8;
    // Each data byte comes from its index so the bytes are not all alike. For example, byte 8 is
    // (296 + 11) & 0xff = 51.
    for (uint32_t i = 0; i < bytes; ++i) data += static_cast<char>((i * 37 + (i >> 3) * 11) & 0xff);
    std::string body = "WAVE" + chunk("fmt ", fmt);
    // The LIST body is 16 bytes. The length argument of 8 keeps the embedded zero bytes that a
    // plain C string would cut off.
    if (extra_chunks) body += chunk("LIST", "INFOISFT" + std::string("\x04\0\0\0made", 8));
    body += chunk("data", data);
    if (extra_chunks) body += chunk("cue ", std::string(4, '\0'));
    return chunk("RIFF", body);
}

// Sound bytes are compared only when length, bits and channels agree, so memcmp cannot run past
// either buffer. The byte count is frames times channels times bytes a sample; for example, 1000
// stereo 16-bit frames give 4000 bytes.
void expect_same_sample(const SAMPLE* ours, const SAMPLE* allegros) {
    ASSERT_NE(allegros, nullptr);
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(ours->bits, allegros->bits);
    EXPECT_EQ(ours->stereo, allegros->stereo);
    EXPECT_EQ(ours->freq, allegros->freq);
    EXPECT_EQ(ours->priority, allegros->priority);
    EXPECT_EQ(ours->len, allegros->len);
    EXPECT_EQ(ours->loop_start, allegros->loop_start);
    EXPECT_EQ(ours->loop_end, allegros->loop_end);
    EXPECT_EQ(ours->param, allegros->param);
    if (ours->len != allegros->len || ours->bits != allegros->bits || ours->stereo != allegros->stereo) return;
    const size_t bytes = static_cast<size_t>(ours->len) * (ours->stereo ? 2 : 1) * (ours->bits / 8);
    EXPECT_EQ(std::memcmp(ours->data, allegros->data, bytes), 0);
}

// problem must stay empty for a file Allegro loads. An ASSERT failing inside expect_same_sample
// returns only from that helper, so both samples are still freed here.
void expect_same_as_allegro(const std::string& path) {
    SCOPED_TRACE(path);
    std::string problem;
    SAMPLE* ours = read_wav_sample(path, problem);
    SAMPLE* allegros = load_sample(path.c_str());
    EXPECT_EQ(problem, "");
    expect_same_sample(ours, allegros);
    if (ours) destroy_sample(ours);
    if (allegros) destroy_sample(allegros);
}

TEST(WavReader, EveryLayoutReadsAsAllegroReadsIt) {
    start_headless_allegro();
    const std::string dir = make_temp_dir("wav_reader");
    struct Case {
        uint32_t channels, bits, rate, frames;
        bool extra_chunks;
    };
    // The cases cover mono and stereo, 8 and 16 bits, odd frame counts such as 301 and 257, a
    // single frame, and extra LIST and cue chunks around the data.
    const Case cases[] = {
        {1, 8, 11025, 301, false}, {2, 8, 22050, 300, false}, {1, 16, 22050, 257, false},
        {2, 16, 44100, 1000, false}, {1, 8, 8000, 1, true},   {2, 16, 48000, 77, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = dir + "/case" + std::to_string(n++) + ".wav";
        ASSERT_TRUE(write_file_bytes(path, wav(c.channels, c.bits, c.rate, c.frames, c.extra_chunks)));
        expect_same_as_allegro(path);
    }
}

TEST(WavReader, EverySoundAndTrackOfTheGameReadsAsAllegroReadsIt) {
    start_headless_allegro();
    int count = 0;
    // Only the top level of each folder is scanned, not subfolders.
    for (const char* folder : {"/sounds", "/music"}) {
        for (const auto& entry : std::filesystem::directory_iterator(game_dir() + folder)) {
            if (entry.path().extension() != ".wav") continue;
            expect_same_as_allegro(entry.path().string());
            ++count;
        }
    }
    EXPECT_GT(count, 0) << "no sounds found in " << game_dir();
}

TEST(WavReader, ARefusedOrMissingFileGivesNoSampleAndTheReason) {
    start_headless_allegro();
    const std::string dir = make_temp_dir("wav_reader_refused");
    const std::string good = wav(1, 16, 22050, 100, false);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A second data chunk and a RIFX header are refused, along with cut and empty files.
    const Case cases[] = {
        {"cut in the data", good.substr(0, good.size() - 10)},
        {"a second data chunk", good + chunk("data", std::string(8, '\0'))},
        {"not a WAV", "RIFX" + good.substr(4)},
        {"empty", std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/refused.wav";
        ASSERT_TRUE(write_file_bytes(path, c.bytes));
        std::string problem;
        EXPECT_EQ(read_wav_sample(path, problem), nullptr);
        EXPECT_NE(problem, "");
        // The reason must match what wav_file_problem gives for the file, and sample_from_wav must
        // refuse the same bytes held in memory.
        EXPECT_EQ(problem, wav_file_problem(path));
        EXPECT_EQ(sample_from_wav(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), nullptr);
    }
    // Starting from "stale" shows that read_wav_sample clears problem for a missing file rather
    // than leaving the old text.
    std::string problem = "stale";
    EXPECT_EQ(read_wav_sample(dir + "/no such file.wav", problem), nullptr);
    EXPECT_EQ(problem, "") << "a missing sound is no damaged one";
}

}  // namespace
