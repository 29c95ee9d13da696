// How things move: thrown ones, players, doors and lifts, and monsters.
#include "server/fixture.h"
#include "server/monsters.h"
#include "server/trace.h"

namespace script = formats::script;
using formats::Fill;
using testing::HasSubstr;

namespace {

// Runs a server frame by frame in a small hall and compares positions, speeds and counters with
// values worked out by hand. Each test first starts a map, directly or through StartWithPusher,
// then places entities, gives them a velocity, think or touch, and lets frames pass. The numbers
// rest on a frame of 1/16 second, gravity that adds 50 per frame, walls at 512 and moves that end
// 1/32 short of a surface. The script function "count" adds one to frags and leaves the other
// party in enemy, which is how the tests see calls.
class Physics : public ServerTest {
protected:
    static formats::Map HallWith(const std::vector<formats::Brush>& brushes)
    {
        formats::Map map = Hall();
        map.brushes.insert(map.brushes.end(), brushes.begin(), brushes.end());
        return map;
    }

    EdictNum StartWithPusher(Vec3 mins, Vec3 maxs)
    {
        // The hall's own entities are replaced, so the pusher is the first one in the map. Number
        // 0 is the world and the next maxclients are players, which makes its number maxclients +
        // 1.
        formats::Map map = Hall();
        map.entities = {{"pusher", {}, {}, {formats::Box(mins, maxs)}}};
        Start(map);
        return EDICT_NUM(svs.maxclients + 1);
    }

    // Flags are added to FLAG_MONSTER. By default the monster already stands on the ground; pass 0
    // for one that is to fall.
    static EdictNum SpawnMonster(Vec3 origin, int flags = FLAG_ONGROUND)
    {
        const EdictNum monster = Spawn(MOVETYPE_STEP, SOLID_SLIDEBOX, origin, BODY_MINS, BODY_MAXS);
        monster->flags = FLAG_MONSTER | flags;
        monster->yaw_speed = 45;
        return monster;
    }
};

} // namespace

TEST_F(Physics, TracesStopShortOfWhatMayBlockThem)
{
    Start();
    const Trace wall = SV_TraceLine({502, 0, 50}, {522, 0, 50}, TRACE_NORMAL, WORLD);
    // The wall is 10 units away on a line of 20, and the trace ends 1/32 before it: (10 - 1/32) /
    // 20 = 0.4984375.
    EXPECT_EQ(wall.fraction, 0.4984375f);
    EXPECT_EQ(wall.plane.normal, (Vec3{-1, 0, 0}));
    EXPECT_TRUE(SV_TraceLine({600, 0, 50}, {700, 0, 50}, TRACE_NORMAL, WORLD).all_solid);

    const EdictNum monster = SpawnMonster({100, 0, STANDING});
    const EdictNum shooter = Spawn(MOVETYPE_NONE, SOLID_NOT, {});
    // Rounding hides the 1/32 gap, so a hit on the monster's near side, 100 - 16, reads as 84.
    const auto reach = [&](float y, int type) {
        return std::round(SV_TraceLine({0, y, 30}, {200, y, 30}, type, shooter).end_pos.x);
    };
    EXPECT_EQ(reach(0, TRACE_NORMAL), 84);
    EXPECT_EQ(reach(0, TRACE_NOMONSTERS), 200);
    EXPECT_EQ(reach(26, TRACE_NORMAL), 200);
    // At y 26 a plain line passes the body, which ends at 16. A missile trace meets a box 15 units
    // larger on each side, so it stops at 84 - 15 = 69.
    EXPECT_EQ(reach(26, TRACE_MISSILE), 69);
    // A trace ignores the owner of the entity it is made for, so a shot does not hit whoever fired
    // it.
    shooter->owner = monster;
    EXPECT_EQ(reach(0, TRACE_NORMAL), 200);
}

