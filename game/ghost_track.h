#pragma once
// A ghost track: where the bear was after every tick of a run (its map,
// place, picture and facing), kept beside the run's replay so the run can be
// raced as a ghost without playing it again. The file is small text:
//
//   # pawbrawl ghost 1
//   # level hash 5c3e0a9d27f14b61      the same hash as the run's replay
//   # ticks 812                        samples in the file, one per tick
//   map 1                              the samples that follow are on map 1
//   look 0 r                           picture 0 (standing), facing right
//   at 48 163                          one sample at this place
//   2 0 *30                            30 samples, each 2 px right of the last
//   look 5 r
//   2 -3                               one sample, 2 px right and 3 up
//
// A run that stands still costs one line, a steady run one line per stride.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int32_t GHOST_FORMAT = 1;
// An hour of play: a longer run keeps no more of its ghost.
constexpr int32_t GHOST_MAX_TICKS = 60 * 60 * 100;
// Past this a ghost file is damage and is refused unread.
constexpr size_t GHOST_MAX_BYTES = 8u << 20;
// The bear's pictures are numbered 0 to this (the order of BearPicture).
constexpr int32_t GHOST_LAST_PICTURE = 7;
// Places stay within this many pixels of the map's corner (a 400-cell map is
// 6400 px wide); a sample farther out is clamped when recorded, refused when read.
constexpr int32_t GHOST_PLACE_LIMIT = 30000;
constexpr int32_t GHOST_MAX_MAP = 9999;

struct GhostSample {
    int16_t map = 0;
    int16_t x = 0;
    int16_t y = 0;
    uint8_t picture = 0;
    bool facing_right = true;
};

struct GhostTrack {
    uint64_t level_hash = 0;
    std::vector<GhostSample> samples;  // samples[t]: the bear after tick t of the run
};

// Keeps a sample in the track's range (a bear far outside its map).
GhostSample clamped_ghost_sample(int map, int x, int y, int picture, bool facing_right);

std::string format_ghost_track(const GhostTrack& track);
// Reads ghost text; every fault (a damaged header, a count that does not
// match, an unknown line, a place, picture or map out of range) returns
// false with `problem` saying what and on which line.
bool parse_ghost_track(std::string_view text, GhostTrack& out, std::string& problem);
