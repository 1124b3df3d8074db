#pragma once
// The campaign's running totals: every level whose results the player has
// confirmed adds its finishing time, the bears killed in it and the jewels
// picked up in it; the score and the lives are the game's own at the last
// finish. The ending screen shows them; a new game starts them again.
#include <cstdint>

struct CampaignTotals {
    int32_t levels = 0;   // levels finished
    int64_t time = 0;     // sum of the finishing times, hundredths of a second
    int32_t bears = 0;    // bears killed in the finished levels
    int32_t jewels = 0;   // jewels picked up in the finished levels
    int32_t score = 0;    // the score after the last finished level
    int32_t lives = 0;    // the lives after the last finished level
    int32_t endings = 0;  // times the ending screen was shown
};

extern CampaignTotals campaign;

// A new game: every total back to 0.
void start_campaign_totals();

// The level in play has been finished and its results confirmed: its time,
// bears and jewels are added, the score and lives taken over.
void add_finished_level_to_totals();

// Jewels picked up so far in the level in play (its items no longer active).
int32_t level_jewels_collected();

// Bears of the level in play that are no longer alive.
int32_t level_bears_killed();