TEST_F(Physics, ThrownThingsFallBounceAndComeToRest)
{
    Start();
    const EdictNum stone = Spawn(MOVETYPE_TOSS, SOLID_BBOX, {0, 0, 200});
    const EdictNum fast = Spawn(MOVETYPE_BOUNCE, SOLID_BBOX, {50, 0, 1});
    const EdictNum slow = Spawn(MOVETYPE_BOUNCE, SOLID_BBOX, {100, 0, 1});
    fast->velocity = {16, 0, -150}; // a frame of gravity adds 50
    slow->velocity = {16, 0, -50};
    stone->touch = Function("count");
    Frames();
    // The floor turns a fall into half its speed upwards: -150 - 50 = -200 becomes 100. The slow
    // one arrives at -100, and the 50 left is too little for another bounce, so it stops dead and
    // loses its sideways speed too.
    EXPECT_EQ(fast->velocity, (Vec3{16, 0, 100}));
    EXPECT_EQ(slow->velocity, Vec3{});
    EXPECT_TRUE(slow->HasFlag(FLAG_ONGROUND));

    Frames(3);
    // Gravity is added before the move, so the first of the four frames already falls at 50.
    EXPECT_EQ(stone->origin.z, 200 - (50 + 100 + 150 + 200) * FRAME_SECONDS);
    Frames(20);
    EXPECT_THAT(stone->origin, IsAt(Vec3{0, 0, 1.0f / 32}));
    // Once at rest it no longer moves, so the landing is the one touch in all these frames.
    EXPECT_EQ(stone->frags, 1);
}

TEST_F(Physics, SpeedsAreRepairedAndMissilesTouchBothWays)
{
    Start();
    const EdictNum target = SpawnMonster({200, 0, STANDING});
    const EdictNum missile = Spawn(MOVETYPE_FLYMISSILE, SOLID_BBOX, {0, 0, 30});
    target->touch = missile->touch = Function("count");
    missile->velocity = {9000, NAN, 0};
    EXPECT_THAT(Frames(), HasSubstr("Got a NaN velocity on"));
    // The NaN became 0 and the 9000 was cut to 2000, which is 125 units in a frame. The next frame
    // would end at 250, beyond the target at 200, so the missile must hit it on the way.
    EXPECT_EQ(missile->origin, (Vec3{125, 0, 30}));
    Frames();
    EXPECT_EQ(NUM_FOR_EDICT(missile->enemy), target);
    EXPECT_EQ(NUM_FOR_EDICT(target->enemy), missile);
}

TEST_F(Physics, LandingsAndSplashesAreHeard)
{
    Start(HallWith({formats::Box({200, -64, 0}, {328, 64, 64}, "*water", Fill::Water)}));
    const Bot& ann = AddPlayer();
    // The monster is spawned as the argument, before the body runs, so the second that passes here
    // covers its whole fall. Ann is the listener: only sounds that reached her client are counted.
    const auto sounds_of = [&](EdictNum ent, std::string_view name) {
        Frames(16);
        return std::ranges::count_if(ann.level.sounds, [&](const Bot::Sound& sound) {
            return sound.entity == ent.number && sound.name == name;
        });
    };
    EXPECT_EQ(sounds_of(SpawnMonster({100, 0, 100}, 0), "demon/dland2.wav"), 1);
    // A drop of one unit ends too slowly to be heard. The y of 100 keeps this monster clear of the
    // first, which still stands at y 0.
    EXPECT_EQ(sounds_of(SpawnMonster({100, 100, 25}, 0), "demon/dland2.wav"), 0);
    EXPECT_EQ(sounds_of(SpawnMonster({260, 0, 100}, 0), "misc/h2ohit1.wav"), 1);
}

