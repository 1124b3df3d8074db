#pragma once
// The camera: follows the player's centre within the limits that the map,
// doors and camera zones set, blends over 40 updates whenever those limits
// change, keeps the view inside the map and centres maps smaller than the screen.

constexpr float NO_LIMIT = -1.0f;
constexpr float CAMERA_BLEND_STEP = 0.025f;

struct Camera {
    float x = 0, y = 0;
    float lock_x = 0, lock_y = 0;
    float min_x = 0, min_y = 0;
    float max_x = 0, max_y = 0;
    float blend_x = 0, blend_y = 0;
    float blend_step = CAMERA_BLEND_STEP;
    float from_x = 0, from_y = 0;
    int block = -1;
    bool x_free_beomming_restrained = false;
    bool y_free_beomming_restrained = false;
};

extern Camera camera;
// The camera position published for drawing the frame.
extern float view_x;
extern float view_y;

// A camera as it is built at start-up: no limits, blending in from (0, 0).
Camera make_camera();

// A new run's camera: as make_camera builds it, the view at (0, 0).
void restart_camera();

// Returns whether anything changed; a changed axis starts a blend.
bool set_limits(float lock_x, float lock_y, float min_x, float min_y, float max_x, float max_y);
void start_blend_x(float value);
void start_blend_y(float value);
// Level start: all limits removed.
void reset_camera();
// The boundary code under the player's centre: 99999 removes all limits,
// 100000 + N applies camera zone N of the map.
void enter_camera_code(int code);
void update_camera();
void clamp_to_map();
// view_x / view_y take the camera position.
void publish_view();
