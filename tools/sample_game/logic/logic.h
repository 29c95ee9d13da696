// What the parts of the game's logic share. See formats/script.h for how this C++ becomes
// progs.dat: capitalised If, While and Return run in the game, while plain `for` and helper
// functions run once, here, and leave their statements in line.
#pragma once

#include "formats/script_engine.h"
#include "net/protocol.h"
#include "vm/variables.h"

namespace sample::logic {

using namespace formats::script;

constexpr double TICK = 0.1; // seconds between thinks, and between the frames of an animation

constexpr Vec3 UP{0, 0, 1};
constexpr Vec3 BODY_MINS{-16, -16, -24};
constexpr Vec3 BODY_MAXS{16, 16, 32};

constexpr int VULNERABLE = 2; // take_damage
constexpr int FULL_HEALTH = 100;

constexpr int HIT_ANYTHING = 0; // kinds of trace
constexpr int HIT_WALLS = 1;

// A sound cuts off the last one on the same channel of its entity.
constexpr int ANY_CHANNEL = 0;
constexpr int TOOL_CHANNEL = 1;
constexpr int VOICE_CHANNEL = 2;

// Where a written message goes.
constexpr int TO_ALL_UNRELIABLY = 0;
constexpr int TO_MSG_ENTITY = 1;
constexpr int TO_ALL = 2;

// Bits of `items`, and the counts, that the status bar shows first and second.
constexpr int ARC_GUN = 1;
constexpr int LAUNCHER = 2;
constexpr Field<Float> cells = ammo_shells;
constexpr Field<Float> embers = ammo_nails;

constexpr Field<Action> on_hurt{"on_hurt"}; // both run with the attacker in `other`
constexpr Field<Action> on_death{"on_death"};
constexpr Field<Float> damage{"damage"};
constexpr Field<Float> fired_at{"fired_at"};
constexpr Field<Float> ready_at{"ready_at"}; // when it may shoot, or speak, again
constexpr Field<Vector> home{"home"};
constexpr Field<String> map{"map"};

inline const Global<Entity> last_client{"last_client"};
inline const Global<String> next_map{"next_map"}; // set during the intermission only

// A run of frames in a model.
struct Animation {
    int first;
    int count;

    int Last() const { return first + count - 1; }

    // The frame that is due after that many steps, when it repeats or when it stops at its end.
    Expr<Float> Looped(const Expr<Float>& steps) const;
    Expr<Float> Once(const Expr<Float>& steps) const;
};

// common.cpp
constexpr Function<Float(Float, Float)> Min{"min"};
constexpr Function<Float(Entity, Vector)> Sees{"sees"}; // whether no wall hides the point
Expr<Float> Distance(const Expr<Vector>& a, const Expr<Vector>& b);
Expr<Vector> Eye(const Expr<Entity>& body);
Expr<Float> IsMultiplayer();
Expr<Float> IsPlayer(const Expr<Entity>& ent);
Expr<Float> IsLivePlayer(const Expr<Entity>& ent);
void ForEachPlayer(const std::function<void(const Entity&)>& body);
void DefaultTo(const Field<Float>& field, double value);
void ThinkAfter(const Expr<Entity>& ent, const Expr<Float>& seconds, const Expr<Action>& action);
void Play(const Expr<Entity>& source, int channel, const Expr<String>& sound);
void WritePosition(const Expr<Vector>& position);
void ShowEffect(TempEntityKind kind, const Expr<Vector>& position);
void DefineCommon();

// combat.cpp
constexpr Function<void(Entity, Entity, Float)> Hurt{"hurt"}; // victim, attacker, damage
constexpr Function<Entity(Vector, Vector, String)> Launch{
    "launch"}; // from `self`: start, velocity, model
void DefineCombat();

// weapons.cpp; these act on `self`.
constexpr Procedure HandleWeapons{"handle_weapons"};
constexpr Procedure ShowWeapon{"show_weapon"};
void DefineWeapons();

// level.cpp
constexpr Function<void(String)> EndLevel{"end_level"};
constexpr Procedure AttendIntermission{"attend_intermission"};
void DefineLevel();

// player.cpp
constexpr Function<void(Entity, Entity)> PlaceAt{"place_at"}; // a player, a spot
void DefinePlayer();

void DefineSentinel();
void DefineMovers();
void DefineZones();
void DefinePickups();
void DefineProps();

} // namespace sample::logic
