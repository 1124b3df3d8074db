#pragma once
// The ghost of a best run: while a finished level is played again from the
// level list, the bear of the slot's best run is drawn half see-through
// where it was on the same tick of its run; when it is on another map, a
// small marker at the edge of the screen says which and where it left this
// one. Every run records its own track as it goes, and a new best run keeps
// it beside its replay.
#include <cstdint>
#include <string>

#include "game/ghost_track.h"

// Whether the trial the ghost was loaded for is still being played (the
// level list's time_trial_active): once it says no, the ghost is not drawn.
using TrialCheck = bool (*)();

// The level list starts a trial of `level` in slot N: its best run's ghost
// is read (none when the slot has none). A ghost that cannot be used (a
// damaged file, a level changed since) is left out with a message.
void load_trial_ghost(int slot, const std::string& level, TrialCheck trial_running);
// The ghost to race from now on (tests and load_trial_ghost).
void set_trial_ghost(const GhostTrack& track, TrialCheck trial_running);
void forget_trial_ghost();
bool trial_ghost_loaded();

// Whether a ghost is raced now: one is loaded, the Ghosts option is on, its
// trial is being played and no saved run is being watched.
bool ghost_raced();

// The frame's calls: the ghost bear among the world (before the player),
// and the marker over it when the ghost is on another map.
void draw_ghost();
void draw_ghost_marker();
