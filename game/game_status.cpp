#include "game/game_status.h"

GameStatus game;
