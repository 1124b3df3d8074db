// Test entry point: Allegro runs with no display or sound device, in 16-bit
// colour, so memory bitmaps behave exactly as the game's frame buffer does.
// The player's folders (settings, saves, screenshots, levels) point into a
// scratch folder of this run, for the tests and every game they start.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/common/test_support.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const std::string scratch = make_temp_dir("xdg");
    setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
    start_headless_allegro();
    return RUN_ALL_TESTS();
}
