// The levels from which a network game can start, grouped into episodes.
#pragma once

#include <vector>

struct Level {
    const char* map;
    const char* title;
};

struct Episode {
    const char* title;
    std::vector<Level> levels;
};

// Those of the base game, or of the mission pack that the command line chose.
const std::vector<Episode>& Menu_Episodes();
