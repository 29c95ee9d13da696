// The builtins through which a game program places, moves and looks for things in the level.
#include "server/builtins.h"

#include "core/command.h"
#include "models/model.h"
#include "server/clients.h"
#include "server/monsters.h"
#include "server/motion.h"
#include "server/rules.h"
#include "vm/builtins.h"

#include <algorithm>

namespace {

constexpr float MAX_DROP = 256;
constexpr double CHECK_CLIENT_SECONDS = 0.1;

constexpr float DAMAGE_AIM = 2; // the take_damage of what is worth aiming at
constexpr float AIM_HEIGHT = 20;
constexpr float AIM_RANGE = 2048;

// The program's truth values are floats.
float Truth(bool value)
{
    return value ? 1 : 0;
}

void PF_SetOrigin()
{
    const EdictNum ent = PR_EdictArg(0);
    ent->origin = PR_VectorArg(1);
    // Renews the absolute box, the leaves and the place in the area tree, which all derive from
    // the origin. No trigger is touched by being placed on it.
    SV_LinkEdict(ent, Touch::Nothing);
}

void PF_SetEntityBounds(EdictNum ent, Vec3 mins, Vec3 maxs)
{
    // Equal corners pass, so a box may be a single point.
    if (mins.x > maxs.x || mins.y > maxs.y || mins.z > maxs.z)
        PR_RunError("backwards mins/maxs");
    ent->mins = mins;
    ent->maxs = maxs;
    ent->size = maxs - mins;
    SV_LinkEdict(ent, Touch::Nothing);
}

void PF_SetSize()
{
    PF_SetEntityBounds(PR_EdictArg(0), PR_VectorArg(1), PR_VectorArg(2));
}

void PF_SetModel()
{
    const EdictNum ent = PR_EdictArg(0);
    const std::optional<int> index = sv.model_precache.Find(PR_StringArg(1));
    if (!index)
        PR_RunError("no precache: %s\n", PR_StringArg(1));

    ent->model = PR_StringRefArg(1);
    // Must be set before the bounds, because these link the entity, and linking looks for its
    // leaves only when modelindex is not 0.
    ent->modelindex = static_cast<float>(*index);
    const Model* model = sv.models[*index];
    // An entry without a model gives an empty box at the origin.
    PF_SetEntityBounds(ent, model ? model->mins : Vec3{}, model ? model->maxs : Vec3{});
}

// The name is also the builtin's result.
const char* NameToPrecache()
{
    if (sv.state != LevelState::Loading)
        PR_RunError("PF_Precache_*: Precache can only be done in spawn functions");
    const char* name = PR_StringArg(0);
    if (IsSeparator(name[0]))
        PR_RunError("Bad string");
    PR_Return(PR_StringRefArg(0));
    return name;
}

void PF_Precache_Sound()
{
    sv.sound_precache.Add(NameToPrecache());
}

void PF_Precache_Model()
{
    const char* name = NameToPrecache();
    // A model is appended only along with a new name, which keeps sv.models in step with the
    // precache's indices, as PF_SetModel relies on. A repeated name adds nothing.
    if (sv.model_precache.Add(name))
        sv.models.push_back(Mod_LoadByName(name, true));
}

void PF_TraceLine()
{
    const Trace trace =
        SV_TraceLine(PR_VectorArg(0), PR_VectorArg(1), ToInt(PR_FloatArg(2)), PR_EdictArg(3));
    // The results go to the program's globals, so the next trace overwrites them.
    ProgsGlobals& globals = *progs_globals;
    globals.trace_all_solid = Truth(trace.all_solid);
    globals.trace_start_solid = Truth(trace.start_solid);
    globals.trace_in_open = Truth(trace.in_open);
    globals.trace_in_water = Truth(trace.in_water);
    globals.trace_fraction = trace.fraction;
    globals.trace_end_pos = trace.end_pos;
    globals.trace_plane_normal = trace.plane.normal;
    globals.trace_plane_dist = trace.plane.dist;
    // A trace that met no entity reports the world.
    globals.trace_ent = trace.ent.value_or(WORLD);
}

void PF_PointContents()
{
    PR_Return(static_cast<float>(SV_PointContents(PR_VectorArg(0))));
}

void PF_DropToFloor()
{
    const EdictNum ent = PR_Self();
    const Trace trace = SV_TraceEntity(ent, ent->origin, ent->origin - Vec3{0, 0, MAX_DROP});
    // A fraction of 1 means that there is no floor within MAX_DROP, and all_solid that the entity
    // is stuck from the start. A floor 64 below gives about 0.25 and lands; one 300 below gives 1,
    // and the entity stays as it was.
    const bool lands = trace.fraction != 1 && !trace.all_solid;
    if (lands) {
        ent->origin = trace.end_pos;
        SV_LinkEdict(ent, Touch::Nothing);
        SV_StandOn(ent, *trace.ent);
    }
    PR_Return(Truth(lands));
}

void PF_WalkMove()
{
    const EdictNum ent = PR_Self();
    // Without support the step is not even tried, and the result is 0.
    PR_Return(Truth(SV_IsSupported(ent) && SV_StepToward(ent, PR_FloatArg(0), PR_FloatArg(1))));
}

void SV_MoveToGoal()
{
    if (SV_IsSupported(PR_Self()))
        SV_ChaseGoal(PR_Self(), PR_FloatArg(0));
    else
        PR_Return(0.0f);
}

void PF_CheckBottom()
{
    PR_Return(Truth(SV_CheckBottom(PR_EdictArg(0))));
}

void PF_ChangeYaw()
{
    SV_ChangeYaw(PR_Self());
}

const MapLeaf& EyeLeaf(EdictNum ent)
{
    return *Mod_PointInLeaf(ent->origin + ent->view_offset, sv.worldmodel);
}

bool IsAlive(EdictNum player)
{
    return !player.IsFree() && player->health > 0;
}

// The players take turns at being looked for, which spreads the cost of monsters' sight.
void PF_NextCheckClient()
{
    // Brings the 0 of a fresh level, or a number beyond the present slots, into the range 1 to
    // maxclients.
    const int previous = std::clamp(sv.last_check, 1, svs.maxclients);
    EdictNum player{previous};
    do {
        // Counts round the slots: with four of them and a previous 3, it tries 4, 1, 2 and then 3.
        // Back at the previous player it stops even if that one is dead, which is why
        // PF_CheckClient tests for life again.
        player.number = player.number % svs.maxclients + 1;
    } while (player.number != previous && (!IsAlive(player) || player->HasFlag(FLAG_NOTARGET)));

    const ByteSpan row = Mod_LeafVisRow(EyeLeaf(player), *sv.worldmodel);
    // Copied, as the row must outlast this call: it serves every PF_CheckClient until the next
    // choice, and shows what could be seen from where the player stood then.
    sv.check_row.assign(row.begin(), row.end());
    sv.last_check = player.number;
    sv.last_check_time = sv.time;
}

void PF_CheckClient()
{
    // A saved game's time may lie anywhere, so the first choice does not wait for the clock.
    if (sv.last_check == 0 || sv.time - sv.last_check_time >= CHECK_CLIENT_SECONDS)
        PF_NextCheckClient();

    const EdictNum player{sv.last_check};
    const int leaf = Mod_LeafNumber(EyeLeaf(PR_Self()), *sv.worldmodel);
    // A negative number has no bit in the row, so an entity whose eye is in such a leaf sees
    // nobody.
    const bool in_sight = leaf >= 0 && Mod_RowHasLeaf(sv.check_row, leaf);
    PR_Return(in_sight && IsAlive(player) ? player : WORLD);
}

bool IsFairGame(EdictNum target, EdictNum shooter)
{
    // Team 0 is no team, so two players without one are fair game to each other.
    const bool team_mate =
        teamplay.value != 0 && shooter->team > 0 && shooter->team == target->team;
    return target->take_damage == DAMAGE_AIM && !team_mate;
}

// The target in plain view that lies nearest to the line of fire, within the cone of sv_aim.
std::optional<EdictNum> BestTarget(EdictNum shooter, Vec3 muzzle, Vec3 forward)
{
    std::optional<EdictNum> best;
    // sv_aim is the cosine of the cone's half angle: 0.9 allows about 26 degrees off the line.
    // Each hit raises the bar for the next.
    float best_cosine = sv_aim.value;
    // Starts at 1 to leave out the world.
    for (EdictNum target{1}; target.number < num_edicts; ++target.number) {
        if (target == shooter || !IsFairGame(target, shooter))
            continue;
        const Vec3 center = target->BoxCenter();
        Vec3 direction = center - muzzle;
        // With both vectors at unit length, the dot product below is the cosine of the angle
        // between them.
        NormalizeVector(direction);
        const float cosine = Dot(direction, forward);
        // The cosine is tested first because it is far cheaper than a trace. The trace must end at
        // the target itself, so anything in between rules it out.
        if (cosine < best_cosine ||
            SV_TraceLine(muzzle, center, TRACE_NORMAL, shooter).ent != target)
            continue;
        best = target;
        best_cosine = cosine;
    }
    return best;
}

// Corrects only the height of a shot: turning is left to the player.
void PF_Aim()
{
    const EdictNum shooter = PR_EdictArg(0);
    // The program must have set v_forward for this shooter before the call.
    const Vec3 forward = progs_globals->v_forward;
    const Vec3 muzzle = shooter->origin + Vec3{0, 0, AIM_HEIGHT};
    const Trace shot = SV_TraceLine(muzzle, muzzle + forward * AIM_RANGE, TRACE_NORMAL, shooter);
    // A shot that would hit anyway keeps its direction, and no search is made.
    const bool on_target = shot.ent && IsFairGame(*shot.ent, shooter);

    Vec3 aim = forward;
    if (const auto target = on_target ? std::nullopt : BestTarget(shooter, muzzle, forward)) {
        const Vec3 offset = (*target)->origin - shooter->origin;
        // Goes as far along the line of fire as the target lies, then takes the target's height.
        // With forward (1, 0, 0) and offset (300, 40, 100) this gives (300, 0, 100), or about
        // (0.95, 0, 0.32) at unit length: the 40 to the side is ignored.
        aim = forward * Dot(offset, forward);
        aim.z = offset.z;
        NormalizeVector(aim);
    }
    PR_Return(aim);
}

// The name usually comes from a map's entity text, which must not be able to add commands to it.
void PF_ChangeLevel()
{
    // Only the first request counts while the flag stays set, so several triggers in one frame
    // queue a single command.
    if (std::exchange(svs.changelevel_issued, true))
        return;
    const std::string name = PR_StringArg(0);
    // Cuts the name at the first separator: "e1m2;quit" yields "changelevel e1m2". A name without
    // one is kept whole.
    Cbuf_AddText("changelevel " + name.substr(0, name.find_first_of(";\n")) + "\n");
}

void PF_CopySpawnParms()
{
    const ClientSlot* client = SV_ClientOf(PR_EdictArg(0));
    if (!client)
        PR_RunError("Entity is not a client");
    progs_globals->parms = client->spawn_parms;
}

// Numbers 75 and 76 are second names for the precache builtins 20 and 19.
constexpr NumberedBuiltin BUILTINS[] = {
    {2, PF_SetOrigin},       {3, PF_SetModel},        {4, PF_SetSize},
    {16, PF_TraceLine},      {17, PF_CheckClient},    {19, PF_Precache_Sound},
    {20, PF_Precache_Model}, {32, PF_WalkMove},       {34, PF_DropToFloor},
    {40, PF_CheckBottom},    {41, PF_PointContents},  {44, PF_Aim},
    {49, PF_ChangeYaw},      {67, SV_MoveToGoal},     {70, PF_ChangeLevel},
    {75, PF_Precache_Model}, {76, PF_Precache_Sound}, {78, PF_CopySpawnParms},
};

} // namespace

void SV_AddWorldBuiltins()
{
    PR_AddBuiltins(BUILTINS);
}
