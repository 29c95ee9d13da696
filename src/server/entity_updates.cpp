// Baselines, the test of what a client may see, and the encoding of an entity's update.
#include "server/entity_updates.h"

#include "core/console.h"
#include "models/model.h"
#include "server/clients.h"

#include <algorithm>

namespace {

constexpr const char* PLAYER_MODEL = "progs/player.mdl";

// The client's eye bobs, and may be in a neighbouring leaf when the frame is drawn.
constexpr float EYE_RADIUS = 8;

constexpr double ORIGIN_TOLERANCE = 0.1;
constexpr int MIN_UPDATE_ROOM = 16; // bytes

// The leaves that may be seen from anywhere near the current client's eye.
Bytes fat_pvs;

// Follows one side of each plane that the eye is well clear of; near a plane it recurses into the
// first child and loops on into the second. Rows are only merged into fat_pvs, so the caller has
// to size and zero it first.
void SV_AddToFatPVS(Vec3 eye, const MapCell* cell)
{
    while (!cell->IsLeaf()) {
        const MapNode& node = cell->AsNode();
        // The signed distance to the plane: 20 leads to child 0, -20 to child 1, and 5 to both,
        // being within 8 units.
        const float distance = Dot(eye, node.plane->normal) - node.plane->dist;
        if (distance > EYE_RADIUS) {
            cell = node.children[0];
            continue;
        }
        if (!(distance < -EYE_RADIUS))
            SV_AddToFatPVS(eye, node.children[0]);
        cell = node.children[1];
    }
    if (cell->contents == CONTENTS_SOLID)
        return;
    const ByteSpan row = Mod_LeafVisRow(cell->AsLeaf(), *sv.worldmodel);
    std::transform(fat_pvs.begin(), fat_pvs.end(), row.begin(), fat_pvs.begin(), std::bit_or());
}

bool MayBeSeen(EdictNum ent)
{
    const Edict& edict = ent.Header();
    if (edict.leaf_capacity == 0)
        return false;

    // A leaf list that is exactly full counts as being in sight everywhere.
    const auto in_sight = [](int leaf) { return Mod_RowHasLeaf(fat_pvs, leaf); };
    // With room left in its list, an entity is hidden when none of its leaves is in the set, and
    // so also when the list is empty.
    if (std::ssize(edict.leafnums) < edict.leaf_capacity &&
        std::none_of(edict.leafnums.begin(), edict.leafnums.end(), in_sight))
        return false;
    return ent->modelindex != 0 && *PR_GetString(ent->model) != '\0';
}

EntityState StateOf(EdictNum ent)
{
    return {ent->origin,          ent->angles,      ToInt(ent->modelindex), ToInt(ent->frame),
            ToInt(ent->colormap), ToInt(ent->skin), ToInt(ent->effects)};
}

// Differences are taken from the baseline, not from what was last sent, so an update does not
// depend on earlier datagrams having arrived.
int UpdateBitsFor(EdictNum ent, const EntityState& state)
{
    const EntityState& baseline = ent.Header().baseline;
    int bits = 0;
    const auto set_if = [&](bool condition, int bit) { bits |= condition ? bit : 0; };
    for (int axis = 0; axis < 3; ++axis) {
        const float moved = std::abs(state.origin[axis] - baseline.origin[axis]);
        set_if(moved > ORIGIN_TOLERANCE, UPDATE_ORIGIN[axis]);
        set_if(state.angles[axis] != baseline.angles[axis], UPDATE_ANGLE[axis]);
    }
    set_if(ent->movetype == MOVETYPE_STEP, UPDATE_NOLERP);
    set_if(state.colormap != baseline.colormap, UPDATE_COLORMAP);
    set_if(state.skin != baseline.skin, UPDATE_SKIN);
    set_if(state.frame != baseline.frame, UPDATE_FRAME);
    set_if(state.effects != baseline.effects, UPDATE_EFFECTS);
    set_if(state.modelindex != baseline.modelindex, UPDATE_MODEL);
    set_if(ent.number > UINT8_MAX, UPDATE_LONGENTITY);
    // Has to come last, since it asks whether any bit set before it lies above the first byte.
    set_if(bits > UINT8_MAX, UPDATE_MOREBITS);
    return bits;
}

void WriteUpdate(MessageBuffer& message, EdictNum ent)
{
    const EntityState state = StateOf(ent);
    const int bits = UpdateBitsFor(ent, state);
    MSG_WriteByte(message, bits | UPDATE_MARKER);
    if (bits & UPDATE_MOREBITS)
        MSG_WriteByte(message, bits >> 8);
    if (bits & UPDATE_LONGENTITY)
        MSG_WriteWideShort(message, sv_protocol, ent.number);
    else
        MSG_WriteWideByte(message, sv_protocol, ent.number);

    if (bits & UPDATE_MODEL)
        MSG_WriteWideByte(message, sv_protocol, state.modelindex);
    if (bits & UPDATE_FRAME)
        MSG_WriteByte(message, state.frame);
    if (bits & UPDATE_COLORMAP)
        MSG_WriteByte(message, state.colormap);
    if (bits & UPDATE_SKIN)
        MSG_WriteByte(message, state.skin);
    if (bits & UPDATE_EFFECTS)
        MSG_WriteByte(message, state.effects);
    for (int axis = 0; axis < 3; ++axis) {
        if (bits & UPDATE_ORIGIN[axis])
            MSG_WriteCoord(message, state.origin[axis]);
        if (bits & UPDATE_ANGLE[axis])
            MSG_WriteAngle(message, state.angles[axis]);
    }
}

// Leaves the message as it was, and returns false, when the update does not fit.
bool TryWriteUpdate(MessageBuffer& message, int limit, EdictNum ent)
{
    const int start = message.Size();
    // The normal protocol gives up below 16 bytes of room, even if a short update might still have
    // fitted, and refuses entity numbers above 32767.
    if (sv_protocol == Protocol::Normal &&
        (limit - start < MIN_UPDATE_ROOM || ent.number > INT16_MAX))
        return false;
    WriteUpdate(message, ent);
    if (limit == 0 || message.Size() <= limit)
        return true;
    message.data.resize(start);
    return false;
}

} // namespace

