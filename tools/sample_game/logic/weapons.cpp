// The surveyor's two tools: the arc gun, which strikes at once, and the ember launcher.
#include "sample_game/logic/logic.h"

#include "formats/palette.h"

namespace sample::logic {
namespace {

constexpr double ARC_RANGE = 1200;
constexpr double ARC_DAMAGE = 20;
constexpr double EMBER_SPEED = 850;
constexpr double BLAST_DAMAGE = 100;
constexpr double BLAST_RADIUS = 150;
constexpr double BLAST_PUSH = 5; // speed for each point of damage
constexpr Animation BLAST{0, 6};
constexpr Animation RECOIL{1, 4};
constexpr int CYCLE_IMPULSE = 10;

// The suit's dynamo keeps a few cells charged, so that nobody is ever left unarmed.
constexpr int DYNAMO_CELLS = 5;
constexpr double DYNAMO_SECONDS = 2;
constexpr Field<Float> charged_at{"charged_at"};

constexpr Procedure FireArc{"fire_arc"};
constexpr Procedure FireEmber{"fire_ember"};
constexpr Procedure Explode{"explode"};
constexpr Procedure FadeBlast{"fade_blast"};

struct Weapon {
    int item; // also its impulse
    Field<Float> ammo;
    int ammo_icon; // a bit of `items`
    double reload_seconds;
    const char* view_model;
    const char* sound;
    Procedure fire;
};

constexpr Weapon WEAPONS[] = {
    {ARC_GUN, cells, 0x100, 0.35, "progs/v_arcgun.mdl", "weapons/arc.wav", FireArc},
    {LAUNCHER, embers, 0x200, 0.8, "progs/v_launcher.mdl", "weapons/launch.wav", FireEmber},
};

void WithWeaponInHand(void (*body)(const Weapon&))
{
    for (const Weapon& kind : WEAPONS)
        If(self[weapon] == kind.item, [&] { body(kind); });
}

// Where the view model shows it.
Expr<Vector> ArcMuzzle()
{
    return Eye(self) + global::v_forward * 28 + global::v_right * 5.5 - global::v_up * 7;
}

void StrikeWithArc()
{
    TraceLine(Eye(self), Eye(self) + global::v_forward * ARC_RANGE, HIT_ANYTHING, self);
    const Entity struck = global::trace_ent;
    const Vector end = global::trace_end_pos;

    WriteByte(TO_ALL_UNRELIABLY, svc_temp_entity);
    WriteByte(TO_ALL_UNRELIABLY, TEMP_LIGHTNING2);
    // A client pins a beam with its own player's number to that player's waist.
    WriteShort(TO_ALL_UNRELIABLY, self[colormap] + MAX_SCOREBOARD);
    WritePosition(ArcMuzzle());
    WritePosition(end);
    If(global::trace_fraction < 1, [&] {
        ParticleEffect(end - global::v_forward * 4, global::trace_plane_normal,
                       formats::Shade(formats::Ramp::Aqua, 1), 24);
    });
    self[effects] |= EFFECT_MUZZLEFLASH;
    Hurt(struck, self, ARC_DAMAGE);
}

void LaunchEmber()
{
    const Entity ember =
        Launch(Eye(self) - UP * 6, global::v_forward * EMBER_SPEED, "progs/ember.mdl");
    ember[touch] = Explode;
}

// What was struck takes the whole blast. The rest are shielded by distance and by walls.
void HurtByBlast(const Entity& body)
{
    Float amount = Ceil(BLAST_DAMAGE * (1 - Distance(body[origin], self[origin]) / BLAST_RADIUS));
    If(body == other, [&] { amount = BLAST_DAMAGE; });
    If(amount > 0 && (body == other || Sees(self, body[origin])), [&] {
        If(body[movetype] == MOVETYPE_WALK, [&] {
            body[velocity] += Normalize(body[origin] - self[origin]) * (amount * BLAST_PUSH);
        });
        If(body == self[owner], [&] { amount = Ceil(amount / 2); });
        Hurt(body, self[owner], amount);
    });
}

// The ember becomes its own fireball, a little way back from the surface.
void ExplodeEmber()
{
    self[solid] = SOLID_NOT;
    SetOrigin(self, self[origin] - Normalize(self[velocity]) * 12);
    Entity body = FindInRadius(self[origin], BLAST_RADIUS);
    While(body, [&] {
        If(body[take_damage], [&] { HurtByBlast(body); });
        body = body[chain];
    });

    ShowEffect(TEMP_EXPLOSION, self[origin]);
    self[movetype] = MOVETYPE_NONE;
    self[velocity] = Vec3{};
    SetModel(self, "progs/blast.spr");
    SetState(BLAST.first, FadeBlast);
}

void ChooseWeapon()
{
    Float wanted = self[impulse];
    self[impulse] = 0;
    If(wanted == CYCLE_IMPULSE, [&] { wanted = ARC_GUN + LAUNCHER - self[weapon]; });
    for (const Weapon& kind : WEAPONS)
        If(wanted == kind.item && (self[items] & kind.item), [&] { self[weapon] = kind.item; });
}

void PullTrigger(const Weapon& kind)
{
    self[ready_at] = now + kind.reload_seconds;
    If(self[kind.ammo] < 1, [] { Play(self, TOOL_CHANNEL, "weapons/empty.wav"); }).Else([&] {
        self[kind.ammo] -= 1;
        self[fired_at] = now;
        self[punch_angle][PITCH] = -2;
        Play(self, TOOL_CHANNEL, kind.sound);
        AnglesToVectors(self[view_angle]);
        kind.fire();
    });
}

void TurnDynamo()
{
    If(self[cells] >= DYNAMO_CELLS, [] {
        self[charged_at] = now;
    }).ElseIf(now > self[charged_at] + DYNAMO_SECONDS, [] {
        self[charged_at] = now;
        self[cells] += 1;
    });
}

void Display(const Weapon& kind)
{
    self[weapon_model] = kind.view_model;
    self[current_ammo] = self[kind.ammo];
    self[items] = (self[items] & (ARC_GUN | LAUNCHER)) | kind.ammo_icon;

    const Float progress = (now - self[fired_at]) / kind.reload_seconds;
    self[weapon_frame] = 0;
    If(progress < 1, [&] { self[weapon_frame] = RECOIL.Once(progress * RECOIL.count); });
}

} // namespace

void DefineWeapons()
{
    FireArc.Define(StrikeWithArc);
    FireEmber.Define(LaunchEmber);
    Explode.Define(ExplodeEmber);
    FadeBlast.Define([] {
        If(self[frame] < BLAST.Last(), [] { SetState(self[frame] + 1, FadeBlast); }).Else([] {
            Remove(self);
        });
    });

    // A change of weapon that is asked for during a reload waits for its end.
    HandleWeapons.Define([] {
        TurnDynamo();
        If(now >= self[ready_at], [] {
            ChooseWeapon();
            If(self[button0], [] { WithWeaponInHand(PullTrigger); });
        });
    });
    ShowWeapon.Define([] { WithWeaponInHand(Display); });
}

} // namespace sample::logic
