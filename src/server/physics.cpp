// The pass over all entities, and the movetypes too simple for a file of their own.
#include "server/physics.h"

#include "core/error.h"
#include "server/calls.h"
#include "server/effects.h"
#include "server/motion.h"
#include "server/rules.h"

namespace {

constexpr const char* LANDING_SOUND = "demon/dland2.wav";
constexpr double AUDIBLE_FALL_SECONDS = 0.1;

void SV_Physics_Noclip(EdictNum ent)
{
    if (!SV_RunThink(ent))
        return;
    ent->angles += SV_PerFrame(ent->angular_velocity);
    ent->origin += SV_PerFrame(ent->velocity);
    SV_LinkEdict(ent, Touch::Nothing);
}

// Monsters walk by the game program's own steps; physics only makes them fall.
void SV_Physics_Step(EdictNum ent)
{
    if (!SV_IsSupported(ent)) {
        const bool audible = ent->velocity.z < sv_gravity.value * -AUDIBLE_FALL_SECONDS;
        SV_AddGravity(ent);
        SV_CheckVelocity(ent);
        SV_FlyMove(ent, static_cast<float>(host_frametime));
        SV_LinkEdict(ent, Touch::Triggers);
        if (audible && ent->HasFlag(FLAG_ONGROUND))
            SV_StartSound(ent, 0, LANDING_SOUND, DEFAULT_SOUND_VOLUME, DEFAULT_SOUND_ATTENUATION);
    }
    SV_RunThink(ent);
    SV_CheckWaterTransition(ent);
}

void MoveByType(EdictNum ent)
{
    switch (const int movetype = ToInt(ent->movetype)) {
    case MOVETYPE_PUSH: SV_Physics_Pusher(ent); break;
    case MOVETYPE_NONE: SV_RunThink(ent); break;
    case MOVETYPE_NOCLIP: SV_Physics_Noclip(ent); break;
    case MOVETYPE_STEP: SV_Physics_Step(ent); break;
    case MOVETYPE_TOSS:
    case MOVETYPE_BOUNCE:
    case MOVETYPE_FLY:
    case MOVETYPE_FLYMISSILE: SV_Physics_Toss(ent); break;
    default: Sys_Error("SV_Physics: bad movetype %i", movetype);
    }
}

} // namespace

void SV_Physics()
{
    progs_globals->other = WORLD;
    SV_CallFor(WORLD, progs_globals->start_frame);

    // The count can grow on the way, and the newcomers move in this same frame.
    for (EdictNum ent = WORLD; ent.number < num_edicts; ++ent.number) {
        if (ent.IsFree())
            continue;
        if (progs_globals->force_retouch != 0)
            SV_LinkEdict(ent, Touch::Triggers);

        if (ent == WORLD || ent.number > svs.maxclients)
            MoveByType(ent);
        else if (svs.clients[ent.number - 1].active)
            SV_Physics_client(ent);
    }

    if (progs_globals->force_retouch != 0)
        progs_globals->force_retouch -= 1;
    sv.time += host_frametime;
}
