// The sample game's rules, played through the whole engine in small rooms built for each.
#include "support/game.h"

#include "formats/map.h"
#include "server/area.h"
#include "server/server.h"

using formats::Box;
using formats::MapEntity;

namespace {

// Builds a small room for each test, writes it as a map, boots the engine on it, and plays by
// typing button commands and running frames until a condition holds. Brushes that a test adds to
// `room` must be there before Start, which compiles the map; entities are handed to Start itself.
// Results are read in two places: from the server's entities, and from cl.stats, the client's
// copy, which follows some frames later.
constexpr EdictNum PLAYER{1};

// The player starts in the middle of the room, facing +x.
class Logic : public GameTest {
protected:
    // The rules are console commands that run ahead of the map command, so that settings such as
    // maxplayers and deathmatch hold when the level loads.
    void Start(const std::vector<MapEntity>& entities, const std::string& rules = "")
    {
        room.entities.insert(room.entities.end(), entities.begin(), entities.end());
        dir.Write("kx1/maps/room.bsp", BuildMap(room).bsp);
        drawing = false;
        Boot({"-nolan"});
        Enter(rules + "\nmap room");
        Wait(0.5);
    }

    // The count is cut to whole frames, so a wait shorter than one frame runs none.
    void Wait(float seconds) const { Frames(static_cast<int>(seconds / FRAME_SECONDS)); }

    void Do(const std::string& button, float seconds = 0.05f) const
    {
        Type("+" + button);
        Wait(seconds);
        Type("-" + button);
        Frames(2);
    }

    // The button is let go whether or not the condition came true, so that a failed wait doesn't
    // leave it held for what follows.
    [[nodiscard]] bool DoUntil(const std::string& button, const std::function<bool()>& done) const
    {
        Type("+" + button);
        const bool reached = PlayUntil(done);
        Type("-" + button);
        Frames(2);
        return reached;
    }

    // The velocity is cleared so that the old motion doesn't go on at the new place. The entity
    // has to be linked again because the server finds entities by where they were linked. As this
    // linking touches nothing, a pickup or zone at the new place acts in the frames that follow.
    void MoveTo(Vec3 place, EdictNum ent = PLAYER) const
    {
        ent->origin = place;
        ent->velocity = {};
        SV_LinkEdict(ent, Touch::Nothing);
        Frames(3);
    }

    // The world when there is none.
    static EdictNum Find(std::string_view classname)
    {
        // Gives the lowest number that matches. Tests with several entities of a class count up
        // from it, which relies on the entities being numbered in the order they are listed.
        for (EdictNum ent{1}; ent.number < num_edicts; ent.number++) {
            if (!ent.IsFree() && PR_GetString(ent->classname) == classname)
                return ent;
        }
        return WORLD;
    }

    // A second player, who has no connection and so just stands there.
    static EdictNum AddRival()
    {
        // This is the second client's entity, so the game must have been started with maxplayers
        // 2. With no client to go through the sign-on, the two program functions are run by hand,
        // the parameters before the spawn that takes them up. Called again, it brings a dead rival
        // back to life.
        const EdictNum rival{2};
        rival->net_name = PR_AllocString("rival");
        progs_globals->self = rival;
        PR_ExecuteProgram(progs_globals->set_new_parms);
        PR_ExecuteProgram(progs_globals->put_client_in_server);
        return rival;
    }

    // A slab across the room.
    static MapEntity Across(const char* classname, float x, const formats::Keys& keys = {})
    {
        // It spans the full width of the room and is 128 high, so whoever walks along +x has to
        // pass through it.
        return {classname, {}, keys, {Box({x, -512, 0}, {x + 16, 512, 128})}};
    }

