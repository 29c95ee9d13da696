// Baselines, static entities, entity updates and the player's own data, in both protocols.
#include "client/client.h"
#include "client/entities.h"
#include "client/parse.h"
#include "core/arguments.h"
#include "core/error.h"
#include "core/random.h"
#include "models/model.h"
#include "renderer/efrags.h"
#include "renderer/video.h"
#include "scene/screen_state.h"

namespace {

// Turns the server's messages about entities and the local player into client state. Each entity
// keeps a baseline, and CL_ParseUpdate overlays the fields present in a message on it before
// ApplyUpdate writes the result to the entity. CL_ParseClientdata hands one set of flags to
// ParseMotion, ParseItems and ParseStats, whose order matters because they take their bytes from
// the same message in turn. Model and entity numbers pass through CL_CheckedIndex before they
// serve as subscripts.
int CheckedModelIndex(int index)
{
    return CL_CheckedIndex(index, cl.model_precache.size(), "model");
}

Entity& NumberedEntity(int number)
{
    return CL_EntityNum(CL_CheckedIndex(number, MAX_CLIENT_ENTITIES, "entity"));
}

// The state of a spawned or a static entity, with a model index that stands in the precache list.
EntityState ReadCheckedBaseline(Protocol form)
{
    const EntityState baseline = MSG_ReadBaseline(form);
    CheckedModelIndex(baseline.modelindex);
    return baseline;
}

// Reads the fields that an update carries, and takes the rest from the baseline.
EntityState ReadChanges(EntityState state, int bits, Protocol form)
{
    // The state is a copy, so the baseline stays untouched, and a field left out of this message
    // goes back to its baseline value, not to that of the last update.
    if (bits & UPDATE_MODEL)
        state.modelindex = MSG_ReadWideByte(form);
    if (bits & UPDATE_FRAME)
        state.frame = MSG_ReadByte();
    if (bits & UPDATE_COLORMAP)
        state.colormap = MSG_ReadByte();
    if (bits & UPDATE_SKIN)
        state.skin = MSG_ReadByte();
    if (bits & UPDATE_EFFECTS)
        state.effects = MSG_ReadByte();
    // Origin and angle alternate in the message, axis by axis, so two separate loops would misread
    // them.
    for (int axis = 0; axis < 3; ++axis) {
        if (bits & UPDATE_ORIGIN[axis])
            state.origin[axis] = MSG_ReadCoord();
        if (bits & UPDATE_ANGLE[axis])
            state.angles[axis] = MSG_ReadAngle();
    }
    // Covers an index inherited from the baseline as well as one just read, since ApplyUpdate
    // subscripts the precache list without a check of its own.
    CheckedModelIndex(state.modelindex);
    return state;
}

// Player 0 means the shared colormap, and 1 to maxclients select a scoreboard entry one lower, so
// player 3 uses cl.scores[2]. The pointer refers to storage that cl.scores owns.
const uint8_t* Colormap(int player)
{
    if (player > cl.maxclients)
        Sys_Error("i >= cl.maxclients");
    return player == 0 ? vid.colormap : cl.scores[player - 1].translations.data();
}

void ApplyUpdate(Entity& entity, const EntityState& state, bool jump)
{
    jump |= entity.msgtime != cl.mtime[1]; // it was not in the previous message
    // Must follow the comparison above, which needs the time of the entity's previous update.
    entity.msgtime = cl.mtime[0];

    Model* const model = cl.model_precache[state.modelindex];
    // syncbase is chosen only when the model changes, so it holds steady through later updates.
    if (model != entity.model) {
        entity.model = model;
        if (!model)
            jump = true;
        else if (model->sync == SYNC_RANDOM)
            entity.syncbase = static_cast<float>(Sys_Rand()) / RAND_LIMIT;
        else
            entity.syncbase = 0;
    }
    entity.frame = state.frame;
    entity.colormap = Colormap(state.colormap);
    entity.skinnum = state.skin;
    entity.effects = state.effects;

    // Index 0 holds the newest sample and index 1 the one before it.
    entity.msg_origins = {state.origin, entity.msg_origins[0]};
    entity.msg_angles = {state.angles, entity.msg_angles[0]};
    entity.forcelink = jump;
    // Both samples become equal, so nothing is left to interpolate between the old place and the
    // new.
    if (jump) {
        entity.origin = entity.msg_origins[1] = state.origin;
        entity.angles = entity.msg_angles[1] = state.angles;
    }
}

void ParseMotion(int bits)
{
    const auto read = [bits](int bit, int absent) {
        return static_cast<float>(bits & bit ? MSG_ReadChar() : absent);
    };

    // A clear flag means the default value, not the one from the last message.
    cl.viewheight = read(CLIENTDATA_VIEWHEIGHT, DEFAULT_VIEWHEIGHT);
    cl.idealpitch = read(CLIENTDATA_IDEALPITCH, 0);
    cl.mvelocity[1] = cl.mvelocity[0];
    for (int axis = 0; axis < 3; ++axis) {
        // The flags of the three axes are neighbouring bits, hence the shift by axis.
        cl.punchangle[axis] = read(CLIENTDATA_PUNCH << axis, 0);
        cl.mvelocity[0][axis] = read(CLIENTDATA_VELOCITY << axis, 0) * VELOCITY_STEP;
    }
    cl.onground = bits & CLIENTDATA_ONGROUND;
    cl.inwater = bits & CLIENTDATA_INWATER;
}

// For what the status bar shows.
void SetShown(int& field, int value)
{
    if (field != value)
        Sbar_Changed();
    field = value;
}

void ParseItems()
{
    const int items = MSG_ReadLong();
    // Bits set now but not before: going from 0101 to 0110 gives 0010, so only bit 1 gets a new
    // time. This has to come before SetShown replaces cl.items.
    const auto gained = static_cast<uint32_t>(items & ~cl.items);
    for (size_t bit = 0; bit < cl.item_gettime.size(); ++bit) {
        if (gained >> bit & 1)
            cl.item_gettime[bit] = static_cast<float>(cl.time);
    }
    SetShown(cl.items, items);
}

void ParseStats(int bits, Protocol form)
{
    const auto read = [bits, form](int bit) { return bits & bit ? MSG_ReadWideByte(form) : 0; };

    cl.stats[STAT_WEAPONFRAME] = read(CLIENTDATA_WEAPONFRAME);
    SetShown(cl.stats[STAT_ARMOR], read(CLIENTDATA_ARMOR));
    // Checked here because the view code subscripts cl.model_precache with this stat directly.
    SetShown(cl.stats[STAT_WEAPON], CheckedModelIndex(read(CLIENTDATA_WEAPON)));
    // Health and everything after it are read whatever the flags say.
    SetShown(cl.stats[STAT_HEALTH], MSG_ReadWideShort(form));
    for (const int stat : {STAT_AMMO, STAT_SHELLS, STAT_NAILS, STAT_ROCKETS, STAT_CELLS})
        SetShown(cl.stats[stat], MSG_ReadWideByte(form));

    // The mission packs have too many weapons for a byte of bits, and send the bit's number.
    const int active = MSG_ReadWideByte(form);
    // A pack's weapon number 7 becomes 1 << 7, which is 128. The mask keeps the shift between 0
    // and 31.
    SetShown(cl.stats[STAT_ACTIVEWEAPON], standard_game ? active : 1 << (active & 31));
}

} // namespace

