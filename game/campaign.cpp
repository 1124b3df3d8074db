/*
 * Keeps the campaign totals in one global and adds each finished level to them, counting jewels as
 * the worth of its inactive power-ups and bears as the enemies placed minus those still alive.
 */
#include "game/campaign.h"

#include "records/game_status.h"
#include "gameplay/items.h"
#include "level/level.h"

CampaignTotals campaign;

void start_campaign_totals() { campaign = CampaignTotals{}; }

int32_t level_jewels_collected() {
    int32_t jewels = 0;
    for (const PowerUp& item : level.power_ups)
        if (!item.active) jewels += jewel_value(item.kind);
    return jewels;
}

int32_t level_bears_killed() { return static_cast<int32_t>(level.enemies.size()) - game.enemies_alive; }

void add_finished_level_to_totals() {
    campaign.levels += 1;
    campaign.time += game.finish_time;
    campaign.bears += level_bears_killed();
    campaign.jewels += level_jewels_collected();
    campaign.score = game.score;
    // Score and lives replace the earlier values instead of adding to them.
    campaign.lives = game.lives;
}