    formats::Map room = formats::BoxRoom({-512, -512, 0}, {512, 512, 320});
};

TEST_F(Logic, JumpsOnceForEachPressAndIsHurtByALongFall)
{
    Start({});
    float peak = 0;
    Type("+jump");
    // The predicate records the peak and should never come true, so the call runs to its limit
    // with the button held. Being back at 24 by then shows that holding it did not start another
    // jump.
    EXPECT_FALSE(PlayUntil([&] { return (peak = std::max(peak, PLAYER->origin.z)) > 80; }, 1));
    EXPECT_GT(peak, 24 + 40);
    EXPECT_NEAR(PLAYER->origin.z, 24, 0.1);
    EXPECT_EQ(PLAYER->health, 100);

    Type("-jump; sv_gravity 1600");
    // The head is at 280 + 32 = 312, just under the ceiling at 320. The fall of 256 units at
    // gravity 1600 takes about 0.57 seconds and ends at about 905 units a second.
    MoveTo({0, 0, 280});
    Wait(1);
    EXPECT_EQ(cl.stats[STAT_HEALTH], 90);
}

TEST_F(Logic, SwimsUpAndClimbsOut)
{
    room.brushes.push_back(Box({-512, -512, 0}, {512, 512, 128}, "*water", formats::Fill::Water));
    // The ledge stands 144 high against 128 for the water, so the player has to climb 16 units out
    // of it.
    room.brushes.push_back(Box({128, -512, 0}, {512, 512, 144}));
    Start({});
    EXPECT_EQ(PLAYER->water_level, 3);
    Type("+forward");
    EXPECT_TRUE(DoUntil("jump", [] { return PLAYER->origin.x > 160; }));
}

TEST_F(Logic, CollectsOnlyWhatIsOfUse)
{
    Start({{"pickup_health", {100, 0, 0}},
           {"pickup_cells", {170, 0, 40}},
           {"pickup_embers", {240, 0, 0}},
           {"pickup_launcher", {310, 0, 0}}});
    // He doesn't have the launcher yet, so weapon 1 must stay in hand.
    Type("impulse 2");
    Wait(0.1f);
    EXPECT_EQ(cl.stats[STAT_ACTIVEWEAPON], 1);
    ASSERT_TRUE(DoUntil("forward", [] { return PLAYER->origin.x > 400; }));
    // He arrives with 25 cells, so the pickup gave 20. The launcher brings 5 embers and the pickup
    // before it the other 5. The health stays where it is because he already has 100.
    EXPECT_EQ(cl.stats[STAT_SHELLS], 45);
    EXPECT_EQ(cl.stats[STAT_NAILS], 10);
    EXPECT_EQ(cl.stats[STAT_ACTIVEWEAPON], 2);
    EXPECT_EQ(cl.stats[STAT_AMMO], 10);
    EXPECT_EQ(Find("pickup_cells"), WORLD);
    EXPECT_NE(Find("pickup_health"), WORLD);

    PLAYER->health = 90;
    Type("impulse 10");
    // Now that he is hurt, the health left behind is taken. At 24.5 his feet are half a unit above
    // the floor, which keeps the body out of it.
    MoveTo({100, 0, 24.5f});
    EXPECT_EQ(cl.stats[STAT_HEALTH], 100);
    EXPECT_EQ(cl.stats[STAT_ACTIVEWEAPON], 1);
}

TEST_F(Logic, ASentinelChasesShootsAndFallsToTheArcGun)
{
    // This wall stands between the player and the second sentinel, which faces him from x = -300
    // and must not notice him.
    room.brushes.push_back(Box({-200, -200, 0}, {-184, 200, 320}));
    Start({{"monster_sentinel", {450, 0, 24}, {{"angle", "180"}}},
           {"monster_sentinel", {-300, 0, 24}}});
    const EdictNum sentinel = Find("monster_sentinel");
    const EdictNum behind_wall{sentinel.number + 1};
    ASSERT_TRUE(PlayUntil([] { return PLAYER->health < 100; }));
    EXPECT_EQ(PLAYER->health, 91);
    ASSERT_TRUE(PlayUntil([&] { return sentinel->origin.x < 140; }));
    EXPECT_FALSE(behind_wall->enemy);

    MoveTo({140, 0, 24.5f}, sentinel);
    ASSERT_TRUE(DoUntil("attack", [&] { return sentinel->health <= 0; }));
    Wait(1);
    // Three shots out of 25 cells. A sentinel starts with 60 health, so they took 20 each on
    // average or more.
    EXPECT_EQ(cl.stats[STAT_SHELLS], 22);
    EXPECT_EQ(cl.stats[STAT_MONSTERS], 1);
    EXPECT_EQ(cl.stats[STAT_TOTALMONSTERS], 2);
    EXPECT_EQ(sentinel->frame, 27);
    EXPECT_EQ(sentinel->solid, SOLID_NOT);
}

TEST_F(Logic, AnEmberFliesAndItsBlastIsStoppedByWalls)
{
    // The two neighbours stand 90 units to either side of the one that is hit, so distance alone
    // would treat them alike. Only the wall from y = -60 to -44 spares the third.
    room.brushes.push_back(Box({300, -60, 0}, {512, -44, 320}));
    Start({{"pickup_launcher"},
           {"monster_sentinel", {400, 0, 24}},
           {"monster_sentinel", {400, 90, 24}},
           {"monster_sentinel", {400, -90, 24}}});
    const EdictNum struck = Find("monster_sentinel");
    const EdictNum beside{struck.number + 1}, sheltered{struck.number + 2};
    Do("attack");
    // The ember is still on its way; a shot that struck at once would have done its harm by now.
    EXPECT_EQ(struck->health, 60);
    Wait(0.6f);
    EXPECT_LE(struck->health, 0);
    EXPECT_THAT(beside->health, testing::AllOf(testing::Gt(0), testing::Lt(60)));
    EXPECT_EQ(NUM_FOR_EDICT(beside->enemy), PLAYER);
    EXPECT_EQ(sheltered->health, 60);
    EXPECT_EQ(PLAYER->health, 100);
}

TEST_F(Logic, AnEmptyArcGunIsRecharged)
{
    Start({});
    Type("give s 0");
    // A shot with no cells must not take the count below zero.
    Do("attack");
    EXPECT_EQ(PLAYER->ammo_shells, 0);
    Wait(15);
    EXPECT_EQ(PLAYER->ammo_shells, 5);
}

TEST_F(Logic, ADoorOpensForAPlayerAndGivesWayWhenBlocked)
{
    Start({Across("mover_door", 200, {{"move", "0 0 120"}, {"speed", "400"}, {"wait", "1"}}),
           {"monster_sentinel", {-400, 400, 24}}});
    // Keeps the sentinel, which is only here to block the door, from going after the player.
    Type("notarget");
    const EdictNum door = Find("mover_door");
    EXPECT_EQ(door->origin.z, 0);
    ASSERT_TRUE(DoUntil("forward", [] { return PLAYER->origin.x > 400; }));
    EXPECT_EQ(door->origin.z, 120);

    const EdictNum sentinel = Find("monster_sentinel");
    // Puts the sentinel under the raised door. Its head is at 24.5 + 32 = 56.5, so the door comes
    // down past 100, meets it and has to go back up to 120. Once the sentinel is gone, the door
    // can close all the way.
    MoveTo({208, 400, 24.5f}, sentinel);
    ASSERT_TRUE(PlayUntil([&] { return door->origin.z < 100; }));
    ASSERT_TRUE(PlayUntil([&] { return door->origin.z == 120; }));
    MoveTo({-400, 400, 24.5f}, sentinel);
    EXPECT_TRUE(PlayUntil([&] { return door->origin.z == 0; }));
}

TEST_F(Logic, ALiftCarriesItsRiderAndReturns)
{
    Start({{"mover_lift", {}, {{"move", "0 0 128"}}, {Box({100, -64, 0}, {228, 64, 8})}}});
    const EdictNum lift = Find("mover_lift");
    ASSERT_TRUE(DoUntil("forward", [] { return PLAYER->origin.x > 100; }));
    Wait(5);
    // The lift's travel, its thickness, and the height of the player's origin above his feet.
    EXPECT_NEAR(PLAYER->origin.z, 128 + 8 + 24, 0.1);
    ASSERT_TRUE(DoUntil("forward", [] { return PLAYER->origin.x > 300; }));
    EXPECT_TRUE(PlayUntil([&] { return lift->origin.z == 0; }));
}

TEST_F(Logic, ASecretCountsOnceAndATeleporterTurnsThePlayer)
{
    Start({Across("zone_secret", 100),
           Across("zone_teleport", 200, {{"target", "there"}}),
           {"teleport_target", {-300, -300, 24}, {{"targetname", "there"}, {"angle", "90"}}}});
    // A player walking along +x can only get below 0 by way of the teleporter.
    ASSERT_TRUE(DoUntil("forward", [] { return PLAYER->origin.x < 0; }));
    // He still walks when he arrives, now along +y, so a few units are allowed for the frames
    // until the button is up.
    EXPECT_NEAR(PLAYER->origin.y, -300, 8);
    EXPECT_EQ(cl.viewangles[YAW], 90);
    EXPECT_EQ(cl.stats[STAT_SECRETS], 1);
    EXPECT_EQ(cl.stats[STAT_TOTALSECRETS], 1);
}

TEST_F(Logic, DiesAndComesBackWithTheKitHeArrivedIn)
{
    Start({Across("zone_hurt", 200, {{"damage", "50"}})});
    // Spends a cell, so that the 25 at the end show that the kit was given anew.
    Do("attack");
    MoveTo({208, 0, 24.5f});
    Wait(1.2f);
    EXPECT_EQ(PLAYER->health, 25);
    ASSERT_TRUE(PlayUntil([] { return PLAYER->health <= 0; }));
    // Pressed this soon after death, the button must not bring him back: a second later he still
    // lies there without a weapon.
    Do("attack");
    Wait(1);
    EXPECT_EQ(PLAYER->frame, 20);
    EXPECT_EQ(cl.stats[STAT_WEAPON], 0);

    Do("attack");
    EXPECT_EQ(cl.stats[STAT_HEALTH], 100);
    EXPECT_EQ(cl.stats[STAT_SHELLS], 25);
    EXPECT_EQ(PLAYER->origin.x, 0);
}

TEST_F(Logic, TheExitLeadsThroughAnIntermissionWithTheKit)
{
    dir.Write("kx1/maps/next.bsp", BuildMap(formats::BoxRoom()).bsp);
    Start({{"pickup_launcher"},
           Across("zone_exit", 100, {{"map", "next"}}),
           {"camera_intermission", {-400, 0, 200}, {{"angles", "20 45 0"}}}});
    // A value he could not have by default, to show that his health is carried over.
    PLAYER->health = 77;
    ASSERT_TRUE(DoUntil("forward", [] { return cl.intermission != Intermission::None; }));
    // Neither this press nor 20 seconds of waiting may end the intermission. It must not cost an
    // ember either, as the 5 at the end show.
    Do("attack");
    Wait(20);
    EXPECT_EQ(sv.name, "room");
    EXPECT_EQ(PLAYER->origin, (Vec3{-400, 0, 200}));
    EXPECT_EQ(PLAYER->angles, (Vec3{20, 45, 0}));

    Do("jump");
    // The server takes the new name before the client has signed on again, so both are awaited.
    ASSERT_TRUE(PlayUntil([] { return sv.name == "next" && InGame(); }));
    EXPECT_EQ(cl.stats[STAT_HEALTH], 77);
    EXPECT_EQ(cl.stats[STAT_ACTIVEWEAPON], 2);
    EXPECT_EQ(cl.stats[STAT_NAILS], 5);
}

TEST_F(Logic, ASavedGameGoesOnInMidFlight)
{
    Start({{"pickup_launcher"},
           {"monster_sentinel", {450, 0, 24}},
           Across("zone_secret", -8),
           Across("mover_door", -64, {{"move", "0 0 120"}, {"speed", "60"}})});
    Do("attack");
    Type("save mid");
    // Starts the room afresh, so that what is found after the load must come from the save: the
    // secret found, the launcher taken, the door half open and the ember in the air, which then
    // kills the sentinel.
    Enter("map room");
    Enter("load mid");
    EXPECT_EQ(cl.stats[STAT_SECRETS], 1);
    EXPECT_EQ(cl.stats[STAT_MONSTERS], 0);
    EXPECT_EQ(Find("pickup_launcher"), WORLD);
    EXPECT_LT(Find("mover_door")->origin.z, 100);
    Wait(5);
    EXPECT_EQ(cl.stats[STAT_MONSTERS], 1);
    EXPECT_EQ(cl.stats[STAT_NAILS], 4);
    EXPECT_EQ(Find("mover_door")->origin.z, 120);
}

TEST_F(Logic, DeathmatchCountsFragsUpToTheLimit)
{
    Start({{"spawn_deathmatch", {-300, 0, 24}},
           {"spawn_deathmatch", {300, 0, 24}},
           {"monster_sentinel", {0, 300, 24}},
           {"pickup_cells", {0, -300, 0}}},
          "maxplayers 2; deathmatch 1; fraglimit 1");
    EXPECT_EQ(Find("monster_sentinel"), WORLD);
    const EdictNum rival = AddRival();
    EXPECT_EQ(rival->origin.x, -PLAYER->origin.x);

    const EdictNum cells = Find("pickup_cells");
    MoveTo({0, -300, 24.5f});
    // Steps away, so that the cells are not taken again as soon as they return. Until then the
    // entity stays, with modelindex 0, and can't be seen.
    MoveTo({0, 0, 24.5f});
    EXPECT_EQ(cells->modelindex, 0);
    EXPECT_TRUE(PlayUntil([&] { return cells->modelindex != 0; }, 21));

    Type("kill");
    Wait(1.5f);
    Do("jump");
    EXPECT_EQ(cl.scores[0].frags, -1);
    // The suicide left him at -1, so two kills bring him to 0 and then to the limit of 1. The
    // intermission is checked before each, since neither the suicide nor the first kill may end
    // the game.
    for (const int frags : {0, 1}) {
        EXPECT_EQ(cl.intermission, Intermission::None);
        MoveTo({0, 0, 24.5f});
        MoveTo({100, 0, 24.5f}, AddRival());
        EXPECT_TRUE(DoUntil("attack", [&] { return rival->health <= 0; }));
        EXPECT_EQ(cl.scores[0].frags, frags);
    }
    EXPECT_TRUE(PlayUntil([] { return cl.intermission != Intermission::None; }));
    EXPECT_TRUE(PlayUntil([] { return InGame() && cl.intermission == Intermission::None; }, 15));
}

TEST_F(Logic, AlliesInCoopStartApartAndCannotHurtEachOther)
{
    Start({{"spawn_deathmatch", {200, 0, 24}}}, "maxplayers 2; coop 1");
    const EdictNum ally = AddRival();
    EXPECT_EQ(PLAYER->origin.x, 0);
    EXPECT_EQ(ally->origin.x, 200);
    // The ally stands straight ahead at x = 200, in the line of fire. The spent cells show that
    // there were shots he could have been hurt by.
    Do("attack", 1);
    EXPECT_LT(PLAYER->ammo_shells, 25);
    EXPECT_EQ(ally->health, 100);
}

} // namespace
