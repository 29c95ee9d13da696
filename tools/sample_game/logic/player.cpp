// The surveyor: entering and leaving, jumping and swimming, dying and coming back.
#include "sample_game/logic/logic.h"

namespace sample::logic {
namespace {

// Each frame player_pre_think chooses between the intermission, waiting to respawn and jumping,
// and player_post_think deals with landing, weapons and animation. A life begins in EnterLevel,
// which reads the kit from the spawn parameters, and ends in FallDead; AwaitRespawn then leads
// back to EnterLevel. The parameters must be filled before that, by PackNewKit, set_change_parms
// or CopySpawnParms. Health at or below zero is what marks a player as dead throughout.
constexpr double EYE_HEIGHT = 22;
constexpr double DEAD_EYE_HEIGHT = -10;
constexpr double JUMP_SPEED = 280;
constexpr double SWIM_SPEED = 120;
constexpr double CLIMB_OUT_SPEED = 330;
constexpr double LOUD_FALL_SPEED = 340;
constexpr double HARMFUL_FALL_SPEED = 700;
constexpr double FALL_DAMAGE = 10;
constexpr double RESPAWN_SECONDS = 1;
constexpr double ELBOW_ROOM = 56; // between two bodies' centres
constexpr int WAIST_DEEP = 2;     // water_level
constexpr int STARTING_CELLS = 25;

constexpr Animation STAND{0, 4};
constexpr Animation RUN{4, 6};
constexpr Animation FIRE{10, 3};
constexpr Animation FLINCH{13, 2};
constexpr Animation FALL{15, 6};

constexpr Field<Float> hurt_at{"hurt_at"};
constexpr Field<Float> jump_held{"jump_held"};
constexpr Field<Float> fall_speed{"fall_speed"};
constexpr Field<Float> was_wet{"was_wet"};

// What a player takes from level to level, in the order of the spawn parameters.
constexpr std::pair<Field<Float>, int> KIT[] = {
    {health, FULL_HEALTH},   {items, ARC_GUN}, {weapon, ARC_GUN},
    {cells, STARTING_CELLS}, {embers, 0},
};

constexpr Procedure PackNewKit{"set_new_parms"};
constexpr Procedure Enter{"put_client_in_server"};
constexpr Procedure Cry{"player_hurt"};
constexpr Procedure Die{"player_die"};
constexpr Function<Float(Entity)> RoomAt{"room_at"}; // how far the nearest rival is from a spot
constexpr Function<Entity()> ChooseSpot{"choose_spot"};

void MeasureRoom(const Entity& spot)
{
    // The answer when no living rival is about.
    Float room = 10000;
    ForEachPlayer([&](const Entity& rival) {
        If(rival != self && rival[health] > 0,
           [&] { room = Min(room, Distance(rival[origin], spot[origin])); });
    });
    Return(room);
}

// The level's start when that is free and this is no deathmatch; otherwise, with some luck thrown
// in, the deathmatch spot that is farthest from everyone.
void FindBestSpot()
{
    Entity best = Find(world, classname, "spawn_player");
    If(best && !global::deathmatch && RoomAt(best) > ELBOW_ROOM, [&] { Return(best); });

    // A spot with a rival within 56 scores zero or less and so is never taken. If that goes for
    // all of them, `best` is still the level's start, and MoveToSpot clears it.
    Float best_score = 0;
    Entity spot = Find(world, classname, "spawn_deathmatch");
    While(spot, [&] {
        const Float score = (RoomAt(spot) - ELBOW_ROOM) * (1 + Random());
        If(score > best_score, [&] {
            best = spot;
            best_score = score;
        });
        spot = Find(spot, classname, "spawn_deathmatch");
    });
    Return(best);
}

// Two bodies in one place would both be stuck, so whoever stands there makes way for good.
void MoveToSpot(const Entity& player, const Entity& spot)
{
    Entity body = FindInRadius(spot[origin], ELBOW_ROOM);
    While(body, [&] {
        // Damage equal to the body's health brings it to exactly 0, which ApplyDamage treats as
        // death.
        If(body != player, [&] { Hurt(body, world, body[health]); });
        body = body[chain];
    });

    SetOrigin(player, spot[origin] + UP);
    player[angles] = spot[angles];
    player[fix_angle] = 1;
    player[velocity] = Vec3{};
    // Otherwise NoticeLanding could take the speed of an earlier fall for a landing here.
    player[fall_speed] = 0;
    player[flags] = player[flags] & ~FLAG_ONGROUND;
}

void EnterLevel()
{
    // The loops in DefineKit count through KIT in the same way, so the order of its rows decides
    // which parameter holds what.
    int parm = 1;
    for (const auto& [field, fresh] : KIT)
        self[field] = global::Parm(parm++);

    self[classname] = "player";
    self[movetype] = MOVETYPE_WALK;
    self[solid] = SOLID_SLIDEBOX;
    self[take_damage] = VULNERABLE;
    self[view_offset] = UP * EYE_HEIGHT;
    self[on_hurt] = Cry;
    self[on_death] = Die;
    self[ready_at] = now + 0.3; // the press that brought the player back is not a shot
    SetModel(self, "progs/player.mdl");
    SetSize(self, BODY_MINS, BODY_MAXS);
    PlaceAt(self, ChooseSpot());
    ShowWeapon();
    If(IsMultiplayer(), [] { ShowEffect(TEMP_TELEPORT, self[origin]); });
}

void ScoreDeath()
{
    If(IsPlayer(other) && other != self,
       [] {
           other[frags] += 1;
           BroadcastPrint(other[net_name], " sank ", self[net_name], "\n");
       })
        .ElseIf(other[flags] & FLAG_MONSTER,
                [] { BroadcastPrint(self[net_name], " was stopped by a sentinel\n"); })
        .Else([] {
            If(global::deathmatch, [] { self[frags] -= 1; });
            BroadcastPrint(self[net_name], " went under\n");
        });
}

void FallDead()
{
    ScoreDeath();
    Play(self, VOICE_CHANNEL, "player/die.wav");
    // client_kill comes here with health still above zero, and a heavy hit leaves it below. Either
    // becomes 0, which is what sends player_pre_think to AwaitRespawn.
    self[health] = 0;
    self[hurt_at] = now;
    self[movetype] = MOVETYPE_TOSS;
    self[solid] = SOLID_NOT;
    self[view_offset] = UP * DEAD_EYE_HEIGHT;
    self[angles] = MakeVector(0, self[angles][YAW], 0);
    self[weapon_model] = "";
}

// The level goes on as it is; the player returns with the kit that he arrived in.
void AwaitRespawn()
{
    If(now > self[hurt_at] + RESPAWN_SECONDS && (self[button0] || self[button2]), [] {
        // EnterLevel reads the spawn parameters, so they have to be fetched first.
        CopySpawnParms(self);
        Enter();
    });
}

// At the surface, with a wall ahead, a stroke is strong enough to get onto the bank.
void SwimUp()
{
    self[velocity][2] = SWIM_SPEED;
    If(self[water_level] == WAIST_DEEP, [] {
        AnglesToVectors(MakeVector(0, self[view_angle][YAW], 0));
        // A fraction below 1 means that there is a wall within 32 units ahead.
        TraceLine(self[origin], self[origin] + global::v_forward * 32, HIT_WALLS, self);
        If(global::trace_fraction < 1, [] { self[velocity][2] = CLIMB_OUT_SPEED; });
    });
}

void HandleJump()
{
    If(!self[button2], [] { self[jump_held] = 0; })
        .ElseIf(self[water_level] >= WAIST_DEEP, SwimUp)
        .ElseIf((self[flags] & FLAG_ONGROUND) && !self[jump_held], [] {
            // Stays set until the button is let go, so holding it gives one jump and not a row of
            // them.
            self[jump_held] = 1;
            // Subtracting clears the bit correctly only because the condition above has found it
            // set.
            self[flags] -= FLAG_ONGROUND;
            self[velocity][2] += JUMP_SPEED;
            Play(self, VOICE_CHANNEL, "player/jump.wav");
        });
}

void NoticeLanding()
{
    const Float wet = self[water_level] > 0;
    If(wet && !self[was_wet], [] { Play(self, ANY_CHANNEL, "player/splash.wav"); });
    self[was_wet] = wet;

    If((self[flags] & FLAG_ONGROUND) && !wet && self[fall_speed] > LOUD_FALL_SPEED, [] {
        Play(self, ANY_CHANNEL, "player/land.wav");
        If(self[fall_speed] > HARMFUL_FALL_SPEED, [] { Hurt(self, world, FALL_DAMAGE); });
    });
    // Stored for the next frame, because landing has already stopped the fall by the time this
    // runs. A fall at 500 is thus heard but does no harm; one at 750 costs 10 health.
    self[fall_speed] = -self[velocity][2];
}

void Animate()
{
    const Float since_hurt = (now - self[hurt_at]) / TICK;
    const Float since_shot = (now - self[fired_at]) / TICK;
    const Float pace = VectorLength(MakeVector(self[velocity][0], self[velocity][1], 0));
    // The first match wins, so death hides a flinch and a flinch hides a shot. With a tick of 0.1
    // seconds a flinch shows for 0.2 and a shot for 0.3.
    If(self[health] <= 0, [&] { self[frame] = FALL.Once(since_hurt); })
        .ElseIf(since_hurt < FLINCH.count, [&] { self[frame] = FLINCH.Once(since_hurt); })
        .ElseIf(since_shot < FIRE.count, [&] { self[frame] = FIRE.Once(since_shot); })
        .ElseIf(pace > 30, [] { self[frame] = RUN.Looped(now / TICK); })
        .Else([] { self[frame] = STAND.Looped(now * 4); });
}

void DefineKit()
{
    PackNewKit.Define([] {
        int parm = 1;
        for (const auto& [field, fresh] : KIT)
            global::Parm(parm++) = fresh;
    });
    Define("set_change_parms", [] {
        // Survivors outside deathmatch keep what they have, wounds included; everyone else starts
        // the next level afresh.
        If(global::deathmatch || !IsLivePlayer(self), [] { PackNewKit(); }).Else([] {
            int parm = 1;
            for (const auto& [field, fresh] : KIT)
                global::Parm(parm++) = self[field];
        });
    });
}

// The engine runs these for a client that is still signing on, too.
void DefineFrame()
{
    Define("player_pre_think", [] {
        If(!IsPlayer(self), [] { Return(); });
        // The intermission comes first, so a player who is dead when the level ends goes to the
        // camera too and does not respawn.
        If(next_map != "", [] { AttendIntermission(); })
            .ElseIf(self[health] <= 0, AwaitRespawn)
            .Else(HandleJump);
    });
    Define("player_post_think", [] {
        If(!IsPlayer(self) || next_map != "", [] { Return(); });
        // The test is repeated because a step may kill: a hard landing goes through Hurt, and then
        // the weapons must not run.
        If(self[health] > 0, NoticeLanding);
        If(self[health] > 0, [] { HandleWeapons(); });
        If(self[health] > 0, [] { ShowWeapon(); });
        Animate();
    });
}

} // namespace

void DefinePlayer()
{
    DefineKit();
    DefineFrame();
    RoomAt.Define(MeasureRoom);
    ChooseSpot.Define(FindBestSpot);
    PlaceAt.Define(MoveToSpot);
    Enter.Define(EnterLevel);
    Die.Define(FallDead);
    Cry.Define([] {
        self[hurt_at] = now;
        Play(self, VOICE_CHANNEL, "player/hurt.wav");
    });

    Define("client_kill", [] {
        If(self[take_damage], [] {
            self[take_damage] = 0;
            // With `other` equal to `self`, ScoreDeath credits no rival and in deathmatch takes a
            // point off.
            other = self;
            Die();
        });
    });
    Define("client_connect",
           [] { If(IsMultiplayer(), [] { BroadcastPrint(self[net_name], " comes ashore\n"); }); });
    Define("client_disconnect", [] {
        If(IsMultiplayer(), [] { BroadcastPrint(self[net_name], " has sailed\n"); });
        // ForEachPlayer goes by the class name, so this takes the free slot out of its rounds.
        self[classname] = "";
        for (const Field<Float>& field : {health, frags, take_damage, solid, movetype, modelindex})
            self[field] = 0;
        SetOrigin(self, self[origin]);
    });
}

} // namespace sample::logic