void SV_CreateBaselines()
{
    for (EdictNum ent = WORLD; ent.number < num_edicts; ++ent.number) {
        // Player entities get a baseline even without a model; any other entity needs one.
        if (ent.IsFree() || (ent.number > svs.maxclients && ent->modelindex == 0))
            continue;

        const bool is_player = SV_ClientOf(ent) != nullptr;
        EntityState& baseline = ent.Header().baseline = StateOf(ent);
        // A player's entity may have no model at this point, so its baseline names the player
        // model outright. With the baseline's effects at 0, an effect that is already on still
        // counts as a difference and is sent.
        baseline.modelindex = SV_ModelIndex(is_player ? PLAYER_MODEL : PR_GetString(ent->model));
        baseline.colormap = is_player ? ent.number : 0;
        baseline.effects = 0;

        MSG_WriteByte(sv.signon, CodeInForm(svc_spawnbaseline, sv_protocol));
        MSG_WriteWideShort(sv.signon, sv_protocol, ent.number);
        MSG_WriteBaseline(sv.signon, sv_protocol, baseline);
    }
}

void SV_WriteEntitiesToClient(EdictNum player, MessageBuffer& message, int limit)
{
    // Rebuilt for each client: the rows are merged by or, so bits from the previous client's eye
    // would otherwise stay set.
    fat_pvs.assign(Mod_VisRowSize(*sv.worldmodel), 0);
    SV_AddToFatPVS(player->origin + player->view_offset, sv.worldmodel->nodes.data());

    for (EdictNum ent{1}; ent.number < num_edicts; ++ent.number) {
        // The player's own entity skips the visibility test. Entities go in order of number, and
        // the first that does not fit ends the list, so those with higher numbers are missing from
        // this datagram.
        if ((ent == player || MayBeSeen(ent)) && !TryWriteUpdate(message, limit, ent)) {
            Con_Printf("packet overflow\n");
            // ClientDataBitsFor reads this flag to offer the expanded protocol.
            sv_normal_overflowed |= sv_protocol == Protocol::Normal;
            return;
        }
    }
}
