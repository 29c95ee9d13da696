// A forest of columns full of drones: thousands of faces and hundreds of moving entities.
#include "sample_game/levels/level.h"
#include "sample_game/levels/maps.h"
#include "sample_game/noise.h"

namespace sample::levels {

// Fills one hall with a grid of 13 by 13 bays, 2496 units wide and centred on the origin. Each bay
// gets four drones, 676 in all, while lights and spawn points come only in some bays.
formats::Map ProvingFloor()
{
    constexpr int BAYS = 13;
    constexpr float BAY = 192;
    constexpr float HALF = BAYS * BAY / 2;
    constexpr float HEIGHT = 256;
    constexpr int DRONES_TO_A_BAY = 4;

    Level level("The Proving Floor");
    level.daylight.ambient = {50, 50, 50};
    level.Add(Box({-HALF, -HALF, 0}, {HALF, HALF, HEIGHT}, "seastone", Fill::Air)
                  .WithBottom("mosaic")
                  .WithTop("planks"));
    for (int row = 0; row < BAYS; row++) {
        for (int column = 0; column < BAYS; column++) {
            const Vec3 corner{BAY * float(column) - HALF, BAY * float(row) - HALF, 0};
            const Vec3 middle = corner + Vec3{BAY / 2, BAY / 2, 0};
            // The first row and column of corners lie on the walls, so they get no column; 144
            // remain.
            if (row > 0 && column > 0)
                level.Column(corner, 16, HEIGHT);
            if (row % 3 == 0 && column % 3 == 0)
                level.lights.push_back({middle + Vec3{0, 0, 200}, 120, 560});
            if (row % 4 == 0 && column % 4 == 0)
                level.Stand("spawn_deathmatch", middle, 45);
            // One hash shifts all four drones of a bay, keeping them 40 apart and between 70 and
            // 230, below the ceiling.
            for (int drone = 0; drone < DRONES_TO_A_BAY; drone++)
                level.Place("prop_drone",
                            middle + Vec3{0, 0, 70 + 40 * (float(drone) + Hash(row, column))});
        }
    }
    level.Stand("spawn_player", {}, 20);
    return level;
}

} // namespace sample::levels
