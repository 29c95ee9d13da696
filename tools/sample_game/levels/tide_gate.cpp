// The first level. It runs east along the x axis: a vaulted hall, an open court round a tide pool,
// and the engine room, whose lift leads to the exit. A grotto lies behind the pool.
#include "sample_game/levels/level.h"
#include "sample_game/levels/maps.h"

namespace sample::levels {
namespace {

// TideGate passes one Level through five functions, and each adds its part of the world: brushes,
// lights and entities. The parts share no variables, only absolute coordinates, so a wall moved in
// one of them has to be moved in its neighbour as well. For instance the hall's passage ends at x
// = -64, where the court begins. Some brushes cut into ones added before them, so the order of the
// calls matters.
constexpr Vec3 WHITE{1, 1, 1};

// A round-headed niche, glazed on the side that faces `outward`.
Brush Window(Vec3 mins, Vec3 maxs, Vec3 outward)
{
    const Axis axis = outward.x != 0 ? ALONG_X : ALONG_Y;
    // Half the width goes in as the height of the arch, which makes the head a semicircle: the
    // hall's side windows are 64 wide and get 32. The width is measured along the other horizontal
    // axis, hence `1 - axis`.
    Brush niche = Vault(mins, maxs, axis, (maxs - mins)[1 - axis] / 2, "coping");
    for (formats::Side& side : niche.sides) {
        // With `outward` of length 1 this picks the face that looks that way; the sides and the
        // arch lie across the axis and give about 0.
        if (Dot(formats::Narrow(side.plane.normal), outward) > 0.9f)
            side.material = {"window", 1, {mins.x, mins.y, maxs.z + 16}};
    }
    return niche;
}

void ArrivalHall(Level& level)
{
    level.Add(Box({-704, -208, 0}, {-128, 208, 176}, "seastone", Fill::Air)
                  .WithBottom("flags")
                  .WithTop("planks"));
    // The nave's arch starts at 288 - 112 = 176, the ceiling height of the box before it, so it
    // rises from the flat ceiling without a step.
    level.Add(
        Vault({-704, -112, 0}, {-128, 112, 288}, ALONG_X, 112, "ashlar").WithBottom("mosaic"));
    level.Frieze({-704, -208, 160}, {-128, 208, 176});

    for (const float side : {-1.0f, 1.0f}) {
        for (const float x : {-560.0f, -416.0f, -272.0f})
            level.Column({x, 128 * side, 0}, 12, 176);
        for (const float x : {-632.0f, -488.0f, -344.0f, -200.0f}) {
            const float wall = 208 * side;
            level.Detail(Window({x - 32, wall - 12, 40}, {x + 32, wall + 12, 144}, {0, side, 0}));
            level.lights.push_back({{x, 176 * side, 96}, 60, 220});
        }
    }
    for (const float y : {-64.0f, 0.0f, 64.0f}) {
        const float top = y == 0 ? 240 : 192;
        level.Detail(Window({-716, y - 24, 48}, {-704, y + 24, top}, {-1, 0, 0}));
    }
    level.lights.push_back({{-660, 0, 140}, 60, 260});
    for (const float x : {-560.0f, -272.0f})
        level.HangingLantern({x, 0, 170}, 288);

    level.Add(Vault({-128, -56, 0}, {-64, 56, 128}, ALONG_X, 56, "coping").WithBottom("coping"));
    // The door sinks by 124 of its 128 units, which leaves 4 standing above the floor. At speed
    // 220 that takes 124 / 220 + 0.01, about 0.57 seconds, by the sum in SetOff.
    level.Place("mover_door", {}, {{"move", "0 0 -124"}, {"speed", "220"}, {"wait", "3"}},
                {Box({-104, -56, 0}, {-88, 56, 128}, {"door", 1, {0, 64, 128}})});

    level.Stand("spawn_player", {-640, 0, 0}, 0);
    level.Stand("spawn_deathmatch", {-640, 160, 0}, 0);
    level.Zone("zone_message", {-520, -208, 0}, {-504, 208, 96},
               {{"message", "The tide gate lies east"}});
    level.Place("pickup_cells", {-344, -168, 0});
    level.Place("pickup_health", {-344, 168, 0});
}

// An arcade along the north or the south wall, with a walk on its roof.
void Arcade(Level& level, float side)
{
    // `inner` and `outer` are distances from the court's middle line. On the south side 368 and
    // 512 become -368 and -512, which swaps their order, and min and max put the corners right
    // again.
    const auto block = [&](float x0, float x1, float inner, float outer, float z0, float z1) {
        return std::pair<Vec3, Vec3>{{x0, std::min(inner * side, outer * side), z0},
                                     {x1, std::max(inner * side, outer * side), z1}};
    };
    const auto [roof_mins, roof_maxs] = block(-64, 704, 368, 512, 160, 176);
    level.Detail(Box(roof_mins, roof_maxs, "frieze").WithTop("flags").WithBottom("planks"));
    const auto [wall_mins, wall_maxs] = block(-64, 704, 372, 396, 96, 160);
    level.Detail(Box(wall_mins, wall_maxs, "ashlar"));

    for (int bay = 0; bay < 6; bay++) {
        const float x = -64 + 128 * float(bay);
        // The opening starts at 90, just under the wall's lower edge at 96, and its arch begins at
        // 146 - 50 = 96, so the bay is open right down. It leaves 14 units of wall beneath the
        // roof.
        const auto [mins, maxs] = block(x + 14, x + 114, 372, 396, 90, 146);
        level.Detail(Vault(mins, maxs, ALONG_Y, 50, "coping"));
        level.Column({x + 128, 384 * side, 0}, 10, 96);
        if (bay % 2 == 1)
            level.HangingLantern({x + 64, 456 * side, 112}, 160);
    }
    const auto [rail_mins, rail_maxs] = block(-64, 704, 370, 372, 176, 208);
    level.Place("solid_wall", {}, {}, {Box(rail_mins, rail_maxs, {"{grate", 1, {0, 0, 208}})});

    const auto [ramp_mins, ramp_maxs] = block(704, 864, 400, 512, 96, 176);
    level.Detail(formats::Wedge(ramp_mins, ramp_maxs, {-1, 0, 0}, "planks"));

    for (int merlon = 0; merlon < 8; merlon++) {
        const float x = -32 + 128 * float(merlon);
        const auto [mins, maxs] = block(x, x + 64, 512, 544, 272, 304);
        level.Detail(Box(mins, maxs, "coping"));
    }
}

void Court(Level& level)
{
    level.Add(Box({-64, -512, 0}, {960, 512, 272}, "ashlar", Fill::Air).WithBottom("flags"));
    // Wider than the court by 32 at the ends and 64 at the sides, which leaves a ledge at 272
    // along the wall tops. The merlons stand on it.
    level.Add(Box({-96, -576, 272}, {992, 576, 640}, "sky_dusk", Fill::Air).WithBottom("coping"));
    level.Frieze({-64, -512, 256}, {960, 512, 272});
    level.Add(Vault({-96, -144, 272}, {-64, 144, 368}, ALONG_X, 80, "seastone", Fill::Solid));

    level.Detail(Vault({-64, -80, 0}, {-56, 80, 152}, ALONG_X, 80, "seastone", Fill::Solid));
    // Repeats the section of the hall's passage, 112 wide and 128 high, through the frame just
    // added. Without it the frame would close the doorway.
    level.Detail(Vault({-64, -56, 0}, {-56, 56, 128}, ALONG_X, 56, "coping"));

    // The terrace, and the tower through which the way goes on.
    level.Add(Box({720, -512, 0}, {960, 512, 96}, "seastone").WithTop("mosaic"));
    level.Stairs({592, -112, 0}, {720, 112, 96}, {1, 0, 0});
    level.Add(Box({928, -160, 96}, {992, 160, 448}, "seastone"));
    level.Detail(Box({920, -168, 448}, {992, 168, 464}, "frieze").WithBottom("brass"));
    level.Detail(Box({922, -64, 288}, {928, 64, 416}, {"+0dial", 2, {0, 64, 416}}));
    for (const float side : {-1.0f, 1.0f}) {
        level.Add(Octagon({928, 176 * side, 96}, 48, 48, 400, "ashlar"));
        level.Detail(Octagon({928, 176 * side, 496}, 56, 4, 96, "brass"));
        level.LampPost({744, 128 * side, 96});
        Arcade(level, side);
    }
    level.Add(Vault({928, -64, 96}, {1024, 64, 240}, ALONG_X, 64, "coping").WithBottom("coping"));

    level.Stand("monster_sentinel", {820, -300, 96}, 180);
    level.Stand("monster_sentinel", {420, 450, 0}, 200);
    level.Stand("spawn_deathmatch", {0, -450, 0}, 0);
    level.Stand("spawn_deathmatch", {840, 300, 96}, 180);
    // The grotto's gate names `walk` as its target. The height, 176, is the top of the arcade's
    // roof.
    level.Stand("teleport_target", {0, 450, 176}, 0, {{"targetname", "walk"}});
    level.Place("pickup_health", {0, -450, 176});
    level.Place("pickup_embers", {320, 450, 176});
    level.Place("pickup_cells", {640, -450, 0});
    level.Place("camera_intermission", {20, -300, 250}, {{"angles", "8 28 0"}});
}

void TidePool(Level& level)
{
    level.Detail(Box({112, -240, 0}, {528, 240, 8}, "coping"));
    level.Add(Box({128, -224, -160}, {512, 224, 8}, "seastone", Fill::Air).WithBottom("mosaic"));
    // The box goes on far beyond the pool's south wall at y = -224, to -800, where the grotto's
    // own water takes over with the same surface, -16.
    level.Add(Box({128, -800, -160}, {512, 224, -16}, "*water", Fill::Water));
    level.Stairs({128, 160, -160}, {368, 224, 0}, {-1, 0, 0}, "seastone");
    level.Detail(Box({128, -40, 0}, {512, 40, 8}, "brass").WithTop("planks"));
    for (const float x : {232.0f, 408.0f}) {
        level.Column({x, 0, -160}, 12, 160);
        level.lights.push_back({{x, -120, -90}, 70, 320});
    }
    for (const float side : {-1.0f, 1.0f}) {
        level.LampPost({104, 56 * side, 0});
        level.Column({320, 120 * side, -160}, 14, 320);
        level.Wheel({320, 120 * side, 176}, 44, ToInt(30 * side), "lens");
    }
}

// Reached by diving through the pool's south wall.
void Grotto(Level& level)
{
    // Three hollows, one on the other: a shaft from -160 to 0, the chamber up to 128 and a
    // tapering dome up to 256. A change to one height has to be carried into the next.
    level.Add(Octagon({320, -768, -160}, 128, 160, 160, "rock", Fill::Air));
    level.Add(Box({96, -960, 0}, {544, -608, 128}, "rock", Fill::Air));
    level.Add(Octagon({320, -784, 128}, 176, 48, 128, "rock", Fill::Air));
    // The height 200 - tip.z ends each cone at z = 200 whatever its tip: 56 gives 144. That is
    // above the chamber's ceiling at 128, so the roots are sunk in the rock.
    for (const Vec3 tip : {Vec3{200, -680, 56}, {420, -660, 80}, {470, -800, 72}, {150, -820, 84}})
        level.Detail(Octagon(tip, 2, 24, 200 - tip.z, "rock"));
    level.HangingLantern({320, -784, 120}, 256);
    // The crown at -56 lies 40 below the surface, so this passage is under water for its whole
    // length.
    level.Add(
        Vault({272, -680, -160}, {368, -224, -56}, ALONG_Y, 48, "ashlar").WithBottom("flags"));
    level.Add(Box({128, -960, -160}, {512, -800, -16}, "*water", Fill::Water));
    level.Stairs({272, -928, -160}, {368, -736, 0}, {0, -1, 0}, "rock");
    level.Crystal({320, -440, -160}, WHITE);
    for (const Vec3 base : {Vec3{128, -640, 0}, {512, -640, 0}, {132, -930, 0}})
        level.Crystal(base, WHITE);

    level.Zone("zone_secret", {160, -900, -160}, {480, -690, 64});
    level.Place("pickup_launcher", {200, -930, 0});
    level.Place("sound_drip", {320, -768, 100});
    level.Gate({520, -900, 0}, "zone_teleport", {{"target", "walk"}});
}

void EngineRoom(Level& level)
{
    level.Add(Box({1024, -256, 96}, {1536, 256, 480}, "seastone", Fill::Air)
                  .WithBottom("flags")
                  .WithTop("planks"));
    level.Frieze({1024, -256, 272}, {1536, 256, 288});
    for (const float side : {-1.0f, 1.0f}) {
        const Vec3 boiler{1280, 176 * side, 96};
        level.Detail(Octagon(boiler, 56, 56, 128, "brass"));
        level.Detail(Octagon(boiler + Vec3{0, 0, 128}, 56, 12, 40, "brass"));
        level.Detail(Octagon(boiler + Vec3{0, 0, 168}, 12, 12, 216, "brass"));
        level.Detail(Box(boiler + Vec3{-60, -16, 56}, boiler + Vec3{-52, 16, 88},
                         {"+0dial", 0.5f, boiler + Vec3{0, 16, 88}}));
        level.Wheel(boiler + Vec3{0, 0, 220}, 64, ToInt(-50 * side), "brass");
        level.Place("sound_hum", boiler + Vec3{0, 0, 64});
        for (const float x : {1120.0f, 1440.0f})
            level.HangingLantern({x, 130 * side, 230}, 480);
    }

    // A glowing channel under a grating.
    Material glow = "*gate";
    glow.lit = false;
    level.Detail(Box({1088, -48, 48}, {1408, 48, 96}, "brass", Fill::Air));
    level.Detail(Box({1088, -48, 48}, {1408, 48, 64}, glow, Fill::Water));
    // Flush with the floor at 96. MakeSolid gives it collision, and that is what carries a player
    // across the channel.
    level.Place("solid_wall", {}, {}, {Box({1088, -48, 94}, {1408, 48, 96}, "{grate")});
    level.lights.push_back({{1248, 0, 130}, 80, 360, WHITE, 2});

    // Raised by 184, the top goes from 104 to 288, the floor of the exit passage. The block is 192
    // tall, so its foot then stands at 96, level with the room's floor, and no gap opens beneath
    // it.
    level.Place("mover_lift", {}, {{"move", "0 0 184"}, {"speed", "140"}},
                {Box({1440, -56, -88}, {1536, 56, 104}, "brass").WithTop("planks")});
    level.Add(Vault({1536, -72, 288}, {1792, 72, 448}, ALONG_X, 72, "ashlar").WithBottom("mosaic"));
    // Cuts the frieze away across the lift's width; it would otherwise jut into the path of the
    // lift, which reaches right to the wall at 1536.
    level.Detail(Box({1532, -56, 272}, {1536, 56, 288}, "seastone", Fill::Air));
    level.Gate({1744, 0, 288}, "zone_exit", {{"map", "beacon"}});

    level.Stand("monster_sentinel", {1440, 190, 96}, 180);
    level.Stand("spawn_deathmatch", {1460, -190, 96}, 180);
    level.Place("pickup_health", {1080, 210, 96});
    level.Place("pickup_cells", {1080, -210, 96});
}

} // namespace

formats::Map TideGate()
{
    Level level("The Tide Gate");
    level.daylight = {.ambient = WHITE * 34,
                      .sky = WHITE * 62,
                      .sun = WHITE * 52,
                      .toward_sun = {-0.7f, -0.45f, 0.6f}};
    ArrivalHall(level);
    Court(level);
    TidePool(level);
    Grotto(level);
    EngineRoom(level);
    return level;
}

} // namespace sample::levels