TEST_F(Physics, PlayersRunStopAndSlideAlongWalls)
{
    Start();
    Bot& ann = AddPlayer();
    const EdictNum player = Player();
    EXPECT_THAT(player->origin, IsAt(Vec3{0, 0, STANDING}));

    ann.move.forwardmove = 1000;
    // The wish of 1000 is cut to 320. A frame adds up to 200, so the second frame goes from 200 to
    // 150 by friction and then up to the limit.
    for (const float speed : {200, 320, 320}) {
        Frames();
        EXPECT_EQ(player->velocity.x, speed);
    }
    ann.move = {};
    // Friction takes a quarter of the speed in each frame, but never less than it would at 100,
    // which is 25. Hence the last step, 75.9375 - 25 = 50.9375.
    for (const float speed : {240.0f, 180.0f, 135.0f, 101.25f, 75.9375f, 50.9375f}) {
        Frames();
        EXPECT_EQ(player->velocity.x, speed);
    }

    Place(player, {490, 0, STANDING});
    ann.move = {{0, 45, 0}, 320};
    Frames(8);
    // The body reaches 16 units to each side, so its centre stops at 512 - 16, less the gap of
    // 1/32. Later the second wall stops the slide in the same way.
    EXPECT_NEAR(player->origin.x, 496 - 1.0f / 32, 0.01);
    EXPECT_GT(player->origin.y, 80);
    Frames(60);
    EXPECT_NEAR(player->origin.y, 496 - 1.0f / 32, 0.01);
    EXPECT_EQ(player->velocity, Vec3{});
}

TEST_F(Physics, AWallBrakesAPlayerWhoFacesIt)
{
    Start();
    Bot& ann = AddPlayer();
    // Braking sets in when the view turns far enough into the wall. The part of the speed that is
    // kept is 1.5 less the cosine between view and wall: at 45 degrees 1.5 - 0.707 = 0.793, so 150
    // becomes about 119. Looking along the wall, at 90, costs nothing.
    const float facing_it = 1.5f - std::sqrt(0.5f);
    for (const auto& [yaw, kept] : {std::pair(90.0f, 1.0f), {45.0f, facing_it}}) {
        ann.move.viewangles[YAW] = yaw;
        Place(Player(), {495, 0, STANDING});
        Player()->velocity = {100, 200, 0}; // the floor's friction takes a quarter
        Frames();
        EXPECT_THAT(Player()->velocity, IsAt(Vec3{0, 150 * kept, 0})) << yaw;
    }
}

TEST_F(Physics, PlayersSteerALittleInTheAirAndBrakeHarderAtALedge)
{
    Start(HallWith({formats::Box({100, -64, 0}, {228, 64, 64})}));
    Bot& ann = AddPlayer();
    const EdictNum player = Player();
    // The block ends at 228. From 150 there is floor ahead and 200 loses a quarter; from 220 the
    // point 16 units ahead, 236, is over the edge, where friction is doubled and takes half.
    for (const auto& [x, speed] : {std::pair(150.0f, 150), {220.0f, 100}}) {
        Place(player, {x, 0, 64 + STANDING});
        player->velocity = {200, 0, 0};
        Frames();
        EXPECT_EQ(player->velocity.x, speed);
    }

    Place(player, {-200, 0, 200});
    player->velocity = {};
    // With the flag still set, the first frame could count as one on the ground, with friction and
    // full acceleration.
    player->ClearFlag(FLAG_ONGROUND);
    ann.move.forwardmove = 320;
    Frames(4);
    // In the air a player gains at most 30 in the wished direction, however much he asks for,
    // while four frames of gravity add up to 200.
    EXPECT_EQ(player->velocity, (Vec3{30, 0, -200}));
}

TEST_F(Physics, PlayersClimbStairsOfUpToEighteenUnits)
{
    // The rises are 17, 17 and 19 units, so the first two can be climbed and the third cannot.
    Start(HallWith({formats::Box({64, -64, 0}, {512, 64, 17}),
                    formats::Box({128, -64, 0}, {512, 64, 34}),
                    formats::Box({192, -64, 0}, {512, 64, 53})}));
    Bot& ann = AddPlayer();
    // The frame is needed for the queued console line to run before the player moves.
    Play(FRAME_SECONDS, "sv_nostep 1");
    ann.move.forwardmove = 200;
    Frames(12);
    EXPECT_THAT(Player()->origin, IsAt(Vec3{48 - 1.0f / 32, 0, STANDING}));
    Play(FRAME_SECONDS, "sv_nostep 0");
    Frames(24);
    // The third step starts at 192, so the body stops at 192 - 16, standing on the second.
    EXPECT_THAT(Player()->origin, IsAt(Vec3{176 - 1.0f / 32, 0, 34 + STANDING}));
}

