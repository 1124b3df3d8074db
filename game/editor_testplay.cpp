#include "game/editor_testplay.h"

#include <memory>
#include <string>
#include <vector>

#include "actors/camera.h"
#include "actors/player.h"
#include "gameplay/doors.h"
#include "gameplay/enemy_types.h"
#include "level/level.h"
#include "level/level_files.h"
#include "level/map.h"
#include "map/editor.h"
#include "map/editor_maps.h"
#include "map/tiles.h"
#include "records/game_status.h"
#include "shell/input.h"

namespace {

// Everything a test play may change, as it was when it started.
struct EditorMoment {
    std::unique_ptr<Map> map;  // its background pictures are the map's own: never released from here
    uint32_t generation = 0;
    Level level;
    Player player;
    Camera camera;
    float view_x = 0;
    float view_y = 0;
    GameStatus game;
    std::vector<DoorMarker> door_markers;
};

struct TestPlay {
    bool active = false;
    bool f5_armed = true;
    bool esc_armed = true;
    EditorMoment before;
};
TestPlay test;

constexpr int32_t TEST_PLAY_MESSAGE_COLOUR = pack_rgb(255, 255, 255);

void start_test_play() {
    EditorMoment& m = test.before;
    m.map = std::make_unique<Map>(current_map);
    m.generation = map_generation;
    m.level = level;
    m.player = player;
    m.camera = camera;
    m.view_x = view_x;
    m.view_y = view_y;
    m.game = game;
    m.door_markers = door_markers;
    end_step(editor.history);
    // A door back to this map during the test finds it as edited.
    hold_map(level.current_map, current_map);

    // The level as edited: every bear at its place, every item back, the
    // doors painted since the map was entered working.
    Level fresh;
    for (const Enemy& e : level.enemies)
        add_enemy(fresh, e.spawn.map, e.spawn.kind, e.spawn.x, e.spawn.y, e.body.facing_right);
    level.enemies = std::move(fresh.enemies);
    for (PowerUp& p : level.power_ups) p.active = true;
    build_door_markers();
    place_door_markers();

    // The bear stands in the cell under the mouse.
    const int cx = mouse_cell_x(), cy = mouse_cell_y();
    int32_t x = cx * TILE_SIZE + (TILE_SIZE - player.width) / 2;
    int32_t y = (cy + 1) * TILE_SIZE - player.height;
    keep_place_inside_map(current_map, x, y);
    player.x = static_cast<float>(x);
    player.y = static_cast<float>(y);
    player.vx = player.vy = 0;
    player.health = static_cast<float>(player.max_health);
    game.edit_mode = false;
    game.debug_mode = false;
    if (game.state != STATE_PLAYING) game.state = STATE_PLAYING;
    test.active = true;
    show_message("Test play: ESC or F5 goes back to the editor", TEST_PLAY_MESSAGE_COLOUR);
}

void back_to_editor() {
    EditorMoment& m = test.before;
    test.active = false;
    game = m.game;
    // A door or a restart may have brought another map in: the edited one
    // is entered again for its pictures, then given its edited cells.
    if (map_generation != m.generation) {
        // The pictures of the map the test ended on go; the edited map's are loaded anew.
        clear_map(current_map);
        for (Background& b : m.map->backgrounds) {
            b.image = nullptr;
            b.solid_rows.clear();
        }
        current_map = *m.map;
        load_background_pictures(current_map, game.current_level_name);
        rebuild_tile_set();
    } else {
        std::vector<Background> pictures = std::move(current_map.backgrounds);
        current_map = *m.map;
        current_map.backgrounds = std::move(pictures);
    }
    map_generation = m.generation;
    m.map.reset();
    level = m.level;
    player = m.player;
    camera = m.camera;
    view_x = m.view_x;
    view_y = m.view_y;
    game = m.game;
    game.edit_mode = true;
    door_markers = m.door_markers;
}

}  // namespace

bool test_play_active() { return test.active; }

void test_play_keys() {
    const bool f5 = fresh_key_press(KEY_F5, test.f5_armed);
    const bool esc = fresh_key_press(KEY_ESC, test.esc_armed) && !shift_held();
    if (test.active) {
        // Back on the title the test is over: there is no editor to go back to.
        if (game.state == STATE_TITLE)
            end_test_play();
        else if (f5 || esc)
            back_to_editor();
        return;
    }
    if (f5 && game.edit_mode) start_test_play();
}

void end_test_play() {
    if (!test.active) return;
    test.active = false;
    test.before = EditorMoment{};
}
