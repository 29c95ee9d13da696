// The clockwork sentinel. It keeps watch, closes in on whoever it sees, and shoots sparks.
// Each state is a think function that shows one frame a tick.
#include "sample_game/logic/logic.h"

namespace sample::logic {
namespace {

// Runs the sentinel as a chain of think procedures, each of which shows a frame and names its
// successor. Watch looks for prey and calls Alert, which stores the enemy and hands over to Chase;
// Chase then walks, stands its ground, attacks or gives up. Attack and Flinch play through and
// return to Chase, while Collapse ends the chain. The procedures share enemy, frame, think and
// ready_at, the time before which no new attack begins.
constexpr double SENTINEL_HEALTH = 60;
constexpr double SIGHT_RANGE = 800;
constexpr double HEARING_RANGE = 200; // within it, standing behind is no help
constexpr double KEEP_AWAY = 130;
constexpr double STRIDE = 11;
constexpr double TURN = 25; // degrees a tick
constexpr double SPARK_SPEED = 480;
constexpr double FLINCH_CHANCE = 0.5;

constexpr Animation STAND{0, 4};
constexpr Animation WALK{4, 8};
constexpr Animation ATTACK{12, 6};
constexpr Animation FLINCH{18, 2};
constexpr Animation COLLAPSE{20, 8};
constexpr int FIRING_FRAME = 15;

constexpr Field<Float> steps{"steps"};

constexpr Procedure Watch{"sentinel_watch"};
constexpr Procedure Chase{"sentinel_chase"};
constexpr Procedure Attack{"sentinel_attack"};
constexpr Procedure Flinch{"sentinel_flinch"};
constexpr Procedure Collapse{"sentinel_collapse"};
constexpr Procedure TakeHit{"sentinel_hurt"};
constexpr Procedure Die{"sentinel_die"};
constexpr Procedure SparkHits{"spark_hits"};
constexpr Function<void(Entity)> Alert{"sentinel_alert"};

Expr<Float> IsPrey(const Expr<Entity>& ent)
{
    return IsLivePlayer(ent) && ent[take_damage] && !(ent[flags] & FLAG_NOTARGET);
}

void FaceEnemy()
{
    self[ideal_yaw] = VectorToYaw(self[enemy][origin] - self[origin]);
    ChangeYaw();
}

// Shows the next frame, and after the last one goes back to the chase.
void PlayOn(Animation animation, const Procedure& state)
{
    // The last frame calls Chase at once instead of scheduling it, so no tick is lost between the
    // two states.
    If(self[frame] < animation.Last(), [&] { SetState(self[frame] + 1, state); }).Else([] {
        Chase();
    });
}

void KeepWatch()
{
    // This comes before the tests because they may return early, and the next watch must be
    // scheduled by then.
    SetState(STAND.Looped(now * 4), Watch);
    const Entity seen = CheckClient();
    If(!IsPrey(seen), [] { Return(); });

    const Vector toward = seen[origin] - self[origin];
    const Float distance = VectorLength(toward);
    AnglesToVectors(self[angles]);
    // Only the sign of the dot product counts, so toward needs no normalizing: anything above 0
    // lies in the half of the world ahead.
    const Float noticed = distance < HEARING_RANGE || Dot(toward, global::v_forward) > 0;
    If(noticed && distance < SIGHT_RANGE && Sees(self, Eye(seen)), [&] { Alert(seen); });
}

void RaiseAlarm(const Entity& intruder)
{
    // This must be asked before enemy is set below. A sentinel that already has an enemy changes
    // its target without a new cry or delay, and its current state plays on.
    If(!self[enemy], [] {
        Play(self, VOICE_CHANNEL, "sentinel/alert.wav");
        self[ready_at] = now + 0.6;
        self[think] = Chase;
    });
    self[enemy] = intruder;
    self[goal_entity] = intruder;
}

void Walk()
{
    self[steps] += 1;
    SetState(WALK.Looped(self[steps]), Chase);
    If(!(self[steps] & 3), [] { Play(self, ANY_CHANNEL, "sentinel/step.wav"); });
    MoveToGoal(STRIDE);
}

void ChaseEnemy()
{
    If(!IsPrey(self[enemy]), [] {
        // Clearing the enemy makes the next Alert count as a first sighting again, with its cry
        // and its 0.6 seconds of grace.
        self[enemy] = world;
        SetState(STAND.first, Watch);
        Return();
    });

    const Float distance = Distance(self[enemy][origin], self[origin]);
    const Float in_sight = distance < SIGHT_RANGE && Sees(self, Eye(self[enemy]));
    // The order matters: a sentinel that is ready shoots even at close quarters, and one that is
    // not holds still within 130 units. Without a line of sight it walks on, however near the
    // enemy is.
    If(in_sight && now > self[ready_at], [] { SetState(ATTACK.first, Attack); })
        .ElseIf(in_sight && distance < KEEP_AWAY,
                [] {
                    SetState(STAND.Looped(now * 4), Chase);
                    FaceEnemy();
                })
        .Else(Walk);
}

void ShootSpark()
{
    const Float skill = CvarValue("skill");
    const Entity spark =
        Launch(Eye(self), Normalize(self[enemy][origin] + UP * 8 - Eye(self)) * SPARK_SPEED,
               "progs/spark.mdl");
    spark[touch] = SparkHits;
    // Skill 0 gives 6 damage and a wait of 1.6 to 2.6 seconds; skill 3 gives 15 damage and 0.7 to
    // 1.7 seconds.
    spark[damage] = 6 + 3 * skill;
    self[ready_at] = now + 1.6 - 0.3 * skill + Random();
    Play(self, TOOL_CHANNEL, "sentinel/shoot.wav");
}

void ReactToHit()
{
    If(IsPrey(other), [] { Alert(other); });
    Play(self, VOICE_CHANNEL, "sentinel/hurt.wav");
    // An attack that has begun is never broken off by a flinch.
    If(self[think] != Attack && Random() < FLINCH_CHANCE, [] { SetState(FLINCH.first, Flinch); });
}

void BreakDown()
{
    Play(self, VOICE_CHANNEL, "sentinel/die.wav");
    self[solid] = SOLID_NOT;
    global::killed_monsters += 1;
    WriteByte(TO_ALL, svc_killedmonster);
    SetState(COLLAPSE.first, Collapse);
}

void SpawnSentinel()
{
    // Leaving before the count below keeps a removed sentinel out of the total of monsters to
    // kill.
    If(global::deathmatch || CvarValue("nomonsters"), [] {
        Remove(self);
        Return();
    });
    global::total_monsters += 1;
    self[health] = SENTINEL_HEALTH;
    self[take_damage] = VULNERABLE;
    self[movetype] = MOVETYPE_STEP;
    self[solid] = SOLID_SLIDEBOX;
    self[flags] = FLAG_MONSTER;
    self[view_offset] = UP * 18;
    self[yaw_speed] = TURN;
    self[ideal_yaw] = self[angles][YAW];
    self[on_hurt] = TakeHit;
    self[on_death] = Die;
    SetModel(self, "progs/sentinel.mdl");
    // SetModel also sets the size, so the body's own box has to come after it.
    SetSize(self, BODY_MINS, BODY_MAXS);
    SetOrigin(self, self[origin] + UP);
    Discard(DropToFloor());
    ThinkAfter(self, TICK + Random() * TICK, Watch); // so that they do not all think in one frame
}

} // namespace

// The procedures above are only names until this gives them bodies, which is how states can refer
// to each other in a circle.
void DefineSentinel()
{
    Define("monster_sentinel", SpawnSentinel);
    Watch.Define(KeepWatch);
    Alert.Define(RaiseAlarm);
    Chase.Define(ChaseEnemy);
    TakeHit.Define(ReactToHit);
    Die.Define(BreakDown);
    Flinch.Define([] { PlayOn(FLINCH, Flinch); });
    Attack.Define([] {
        FaceEnemy();
        PlayOn(ATTACK, Attack);
        // PlayOn has already moved the frame on, so the spark leaves as frame 15 is set, once in
        // each attack.
        If(self[frame] == FIRING_FRAME, ShootSpark);
    });
    // After the last frame nothing is scheduled, and the wreck stays as it lies.
    Collapse.Define(
        [] { If(self[frame] < COLLAPSE.Last(), [] { SetState(self[frame] + 1, Collapse); }); });
    SparkHits.Define([] {
        Hurt(other, self[owner], self[damage]);
        ShowEffect(TEMP_KNIGHT_SPIKE, self[origin]);
        Remove(self);
    });
}

} // namespace sample::logic