TEST_F(Physics, PlayersSidestepACornerThatTheyBarelyCatch)
{
    Start(HallWith({formats::Box({64, -64, 0}, {128, 64, 200})}));
    AddPlayer().move.forwardmove = 200;
    const auto run_from = [](float y) {
        Place(Player(), {0, y, STANDING});
        Frames(16);
        return Player()->origin;
    };
    for (const float side : {-1, 1}) {
        // The block ends at 64 and the body needs 16, so 80 would pass. A stuck player is shifted
        // by 2 units: 79 becomes 81 and gets by, but 77 would become 79, which still catches.
        const Vec3 passed = run_from(79 * side); // one unit of the body overlaps the block
        EXPECT_GT(passed.x, 100);
        EXPECT_EQ(passed.y, 81 * side);
        EXPECT_THAT(run_from(77 * side), IsAt(Vec3{48 - 1.0f / 32, 77 * side, STANDING}));
    }
}

TEST_F(Physics, ForcedRetouchingReachesWhatStandsStillForThatManyFrames)
{
    Start();
    Spawn(MOVETYPE_NONE, SOLID_BBOX, {0, 0, 100}, BODY_MINS, BODY_MAXS);
    const EdictNum trigger = Spawn(MOVETYPE_NONE, SOLID_TRIGGER, {0, 0, 100});
    trigger->touch = Function("count");
    Frames(2);
    EXPECT_EQ(trigger->frags, 0);
    // Things that stand still are not checked against triggers. This makes the server check
    // everything for two frames and counts down, so the last two of the four frames add nothing.
    progs_globals->force_retouch = 2;
    Frames(4);
    EXPECT_EQ(trigger->frags, 2);
}

TEST_F(Physics, PlayersSinkInWaterAndSwimWhereTheyLook)
{
    Start(HallWith({formats::Box({-512, -512, 0}, {512, 512, 200}, "*water", Fill::Water)}));
    Bot& ann = AddPlayer();
    const EdictNum player = Player();
    // The surface is at 200. At 215 the feet are under it, at 190 also the middle of the body,
    // 194, and at 150 all of it.
    for (const auto& [z, level] : {std::pair(215.0f, 1), {190.0f, 2}, {150.0f, 3}}) {
        Place(player, {0, 0, z});
        player->velocity = {};
        Frames();
        EXPECT_EQ(player->water_level, level);
    }
    Frames(8);
    // Without input a swimmer drifts down with a wish of 60, and water allows 0.7 of a wish: 42.
    EXPECT_THAT(player->velocity, IsAt(Vec3{0, 0, -42}));

    ann.move = {{-45, 90, 0}, 1000};
    player->velocity = {};
    Frames(4);
    // A negative pitch looks up. The limit of 320 becomes 224 in water and is shared equally
    // between forward and up, about 158 each.
    EXPECT_THAT(player->velocity, IsAt(Vec3{0, 1, 1} * (320 * 0.7f / std::sqrt(2.0f))));
}

TEST_F(Physics, APlayerInAWallGoesBackToWhereHeWasFree)
{
    Start();
    AddPlayer();
    // A body at 510 reaches 526, well inside the wall. The server falls back on the last origin
    // where the player was free, which is the spawn point.
    Place(Player(), {510, 0, STANDING});
    Frames();
    EXPECT_THAT(Player()->origin, IsAt(Vec3{0, 0, STANDING}));
}

