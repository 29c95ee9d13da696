// The stages of starting a level, from loading its files to choosing its protocol.
#include "server/level.h"

#include "core/clock.h"
#include "core/console.h"
#include "models/model.h"
#include "server/area.h"
#include "server/clients.h"
#include "server/entity_updates.h"
#include "server/physics.h"
#include "server/protocol_choice.h"
#include "server/reliable.h"
#include "server/rules.h"
#include "vm/entity_text.h"

namespace {

constexpr double START_TIME = 1; // so that a think time of 0 can mean "never"
constexpr double SETTLING_FRAME_SECONDS = 0.1;
constexpr int SETTLING_FRAMES = 2;
constexpr int SIGNON_NUMBER_SIZE = 2; // bytes

bool LoadWorld()
{
    sv.model_name = "maps/" + sv.name + ".bsp";
    Model* world = Mod_LoadByName(sv.model_name, false);
    if (!world || world->type != ModelType::Brush)
        return false;

    sv.worldmodel = world;
    sv.model_precache.Add(sv.model_name);
    // Index 0 stays empty, which puts the world at 1, the modelindex that SpawnEntities gives it.
    sv.models = {nullptr, world};
    // Submodel 0 is the world itself, already added. "*1" therefore lands at index 2 of sv.models.
    for (size_t i = 1; i < world->submodels.size(); ++i) {
        const std::string name = COM_FormatTemp("*%zu", i);
        sv.model_precache.Add(name);
        sv.models.push_back(Mod_LoadByName(name, false));
    }
    SV_ResetWorldAreas();
    return true;
}

void SpawnEntities()
{
    WORLD->model = PR_AllocString(sv.model_name);
    WORLD->modelindex = 1;
    WORLD->solid = SOLID_BSP;
    WORLD->movetype = MOVETYPE_PUSH;

    // Only one of the two globals is set, and coop wins when both variables are on.
    if (coop.value != 0)
        progs_globals->coop = coop.value;
    else
        progs_globals->deathmatch = deathmatch.value;
    progs_globals->map_name = PR_AllocString(sv.name);
    progs_globals->server_flags = static_cast<float>(svs.server_flags);

    // Cleared before the entities load, because FitsNormalProtocol reads the count and the flag
    // afterwards.
    sv_static_count = 0;
    sv_needs_expanded = false;
    sv_normal_overflowed = false;
    ED_LoadFromFile(sv.worldmodel->entitytext, deathmatch.value != 0, current_skill);
}

void LetEntitiesSettle()
{
    // Each SV_Physics adds host_frametime to sv.time, so the level goes on from about 1.2 seconds.
    host_frametime = SETTLING_FRAME_SECONDS;
    for (int frame = 0; frame < SETTLING_FRAMES; ++frame)
        SV_Physics();
}

bool FitsNormalProtocol()
{
    // Every limit is exclusive: a count equal to its limit already calls for the expanded
    // protocol.
    return !sv_needs_expanded && sv.model_precache.Size() < NORMAL_MODEL_LIMIT &&
           sv.sound_precache.Size() < NORMAL_SOUND_LIMIT && num_edicts < NORMAL_EDICT_LIMIT &&
           sv_static_count < NORMAL_STATIC_LIMIT;
}

void ChooseProtocolAndWriteBaselines()
{
    sv_protocol = FitsNormalProtocol() ? Protocol::Normal : Protocol::Expanded;
    sv_needs_expanded = false;
    SV_CreateBaselines();
    // The baselines add to the signon, so its final size is known only now. Room for the signon
    // number is counted in, and a signon that is too big changes the protocol after all.
    if (sv.signon.Size() + SIGNON_NUMBER_SIZE > MAX_RELIABLE_MESSAGE)
        SV_SwitchToExpanded();
}

bool StartLevel(const std::string& name)
{
    sv.name = name;
    sv.time = START_TIME;
    PR_LoadProgs();
    ED_ResetStore(svs.maxclients);
    // A world that can't be loaded is reported by returning false; whatever is thrown on the way
    // passes through to SV_LoadLevel.
    if (!LoadWorld()) {
        Con_Printf("Couldn't spawn server %s\n", sv.model_name.c_str());
        return false;
    }
    SpawnEntities();
    return true;
}

// No shutdown will free the slots of a server that is not active.
void AbandonLevel()
{
    for (ClientSlot& client : svs.Slots()) {
        client.spawned = false; // the program that knew the player is gone
        SV_DropClient(client, false);
    }
    SV_ClearServerState();
    SV_ResetClientSlots(svs.clients.size());
}

} // namespace

void SV_SendReconnect()
{
    MessageBuffer message;
    SV_WriteTextCommand(message, svc_stufftext, "reconnect\n");
    SV_SendToAllClients(message);
}

void SV_LoadLevel(const std::string& name)
{
    try {
        sv.active = StartLevel(name);
    } catch (...) {
        // Both kinds of failure clean up in the same way, but an exception goes on to the caller
        // while a missing map ends here.
        AbandonLevel();
        throw;
    }
    if (!sv.active) {
        AbandonLevel();
        return;
    }

    sv.state = LevelState::Active;
    vm_world_locked = true;
    // The order matters: entities come to rest before the baselines record them, and clients get
    // their server info only once the protocol is chosen.
    LetEntitiesSettle();
    ChooseProtocolAndWriteBaselines();
    for (ClientSlot& client : svs.Slots()) {
        if (client.active)
            SV_SendServerInfo(client);
    }
    Con_DPrintf("Server spawned.\n");
}