void CL_ParseSpawnBaseline(Protocol form)
{
    CL_RequireLevel();
    Entity& entity = NumberedEntity(MSG_ReadWideShort(form));
    entity.baseline = ReadCheckedBaseline(form);
}

void CL_ParseStatic(Protocol form)
{
    CL_RequireLevel();
    const EntityState baseline = ReadCheckedBaseline(form);
    cl_static_entities.push_back({
        .model = cl.model_precache[baseline.modelindex],
        .origin = baseline.origin,
        .angles = baseline.angles,
        .frame = baseline.frame,
        .skinnum = baseline.skin,
        .colormap = vid.colormap,
        .baseline = baseline,
    });
    R_AddEfrags(cl_static_entities.back());
}

void CL_ParseUpdate(int bits, Protocol form)
{
    CL_RequireLevel();
    if (cls.signon == SIGNONS - 1) { // the first update is the last stage
        cls.signon = SIGNONS;
        CL_SignonReply();
    }

    // The second byte fills bits 8 to 15, and has to be merged before the tests below can see its
    // flags.
    if (bits & UPDATE_MOREBITS)
        bits |= MSG_ReadByte() << 8;
    const int number = bits & UPDATE_LONGENTITY ? MSG_ReadWideShort(form) : MSG_ReadWideByte(form);
    Entity& entity = NumberedEntity(number);
    if (number == 0)
        Host_Error("CL_ParseUpdate: the world cannot be updated");

    ApplyUpdate(entity, ReadChanges(entity.baseline, bits, form), bits & UPDATE_NOLERP);
}

void CL_ParseClientdata(Protocol form)
{
    CL_RequireLevel();
    // Expanded data switches cl_protocol over; normal data is refused once the server has
    // announced the expanded protocol.
    if (form == Protocol::Expanded)
        cl_protocol = Protocol::Expanded;
    else if (cl_announced_protocol == Protocol::Expanded)
        Host_Error("CL_ParseClientdata: command unavailable for expanded protocol version\n");

    const int bits = MSG_ReadWideShort(form);
    ParseMotion(bits);
    ParseItems();
    ParseStats(bits, form);
    if (form == Protocol::Normal && bits & CLIENTDATA_OFFER_EXPANDED)
        cl_expanded_offer = true;
}
