// Damage, and the shots that carry it.
#include "sample_game/logic/logic.h"

namespace sample::logic {
namespace {

// Hurt takes health off a victim and then runs the victim's own handler for the hurt or the death,
// while Launch sends a model flying as a new entity owned by `self`. DefineCombat binds both,
// along with Vanish, which removes a shot when its time runs out.
constexpr double SHOT_SECONDS = 6;

constexpr Procedure Vanish{"vanish"};

Expr<Float> AreAllies(const Expr<Entity>& a, const Expr<Entity>& b)
{
    return a != b && a[classname] == b[classname] &&
           (!IsPlayer(a) || global::coop || (CvarValue("teamplay") && a[team] == b[team]));
}

void ApplyDamage(const Entity& victim, const Entity& attacker, const Float& amount)
{
    If(!victim[take_damage] || (victim[flags] & FLAG_GODMODE) || AreAllies(victim, attacker),
       [] { Return(); });

    victim[health] -= amount;
    victim[damage_taken] += amount; // the engine flashes a player's screen from these two
    victim[damage_inflictor] = attacker;

    // The handlers expect the victim in `self` and the attacker in `other`, and the caller still
    // needs its own pair afterwards.
    const Entity outer_self = self;
    const Entity outer_other = other;
    self = victim;
    other = attacker;
    If(self[health] > 0, [] { Call(self[on_hurt]); }).Else([] {
        // Cleared before the handler runs, so a further Hurt on this victim returns at once.
        self[take_damage] = 0;
        Call(self[on_death]);
    });
    self = outer_self;
    other = outer_other;
}

void LaunchShot(const Vector& start, const Vector& flight, const String& look)
{
    const Entity shot = Spawn();
    shot[owner] = self;
    shot[movetype] = MOVETYPE_FLYMISSILE;
    shot[solid] = SOLID_BBOX;
    shot[velocity] = flight;
    shot[angles] = VectorToAngles(flight);
    SetModel(shot, look);
    SetSize(shot, Vec3{}, Vec3{});
    SetOrigin(shot, start);
    ThinkAfter(shot, SHOT_SECONDS, Vanish);
    self[effects] |= EFFECT_MUZZLEFLASH;
    Return(shot);
}

} // namespace

void DefineCombat()
{
    Hurt.Define(ApplyDamage);
    Launch.Define(LaunchShot);
    Vanish.Define([] { Remove(self); });
}

} // namespace sample::logic
