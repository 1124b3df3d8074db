// The sound-effect tool and the effects it makes for the game.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/data_tools/tool_runner.h"

namespace {

class SynthTool : public ScratchFolder {
  protected:
    std::string tool_name() const override { return "synth"; }
};

// Owns a loaded sample and destroys it when the test leaves scope, also when an ASSERT returns
// early. load_sample may give null, which the destructor skips.
struct Loaded {
    SAMPLE* sample = nullptr;
    ~Loaded() {
        if (sample) destroy_sample(sample);
    }
};

// Peak of a 16-bit sample as Allegro holds it (unsigned, centre 0x8000).
int peak_of(const SAMPLE* s) {
    const uint16_t* data = static_cast<const uint16_t*>(s->data);
    int peak = 0;
    // This is the distance from the centre: raw 0x0000 gives 32768, 0xffff gives 32767, and
    // silence at 0x8000 gives 0.
    for (unsigned long i = 0; i < s->len; ++i) peak = std::max(peak, std::abs(static_cast<int>(data[i]) - 0x8000));
    return peak;
}

// Voice one is seeded noise starting at 0. Voice two starts at 0.1 s and plays three times, 0.2 s
// apart.
const char* two_voices =
    "# comment\n"
    "seed 3\n"
    "voice\n"
    "wave noise\n"
    "length 0.1\n"
    "envelope 0.001 0.05 0.3 0.02\n"
    "lowpass 3000 -> 300\n"
    "\n"
    "voice\n"
    "wave square\n"
    "at 0.1\n"
    "length 0.1\n"
    "freq 200 400\n"
    "repeat 3 0.2 1.5 0.5\n";  // ends at 0.1 + 2 * 0.2 + 0.1 = 0.6 s

TEST_F(SynthTool, RecipeBecomesASampleAllegroLoads) {
    write("fx.wav.synth", two_voices);
    ToolRun r = run("fx.wav.synth", "fx.wav");
    ASSERT_EQ(r.status, 0) << r.errors;
    Loaded loaded{load_sample(file("fx.wav").c_str())};
    ASSERT_NE(loaded.sample, nullptr);
    EXPECT_EQ(loaded.sample->bits, 16);
    EXPECT_EQ(loaded.sample->stereo, 0);
    EXPECT_EQ(loaded.sample->freq, 22050);
    // 0.6 s at 22050 Hz is 13230 frames. The + 0.5 rounds the value before the cast truncates it.
    EXPECT_EQ(loaded.sample->len, static_cast<unsigned long>(0.6 * 22050 + 0.5));
    // Brought to 80 % of full scale: loud, never clipped.
    EXPECT_NEAR(peak_of(loaded.sample), 0.8 * 32767, 2);
}

TEST_F(SynthTool, SameRecipeSameBytesOtherSeedOtherNoise) {
    write("a.wav.synth", two_voices);
    // Only the six characters "seed 3" change, to "seed 4", so any byte difference comes from the
    // seed.
    write("b.wav.synth", std::string(two_voices).replace(std::string(two_voices).find("seed 3"), 6, "seed 4"));
    ASSERT_EQ(run("a.wav.synth", "a1.wav").status, 0);
    ASSERT_EQ(run("a.wav.synth", "a2.wav").status, 0);
    ASSERT_EQ(run("b.wav.synth", "b.wav").status, 0);
    // Two runs of one recipe must give identical files, so the output depends only on the recipe.
    EXPECT_EQ(read_file_bytes(file("a1.wav")), read_file_bytes(file("a2.wav")));
    EXPECT_NE(read_file_bytes(file("a1.wav")), read_file_bytes(file("b.wav")));
}

TEST_F(SynthTool, SilentRecipeStaysSilent) {
    write("quiet.wav.synth", "voice\nvolume 0\nlength 0.05\n");
    ASSERT_EQ(run("quiet.wav.synth", "quiet.wav").status, 0);
    Loaded loaded{load_sample(file("quiet.wav").c_str())};
    ASSERT_NE(loaded.sample, nullptr);
    // Bringing the peak to 80 % of full scale must still leave an all-silent voice at the centre
    // value.
    EXPECT_EQ(peak_of(loaded.sample), 0);
}

struct BadRecipe {
    const char* what;
    const char* text;
    int line;
};

TEST_F(SynthTool, FaultsNameTheFileAndLineAndWriteNothing) {
    const std::vector<BadRecipe> cases = {
        {"no voice", "# nothing\nseed 2\n", 2},
        {"unknown wave", "voice\nwave organ\n", 2},
        {"unknown voice setting", "voice\nloudness 3\n", 2},
        {"unknown global setting", "tempo 120\nvoice\n", 1},
        {"not a number", "voice\nlength short\n", 2},
        {"too many numbers", "voice\nfreq 1 2 3\n", 2},
        {"frequency out of range", "voice\nfreq -5\n", 2},
        {"envelope longer than the voice", "voice\nlength 0.1\nenvelope 0.05 0.05 0.5 0.05\n", 1},
        {"sustain above one", "voice\nenvelope 0 0 2 0\n", 2},
        {"repeat count not whole", "voice\nrepeat 1.5 0.1\n", 2},
        {"past the length limit", "voice\nat 4.5\nlength 1\n", 1},
        {"arpeggio without notes", "voice\narpeggio 0.1\n", 2},
    };
    for (const BadRecipe& c : cases) {
        SCOPED_TRACE(c.what);
        std::string source = write("bad.wav.synth", c.text);
        ToolRun r = run("bad.wav.synth", "bad.wav");
        EXPECT_EQ(r.status, 1);
        // This is a starts-with test: the message begins with the full source path, the line and a
        // colon.
        EXPECT_EQ(r.errors.rfind(source + ":" + std::to_string(c.line) + ": ", 0), 0u) << r.errors;
        EXPECT_FALSE(std::filesystem::exists(file("bad.wav")));
    }
}

// The game's own effects, as the build laid them out.
TEST(GameSounds, EveryCatalogueSampleIsShortLoudUnclippedAndItsOwn) {
    // This plain TEST has no ScratchFolder SetUp, so it starts Allegro itself.
    start_headless_allegro();
    std::vector<std::string> names;
    // Thirty names in all: ten rock sounds, eight splats and twelve single effects, each read from
    // the built game's sounds folder.
    for (int i = 1; i <= 10; ++i) names.push_back("iso_rock_" + std::to_string(i) + ".wav");
    for (int i = 1; i <= 8; ++i) names.push_back("splat" + std::to_string(i) + ".wav");
    for (const char* n :
         {"pop.wav", "pause.wav", "enchant.wav", "unpause.wav", "1-up.wav", "pickup_key.wav", "use_key.wav",
          "pickup_coin.wav", "door_open.wav", "door_locked.wav", "ball_bounce.wav", "crappy_heart_sound.wav"})
        names.push_back(n);
    // The map is keyed by the whole file contents, so a later file with identical bytes fails to
    // insert, and where then names the first file.
    std::map<std::string, std::string> seen;  // bytes -> name
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string path = game_dir() + "/sounds/" + name;
        Loaded loaded{load_sample(path.c_str())};
        ASSERT_NE(loaded.sample, nullptr);
        // The length is frames over sample rate, for example 13230 / 22050 = 0.6 s.
        double seconds = static_cast<double>(loaded.sample->len) / loaded.sample->freq;
        EXPECT_GE(seconds, 0.05);
        EXPECT_LE(seconds, 1.5);
        int peak = peak_of(loaded.sample);
        // A peak between 16000 and 32000 of the 32767 full scale is loud, yet short of clipping.
        EXPECT_GT(peak, 16000);
        EXPECT_LT(peak, 32000);
        std::string bytes = read_file_bytes(path);
        auto [where, fresh] = seen.emplace(bytes, name);
        EXPECT_TRUE(fresh) << "same sound as " << where->second;
    }
}

}  // namespace
