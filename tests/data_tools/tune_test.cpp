// The music tool: note rows become one seamless loop of the song's exact
// length, and every mistake in a tune is named with its line.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/data_tools/tool_runner.h"

namespace {

class TuneTool : public ScratchFolder {
  protected:
    std::string tool_name() const override { return "tune"; }
};

struct Loaded {
    SAMPLE* sample = nullptr;
    ~Loaded() {
        if (sample) destroy_sample(sample);
    }
};

// Largest distance from silence among samples [from, to) of a 16-bit sample.
int loudest(const SAMPLE* s, unsigned long from, unsigned long to) {
    const uint16_t* data = static_cast<const uint16_t*>(s->data);
    int peak = 0;
    for (unsigned long i = from; i < to && i < s->len; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(data[i]) - 0x8000));
    return peak;
}

// 120 beats a minute, 4 steps a beat: a step is 1/8 s. Two patterns of 8
// steps: 16 steps, 2 s. The last note rings past the end of the song.
const char* two_patterns =
    "# a test tune\n"
    "tempo 120\n"
    "steps 4\n"
    "instrument lead square\n"
    "duty 0.25\n"
    "envelope 0.001 0.02 0.5 0.4   # a long release\n"
    "instrument hat noise\n"
    "highpass 6000\n"
    "envelope 0.001 0.01 0 0.01\n"
    "pattern a\n"
    "lead . . . . C#5 - Bb4 .\n"
    "hat  x . x . x . x .\n"
    "pattern b\n"
    "lead | . . . . | . . . A4 |\n"
    "song a b\n";

}  // namespace

TEST_F(TuneTool, SongBecomesALoopOfExactlyItsLength) {
    write("song.wav.tune", two_patterns);
    ToolRun r = run("song.wav.tune", "song.wav");
    ASSERT_EQ(r.status, 0) << r.errors;
    Loaded loaded{load_sample(file("song.wav").c_str())};
    ASSERT_NE(loaded.sample, nullptr);
    EXPECT_EQ(loaded.sample->freq, 22050);
    EXPECT_EQ(loaded.sample->bits, 16);
    EXPECT_EQ(loaded.sample->stereo, 0);
    EXPECT_EQ(loaded.sample->len, 2u * 22050u);

    // The Bb4 of pattern a dies away within the first three steps of b;
    // then b is silent until its A4 on the last step.
    const unsigned long step = 22050 / 8;
    EXPECT_GT(loudest(loaded.sample, 8 * step, 9 * step), 0);
    EXPECT_EQ(loudest(loaded.sample, 11 * step, 15 * step), 0);
    EXPECT_GT(loudest(loaded.sample, 15 * step, 16 * step), 1000);
}

TEST_F(TuneTool, ANoteRingingPastTheEndIsHeardAtTheStart) {
    write("loop.wav.tune",
          "tempo 120\n"
          "instrument pad sine\n"
          "envelope 0.001 0.01 1 0.5\n"
          "pattern a\n"
          "pad . . . . . . . C5\n"
          "song a\n");
    ToolRun r = run("loop.wav.tune", "loop.wav");
    ASSERT_EQ(r.status, 0) << r.errors;
    Loaded loaded{load_sample(file("loop.wav").c_str())};
    ASSERT_NE(loaded.sample, nullptr);
    // The only note starts on the last step; its release spills over the
    // join and is folded onto the first steps.
    EXPECT_GT(loudest(loaded.sample, 0, 22050 / 16), 1000);
}

TEST_F(TuneTool, MistakesAreNamedWithTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"instrument a sine\npattern p\na C4 H4\nsong p\n", ":3: \"H4\" is not a note"},
        {"instrument a sine\ninstrument b sine\npattern p\na C4 D4\nb C4\nsong p\n",
         ":3: pattern `p`: the row of `b` has 1 steps, the others 2"},
        {"instrument a sine\npattern p\nz C4\nsong p\n", ":3: no instrument is called `z`"},
        {"instrument a sine\npattern p\na C4\nsong p q\n", ":4: the song names no pattern `q`"},
        {"instrument a organ\n", ":1: `instrument NAME WAVE`"},
        {"instrument a sine\nenvelope 0 0 2 0\n", ":2: `envelope` sustain level is 0 to 1"},
        {"tempo 0\n", ":1: `tempo`: 0 is outside 20 to 400"},
        {"instrument a sine\npattern p\na C4\n", "the tune has no `song` line"},
        {"tempo 20\ninstrument a sine\npattern p\na C4 - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - "
         "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - "
         "- "
         "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -\n"
         "song p p p p p p p\n",
         ":5: the song lasts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write("bad.wav.tune", c.text);
        ToolRun r = run("bad.wav.tune", "bad.wav");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.errors.find(c.error), std::string::npos) << r.errors;
        EXPECT_FALSE(std::filesystem::exists(file("bad.wav")));
    }
}