TEST_F(Physics, ALiftCarriesItsLoadAndThinksOnArrival)
{
    const EdictNum lift = StartWithPusher({100, -64, 0}, {228, 64, 8});
    AddPlayer();
    const EdictNum crate = Spawn(MOVETYPE_TOSS, SOLID_BBOX, {210, 40, 10});
    Place(Player(), {150, 0, 40});
    Frames(8);

    lift->velocity = {0, 0, 100};
    lift->think = Function("count");
    // 0.9 seconds are 14.4 frames, so the think falls in the fifteenth. That frame's move is cut
    // short to end exactly on time, at 90 units and not at 93.75.
    lift->next_think = lift->local_time + 0.9f; // in the middle of a frame
    Frames(14);
    EXPECT_EQ(lift->frags, 0);
    Frames(6);
    EXPECT_EQ(lift->frags, 1);
    EXPECT_THAT(lift->origin, IsAt(Vec3{0, 0, 90}));
    EXPECT_THAT(Player()->origin, IsAt(Vec3{150, 0, 98 + STANDING}));
    EXPECT_NEAR(crate->origin.z, 98, 0.1);
}

TEST_F(Physics, ADoorPushesAPlayerUntilHeBlocksItButFlattensACorpse)
{
    const EdictNum door = StartWithPusher({400, -64, 0}, {416, 64, 128});
    AddPlayer();
    Place(Player(), {450, 0, STANDING});
    door->velocity = {160, 0, 0};
    door->blocked = Function("count");
    // A pusher moves only up to its next think, so without a time far ahead the door would stand
    // still in spite of its velocity.
    door->next_think = 1000;

    Frames(6);
    EXPECT_EQ(door->frags, 0);
    const float clock = door->local_time;
    const Vec3 pushed_to = Player()->origin;
    EXPECT_GT(pushed_to.x, 490);
    // The door does 10 units a frame. After six its face is at 476 and the player at about 492; a
    // seventh would need 502, beyond the 496 where the wall stops him. Each blocked frame is
    // undone whole: door, player and the door's own clock go back, and only the blocked function
    // leaves a trace.
    Frames(3);
    EXPECT_EQ(door->origin.x, 60);
    EXPECT_EQ(door->local_time, clock);
    EXPECT_EQ(door->frags, 3);
    EXPECT_EQ(NUM_FOR_EDICT(door->enemy), Player());
    EXPECT_EQ(Player()->origin, pushed_to);

    Place(Player(), {0, 0, STANDING});
    const EdictNum corpse =
        Spawn(MOVETYPE_TOSS, SOLID_NOT, {495, 0, STANDING}, BODY_MINS, BODY_MAXS);
    Frames();
    EXPECT_EQ(door->origin.x, 70);
    // A corpse that does not fit cannot block. Its box shrinks to a point at its feet and the door
    // moves on.
    EXPECT_EQ(corpse->maxs, (Vec3{0, 0, -24}));
}

TEST_F(Physics, MonstersTakeStairsButNotLedges)
{
    Start(HallWith({formats::Box({100, -64, 0}, {300, 64, 16}),
                    formats::Box({164, -64, 0}, {300, 64, 32}),
                    formats::Box({300, -64, -64}, {400, 64, 0}, {}, Fill::Air),
                    formats::Box({-300, -64, 0}, {-200, 64, 200}, "*water", Fill::Water)}));
    const auto walk = [](EdictNum monster, float yaw) {
        // At 8 units a step, 60 steps cover at most 480; a refused step ends the walk early.
        for (int step = 0; step < 60 && SV_StepToward(monster, yaw, 8);)
            ++step;
        return monster->origin;
    };
    const EdictNum walker = SpawnMonster({0, 0, STANDING});
    // One more step would put the front at 288 + 16 = 304, over the pit that begins at 300.
    EXPECT_THAT(walk(walker, 0), IsAt(Vec3{280, 0, 32 + STANDING}));
    // A monster marked as only partly supported may step off an edge, and loses its ground flag
    // when nothing is left below it.
    walker->SetFlag(FLAG_PARTIALGROUND);
    EXPECT_GT(walk(walker, 0).x, 320);
    EXPECT_FALSE(walker->HasFlag(FLAG_ONGROUND));

    // A swimmer may not leave the water: the next step would end at -194, past the edge at -200.
    EXPECT_THAT(walk(SpawnMonster({-250, 0, 100}, FLAG_SWIM), 0), IsAt(Vec3{-202, 0, 100}));

    const EdictNum bird = SpawnMonster({0, 200, 200}, FLAG_FLY);
    bird->enemy = Spawn(MOVETYPE_NONE, SOLID_NOT, {0, 0, 50});
    // A flyer sinks 8 units a step while it is more than 40 above its enemy. After 14 steps it is
    // at 88, which is 38 above, and it stays level from there.
    EXPECT_THAT(walk(bird, 0), IsAt(Vec3{480, 200, 88}));
}

