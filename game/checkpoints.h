#pragma once
// Checkpoints (an assist): each time the bear goes through a door into
// another map, the level as it stands then is kept, and with checkpoints on a
// lost life starts again from there instead of from the level's start: the
// bear at the door's arrival point, the level time, jewels, keys, power-ups,
// bears, items, doors, switches and triggers as they were when the door was
// passed. The level's start (a new level, or "Restart this Level") forgets
// the checkpoint.

// Ticks of "Ready" before play goes on from a checkpoint.
constexpr int CHECKPOINT_INTRO_TICKS = 100;

// Forgets the kept checkpoint (every level load).
void clear_checkpoint();
// The bear has just come out of a door on another map: keep the level now.
// `clock` is the level time the door was passed at.
void note_checkpoint(int clock);
bool checkpoint_kept();
// The map the kept checkpoint is on (0 when none).
int checkpoint_map();

// A life was lost: back to the kept checkpoint, in the Intro state with
// CHECKPOINT_INTRO_TICKS to go. False (nothing changed) when there is none
// or the map cannot be read again.
bool restart_from_checkpoint();
