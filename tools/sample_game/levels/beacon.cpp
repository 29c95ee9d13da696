// The second level: a lighthouse on a reef at sunset. A causeway leads east to its rotunda, whose
// lift rises to the lamp and the exit. A gate leads to a crystal cavern, and the crypt is flooded.
#include "sample_game/levels/level.h"
#include "sample_game/levels/maps.h"

namespace sample::levels {
namespace {

// Builds the whole level by appending brushes, entities and lights to one Level, in an order that
// is part of the geometry. Sea hollows the open space out of the rock, then solids such as the
// rotunda go into it and rooms are carved out of those. That is why Crypt and Tower run after
// Rotunda: one opens its floor for a stair, the other its roof for the lift. Zero is the height of
// the reef's top, the planks and the rotunda's floor, and the two teleport gates find each other's
// arrival points through matching target and targetname keys.
constexpr float SEA_BED = -192;
// The top of the tower. Its three bands rise from 304 to 592 and the slab on them is 16 thick, so
// a change to the bands has to change this too.
constexpr float DECK = 608;

constexpr Vec3 CYAN{0.25f, 0.9f, 1};
constexpr Vec3 VIOLET{0.75f, 0.35f, 1};
constexpr Vec3 GREEN{0.3f, 1, 0.45f};
constexpr Vec3 ROSE{1, 0.5f, 0.45f};

void Sea(Level& level)
{
    Material sea{"*sea", 2};
    sea.lit = false;
    // The air begins at -24, exactly where the water below ends, which puts the sea 24 units under
    // the planks.
    level.Add(Box({-1536, -1280, -24}, {1280, 1280, 1024}, "sky_dusk", Fill::Air));
    // The same box goes in twice, as air in rock and then as water, which wins because it comes
    // later.
    level.Add(Box({-1536, -1280, SEA_BED}, {1280, 1280, -24}, {"rock", 4}, Fill::Air));
    level.Add(Box({-1536, -1280, SEA_BED}, {1280, 1280, -24}, sea, Fill::Water));

    // The reef slopes gently enough to wade out of the water anywhere.
    level.Add(Octagon({0, 0, SEA_BED}, 800, 512, -SEA_BED, {"rock", 2}).WithTop("flags"));
    // The third number is the height of the stack, not a position.
    const Vec3 stacks[] = {
        {-820, 560, 210}, {-640, 760, 120}, {-900, -620, 150}, {420, -900, 300}, {900, 620, 240}};
    for (const Vec3 stack : stacks) {
        const float radius = 64 + stack.z / 4;
        // The lower cone starts on the sea bed and ends at half the height; the upper one starts
        // at zero, a little off centre. For a height of 210 the radius is 116.5, the lower top is
        // at 105 and the peak at 210.
        level.Detail(Octagon({stack.x, stack.y, SEA_BED}, radius * 1.5f, radius / 2,
                             stack.z / 2 - SEA_BED, {"rock", 2}));
        level.Detail(
            Octagon({stack.x + 16, stack.y - 8, 0}, radius * 0.75f, 8, stack.z, {"rock", 2}));
    }
}

void Causeway(Level& level)
{
    level.Detail(Octagon({-1152, 0, SEA_BED}, 128, 128, -SEA_BED, "seastone").WithTop("mosaic"));
    // The planks reach from the islet's side at -1152 + 128 = -1024 to the reef's top edge at
    // -512, so moving either one means moving an end here.
    level.Detail(Box({-1024, -48, -12}, {-512, 48, 0}, "planks"));
    for (const float side : {-1.0f, 1.0f}) {
        for (const float x : {-1016.0f, -768.0f, -520.0f}) {
            level.Detail(
                Box({x - 12, 60 * side - 12, SEA_BED}, {x + 12, 60 * side + 12, 0}, "seastone"));
            level.LampPost({x, 60 * side, 0});
        }
        // The box is built around 47 * side, because scaling its edges by -1 would swap mins and
        // maxs. It covers the last two units of the planks, up to the posts that begin at 48.
        level.Place("solid_wall", {}, {},
                    {Box({-1008, 47 * side - 1, 0}, {-528, 47 * side + 1, 32}, "{grate")});
        level.Stand("monster_sentinel", {-330, 300 * side, 0}, 180);
        level.Stand("spawn_deathmatch", {300, 330 * side, 0}, 180);
    }
    level.Stand("spawn_player", {-1200, 0, 0}, 0);
    level.Stand("spawn_deathmatch", {-1160, 60, 0}, 0);
    level.Place("pickup_cells", {-1130, -80, 0});
    level.Place("pickup_health", {430, 0, 0});
    level.Place("camera_intermission", {-900, -700, 420}, {{"angles", "2 42 0"}});
}

void Rotunda(Level& level)
{
    level.Add(Octagon({}, 320, 320, 224, "ashlar"));
    level.Detail(Octagon({}, 328, 328, 48, "seastone"));
    level.Detail(Octagon({0, 0, 224}, 332, 332, 16, "frieze").WithTop("brass").WithBottom("brass"));
    level.Add(Octagon({0, 0, 240}, 320, 160, 64, "seastone"));
    // Carves the room out of the drum, so it has to come after the drum and the skirting, which
    // are solid all through. Walls of 320 - 288 = 32 and a roof of 224 - 208 = 16 remain.
    level.Add(
        Octagon({}, 288, 288, 208, "ashlar", Fill::Air).WithBottom("mosaic").WithTop("seastone"));
    // The porch is solid at first and goes through the wall to the room at -288; the next vault
    // opens a passage over the same length. In both the rise is half the width, which makes the
    // arch a half circle.
    level.Add(Vault({-352, -88, 0}, {-288, 88, 176}, ALONG_X, 88, "seastone", Fill::Solid));
    level.Add(Vault({-352, -56, 0}, {-288, 56, 128}, ALONG_X, 56, "coping").WithBottom("coping"));
    // The door sinks by 124 of its 128 units, so a sill of 4 stays in view.
    level.Place("mover_door", {}, {{"move", "0 0 -124"}, {"speed", "220"}, {"wait", "3"}},
                {Box({-320, -56, 0}, {-304, 56, 128}, {"door", 1, {0, 64, 128}})});

    const std::pair<Vec3, Vec3> corners[] = {
        {{-1, -1}, VIOLET}, {{-1, 1}, ROSE}, {{1, 1}, GREEN}, {{1, -1}, ROSE}};
    for (const auto& [way, color] : corners) {
        // 208 is the height of the room, so the columns end at its ceiling.
        level.Column(way * 104, 14, 208);
        level.Detail(Octagon(way * 170, 20, 20, 32, "seastone").WithTop("brass"));
        level.Crystal(way * 170 + Vec3{0, 0, 32}, color);
    }
    level.lights.push_back({{-190, 0, 140}, 60, 420, {0.7f, 0.95f, 1}});
    level.Gate({256, 0, 0}, "zone_teleport", {{"target", "cavern"}});
    // The cavern's gate names this target. Arrivals stand just inside the door, well away from the
    // gate at 256.
    level.Stand("teleport_target", {-230, 0, 0}, 0, {{"targetname", "rotunda"}});
    level.Stand("monster_sentinel", {170, 70, 0}, 180);
}

// Under the rotunda, down a flooded stair in its floor.
void Crypt(Level& level)
{
    // A rise of 64 over a half width of 96 gives a flattened arch. Its top at -40 leaves 40 units
    // of reef under the rotunda.
    level.Add(
        Vault({-96, -280, -176}, {96, 200, -40}, ALONG_Y, 64, "seastone").WithBottom("mosaic"));
    // Ends at zero to break through the rotunda's floor, and meets the vault at y = 200.
    level.Add(Box({-96, 200, -176}, {104, 280, 0}, "seastone", Fill::Air));
    // A climb of 176 makes 11 steps, each 16 deep, and the last one is flush with the floor.
    level.Stairs({-72, 216, -176}, {104, 280, 0}, {1, 0, 0}, "seastone");
    level.Crystal({-56, 60, -176}, CYAN);
    level.Crystal({56, -200, -176}, GREEN);
    level.Zone("zone_secret", {-96, -280, -176}, {96, -120, -64});
    level.Place("pickup_embers", {0, -240, -176});
    level.Place("sound_drip", {0, 240, 40});
}

void Tower(Level& level)
{
    constexpr float BAND = 96;
    for (int band = 0; band < 3; band++) {
        // Each band narrows by 16 and the next starts that much smaller, so the sides run on
        // without a ledge: 160 to 144, 144 to 128, 128 to 112. The first one sits on the rotunda's
        // roof, which ends at 304 with a radius of 160.
        const float radius = 160 - 16 * float(band);
        level.Add(Octagon({0, 0, 304 + BAND * float(band)}, radius, radius - 16, BAND,
                          band % 2 ? "seastone" : "coping"));
    }
    level.Add(
        Octagon({0, 0, DECK - 16}, 224, 224, 16, "frieze").WithTop("planks").WithBottom("brass"));
    // The shaft runs from the rotunda's ceiling to the deck, and must follow the bands and the
    // slab to cut through them.
    level.Add(Box({-56, -56, 208}, {56, 56, DECK}, "brass", Fill::Air));
    // The platform is 8 thick, so a move of DECK - 8 brings its top level with the deck. It is 2
    // units clear of the shaft on each side.
    level.Place("mover_lift", {}, {{"move", formats::KeyText({0, 0, DECK - 8})}, {"speed", "240"}},
                {Box({-54, -54, 0}, {54, 54, 8}, "brass").WithTop({"door", 0.875f, {56, 56, 0}})});
    level.lights.push_back({{0, 0, 400}, 120, 260, CYAN, 2});

    // The second part hollows the first, leaving a railing 2 units thick; swapped round, the solid
    // one would fill it again.
    level.Place("solid_wall", {}, {},
                {Octagon({0, 0, DECK}, 222, 222, 32, "{grate"),
                 Octagon({0, 0, DECK}, 220, 220, 32, "{grate", Fill::Air)});
    for (const Vec3 way : {Vec3{1, 1}, {1, -1}, {-1, 1}, {-1, -1}})
        level.Column(way * 88 + Vec3{0, 0, DECK}, 8, 208);
    level.Detail(Octagon({0, 0, DECK + 208}, 160, 8, 96, "brass"));
    level.Wheel({0, 0, DECK + 160}, 64, 60, "lens");
    level.lights.push_back({{0, 0, DECK + 120}, 70, 520, {0.8f, 1, 1}});
    level.Gate({176, 0, DECK}, "zone_exit", {{"map", "start"}});
    level.Place("pickup_health", {-170, 0, DECK});
}

// Far to the north, inside the rock that surrounds the sky.
void Cavern(Level& level)
{
    // The sky ends at y = 1280 and the cavern is 448 in radius at its widest, which leaves 320
    // units of rock between them.
    constexpr Vec3 CENTRE{0, 2048, 0};
    level.Add(Octagon(CENTRE, 384, 448, 128, "rock", Fill::Air));
    level.Add(Octagon(CENTRE + Vec3{0, 0, 128}, 448, 160, 224, "rock", Fill::Air));
    level.Detail(Octagon(CENTRE - Vec3{0, 0, 48}, 96, 192, 48, "rock", Fill::Air));
    level.Detail(Octagon(CENTRE - Vec3{0, 0, 48}, 192, 192, 40, "*water", Fill::Water));
    // Rises 56 from the bottom of the pool, to 8 above the cavern's floor, which is where the
    // launcher is placed.
    level.Detail(Octagon(CENTRE - Vec3{0, 0, 48}, 48, 32, 56, "seastone").WithTop("brass"));
    level.Place("pickup_launcher", CENTRE + Vec3{0, 0, 8});
    level.lights.push_back({CENTRE + Vec3{0, 0, 140}, 140, 720, {0.7f, 0.95f, 1}});

    const std::pair<Vec3, Vec3> clusters[] = {{{-170, 270}, VIOLET},
                                              {{120, 300}, ROSE},
                                              {{290, 150}, GREEN},
                                              {{210, -240}, VIOLET},
                                              {{-110, -300}, GREEN}};
    for (const auto& [offset, color] : clusters) {
        const Vec3 base = CENTRE + offset;
        // At four fifths of the offset the crystal stands in front of its rock, as seen from the
        // centre: (-136, 216) against (-170, 270).
        level.Crystal(CENTRE + offset * 0.8f, color);
        level.Detail(Octagon(base, 36, 12, 130, "rock"));
        level.Detail(Octagon(base + Vec3{0, 0, 130}, 12, 48, 130, "rock"));
    }
    level.Stand("teleport_target", CENTRE + Vec3{-330, 0, 0}, 0, {{"targetname", "cavern"}});
    level.Stand("spawn_deathmatch", CENTRE + Vec3{-280, -130, 0}, 20);
    level.Stand("monster_sentinel", CENTRE + Vec3{250, -60, 0}, 180);
    level.Stand("monster_sentinel", CENTRE + Vec3{0, 260, 0}, 230);
    level.Place("pickup_embers", CENTRE + Vec3{60, -300, 0});
    level.Place("sound_drip", CENTRE + Vec3{0, 0, 120});
    level.Gate(CENTRE + Vec3{350, 0, 0}, "zone_teleport", {{"target", "rotunda"}});
}

} // namespace

formats::Map DrownedBeacon()
{
    Level level("The Drowned Beacon");
    // This name has to match the gfx/env/sunset images that AddSkyBox writes.
    level.keys.emplace_back("sky", "sunset");
    // The light comes from higher than the painted sun, with a z of 0.28 instead of 0.13, so that
    // it falls more steeply.
    level.daylight = {.ambient = {26, 26, 36},
                      .sky = {50, 52, 72},
                      .sun = {84, 62, 34},
                      .toward_sun = BEACON_SUN + Vec3{0, 0, 0.15f}};
    Sea(level);
    Causeway(level);
    Rotunda(level);
    Crypt(level);
    Tower(level);
    Cavern(level);
    // Level adds functions but no data to formats::Map, so nothing is lost when only the base part
    // is returned.
    return level;
}

} // namespace sample::levels
