// Scenery, ambient sounds, and the markers that other entities look for.
#include "sample_game/logic/logic.h"

namespace sample::logic {
namespace {

// Registers the spawn code for the plain entities of a map. Lanterns and crystals become static,
// ambient sounds start and drop their entity, and markers get an empty body so that their names
// are known. The drone alone keeps thinking: its spawn code stores the home and phase that FlyOn
// reads whenever Circle runs.
constexpr double DRONE_RADIUS = 40;
constexpr double DRONE_DEGREES_PER_SECOND = 90;
constexpr double AMBIENT_ATTENUATION = 3;

constexpr Field<Float> phase{"phase"};
constexpr Procedure Circle{"drone_circle"};

void DefineStatic(const char* name, const char* look)
{
    Define(name, [&] {
        SetModel(self, look);
        MakeStatic(self);
    });
}

void DefineAmbience(const char* name, const char* sound, double volume)
{
    Define(name, [&] {
        AmbientSound(self[origin], sound, volume, AMBIENT_ATTENUATION);
        Remove(self);
    });
}

// Aims for a point that depends on the time alone, so that the circle never drifts.
void FlyOn()
{
    const Float bearing = self[phase] + now * DRONE_DEGREES_PER_SECOND;
    AnglesToVectors(MakeVector(0, bearing, 0));
    // This speed covers half of the remaining gap in one tick: a drone 20 units off its point
    // flies 10 before it aims again.
    self[velocity] = (self[home] + global::v_forward * DRONE_RADIUS - self[origin]) * (0.5 / TICK);
    self[angles][YAW] = VectorToYaw(self[velocity]);
    ThinkAfter(self, TICK, Circle);
}

} // namespace

void DefineProps()
{
    for (const char* marker :
         {"spawn_player", "spawn_deathmatch", "camera_intermission", "teleport_target"})
        Define(marker, [] {});

    DefineStatic("prop_lantern", "progs/lantern.mdl");
    DefineStatic("prop_crystal", "progs/crystal.mdl");
    DefineAmbience("sound_hum", "ambience/hum.wav", 0.6);
    DefineAmbience("sound_drip", "ambience/drip.wav", 0.8);

    Circle.Define(FlyOn);
    Define("prop_drone", [] {
        self[movetype] = MOVETYPE_NOCLIP;
        self[home] = self[origin];
        self[phase] = Random() * 360;
        SetModel(self, "progs/drone.mdl");
        // The random delay spreads the drones' thinking over a tick.
        ThinkAfter(self, Random() * TICK, Circle);
    });
}

} // namespace sample::logic