TEST_F(Physics, AMonsterChasesAroundAPitWithoutFallingIn)
{
    Start(HallWith({formats::Box({100, -48, -128}, {164, 48, 0}, {}, Fill::Air)}),
          [] { script::Define("chase", [] { script::MoveToGoal(8); }); });
    const EdictNum goal =
        Spawn(MOVETYPE_NONE, SOLID_BBOX, {300, 0, STANDING}, BODY_MINS, BODY_MAXS);
    const EdictNum monster = SpawnMonster({0, 0, STANDING});
    monster->enemy = monster->goal_entity = goal;
    for (int step = 0; step < 1000; ++step) {
        RunAs(monster, "chase");
        // Checked after every move, so even a brief dip into the pit fails the test.
        ASSERT_NEAR(monster->origin.z, STANDING, 0.01) << step;
    }
    EXPECT_LT(Length(goal->origin - monster->origin), 60);
}

TEST_F(Physics, TheStoreMayGrowInAThinkATouchAndABuiltin)
{
    Start(Hall(), [] {
        // The result is stored in self after the move has returned, so self must still be found if
        // a touch made the store grow meanwhile.
        script::Define("walk", [] { script::self[script::frags] = script::WalkMove(0, 40); });
    });
    const EdictNum ball = Spawn(MOVETYPE_FLY, SOLID_BBOX, {0, 0, 200});
    ball->velocity = {160, 0, 0};
    // "crowd" adds about 700 entities in the middle of the call. Whatever the server holds on to
    // across the call has to survive that.
    ball->think = Function("crowd");
    ball->next_think = sv.time;
    Frames();
    EXPECT_GT(num_edicts, 700);

    // The ball is at 10 and would reach 20 in this frame, so it hits the wall's near side at 15.
    // Its position is checked after the store has grown inside the touch.
    const EdictNum wall = Spawn(MOVETYPE_NONE, SOLID_BBOX, {15, 0, 200}, {0, -8, -8}, {8, 8, 8});
    wall->touch = Function("crowd");
    Frames();
    EXPECT_GT(num_edicts, 1400);
    EXPECT_THAT(ball->origin, IsAt(Vec3{15 - 1.0f / 32, 0, 200}));

    const EdictNum monster = SpawnMonster({0, 0, STANDING});
    // The walk ends at 40, inside both triggers. The second must still be touched by the right
    // monster although the first one's touch enlarges the store.
    const EdictNum first = Spawn(MOVETYPE_NONE, SOLID_TRIGGER, {40, 0, 10});
    const EdictNum second = Spawn(MOVETYPE_NONE, SOLID_TRIGGER, {41, 0, 10});
    first->touch = Function("crowd");
    second->touch = Function("count");
    RunAs(monster, "walk");
    EXPECT_GT(num_edicts, 2100);
    EXPECT_EQ(monster->frags, 1);
    EXPECT_EQ(NUM_FOR_EDICT(second->enemy), monster);
}
