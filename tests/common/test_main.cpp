// Test entry point: Allegro runs with no display or sound device, in 16-bit
// colour, so memory bitmaps behave exactly as the game's frame buffer does.
#include <allegro.h>
#include <gtest/gtest.h>

#include "tests/common/test_support.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    start_headless_allegro();
    return RUN_ALL_TESTS();
}
