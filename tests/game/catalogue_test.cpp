// The resource catalogue: everything loaded in order and freed once, and a
// second load (back to the title) replacing the first without leaks. Going
// to the title loads the catalogue and then the world and the title level.
#include <allegro.h>
#include <gtest/gtest.h>

#include "records/game_status.h"
#include "game/level_flow.h"
#include "records/resources.h"
#include "hud/hud.h"
#include "level/world.h"
#include "shell/platform.h"
#include "support/gif_reader.h"
#include "tests/common/test_support.h"
#include "tests/game/flow_fixture.h"

namespace {

class CatalogueTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        executable_path = game_dir() + "/pawbrawl";  // the game as built
        install_gif_format();
    }
    void TearDown() override {
        free_loaded_files();
        FlowTest::TearDown();
    }
};

}  // namespace

TEST_F(CatalogueTest, LoadingTheCatalogueLeavesThePlayAlone) {
    game.state = STATE_PLAYING;
    game.current_level_name = "elsewhere.lv2";
    world.levels.clear();
    load_catalogue();
    EXPECT_EQ(game.state, STATE_PLAYING);
    EXPECT_EQ(game.current_level_name, "elsewhere.lv2");
    EXPECT_TRUE(world.levels.empty());
    EXPECT_NE(bullet_image, nullptr);
    EXPECT_NE(title_image, nullptr);
}

TEST_F(CatalogueTest, GoingToTheTitleEntersItWithTheWorldRead) {
    game.state = STATE_PLAYING;
    game.current_level_name = "elsewhere.lv2";
    exit_to_title();
    EXPECT_EQ(game.state, STATE_TITLE);
    EXPECT_EQ(game.current_level_name, game.title_level_name);
    EXPECT_FALSE(world.levels.empty());
    EXPECT_EQ(hud_slide_left, SCREEN_WIDTH);  // the HUD slides in again
    // Pictures the game always ships.
    EXPECT_NE(bullet_image, nullptr);
    EXPECT_NE(door_images[1], nullptr);
    EXPECT_NE(title_image, nullptr);
}

TEST_F(CatalogueTest, FreeingEmptiesEverySlotAndMayBeRepeated) {
    load_catalogue();
    free_catalogue();
    EXPECT_EQ(bullet_image, nullptr);
    EXPECT_EQ(title_image, nullptr);
    for (BITMAP* b : door_images) EXPECT_EQ(b, nullptr);
    for (BITMAP* b : item_images) EXPECT_EQ(b, nullptr);
    for (SAMPLE* s : rock_samples) EXPECT_EQ(s, nullptr);
    EXPECT_TRUE(splat_samples.empty());
    EXPECT_EQ(pop_sample, nullptr);
    EXPECT_EQ(hud_font, nullptr);
    free_catalogue();
}

TEST_F(CatalogueTest, ExitToTitleReloadsFreshCopies) {
    exit_to_title();
    game.state = STATE_PAUSED;
    game.current_level_name = "level_1.lv2";
    world.levels.clear();
    exit_to_title();
    EXPECT_EQ(game.state, STATE_TITLE);
    EXPECT_EQ(game.current_level_name, game.title_level_name);
    EXPECT_FALSE(world.levels.empty());  // the world was read again
    EXPECT_NE(bullet_image, nullptr);
}
