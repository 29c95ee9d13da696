// The commands that describe a player to its own client, and the slope of the ground before it.
#include "server/client_data.h"

#include "core/arguments.h"
#include "server/rules.h"
#include "server/server.h"
#include "server/trace.h"

#include <bit>

namespace {

// The slope ahead is measured by probes straight down, a stride apart.
constexpr int FIRST_PROBE = 3;
constexpr int NUM_PROBES = 6;
// The six probes stand 36 to 96 units ahead: 3 * 12 is 36 and 8 * 12 is 96.
constexpr float PROBE_STRIDE = 12;
constexpr float PROBE_DEPTH = 160;

// The bits above the program's `items` carry its second item word, or else the server flags.
constexpr int ITEMS2_SHIFT = 23;
constexpr int SERVER_FLAGS_SHIFT = 28;

// Sends the damage with the middle of the inflictor's box, or nothing when both counters are 0.
// They are cleared once written, not once delivered, so a lost datagram takes its damage with it.
void WriteDamage(EdictNum player, MessageBuffer& message)
{
    if (player->damage_taken == 0 && player->damage_saved == 0)
        return;
    const Vec3 source = NUM_FOR_EDICT(player->damage_inflictor)->BoxCenter();
    MSG_WriteByte(message, svc_damage);
    MSG_WriteByte(message, ToInt(player->damage_saved));
    MSG_WriteByte(message, ToInt(player->damage_taken));
    MSG_WritePosition(message, source);
    player->damage_taken = player->damage_saved = 0;
}

// Nothing when the player faces a wall or a drop.
std::optional<std::array<float, NUM_PROBES>> GroundHeightsAhead(EdictNum player)
{
    const auto yaw = static_cast<float>(player->angles[YAW] * RADIANS_PER_DEGREE);
    const float cosine = std::cos(yaw);
    const float sine = std::sin(yaw);
    std::array<float, NUM_PROBES> heights{};
    for (int i = 0; i < NUM_PROBES; ++i) {
        const auto strides = static_cast<float>(FIRST_PROBE + i);
        const Vec3 top =
            player->origin + Vec3{cosine * strides * PROBE_STRIDE, sine * strides * PROBE_STRIDE,
                                  player->view_offset.z};
        const Trace trace =
            SV_TraceLine(top, top - Vec3{0, 0, PROBE_DEPTH}, TRACE_NOMONSTERS, player);
        // A probe wholly inside solid means a wall, and a fraction of 1 means no ground within 160
        // units of eye height. One such probe voids the whole measurement.
        if (trace.all_solid || trace.fraction == 1)
            return std::nullopt;
        heights[i] = top.z - PROBE_DEPTH * trace.fraction;
    }
    return heights;
}

// The pitch to which the view drifts on even stairs and slopes. Uneven ground leaves it as it is.
void SetIdealPitch(EdictNum player)
{
    // In the air there are no heights to go by, and ideal_pitch keeps its last value.
    const auto heights = player->HasFlag(FLAG_ONGROUND) ? GroundHeightsAhead(player) : std::nullopt;
    if (!heights)
        return;

    int rise = 0;
    int steps = 0;
    for (int i = 1; i < NUM_PROBES; ++i) {
        const int step = ToInt((*heights)[i] - (*heights)[i - 1]);
        if (step == 0)
            continue;
        // Flat stretches are skipped, but the other steps must agree to the whole unit. Heights of
        // 0, 8, 16, 16, 24, 24 give steps of 8, 8, 0, 8, 0: a rise of 8, met three times.
        if (rise != 0 && step != rise)
            return;
        rise = step;
        ++steps;
    }
    // A single step is neither flat ground nor yet a slope, and changes nothing. With a rise of 8
    // and a scale of 0.8, two or more steps give a pitch of -6.4.
    if (steps == 0)
        player->ideal_pitch = 0;
    else if (steps >= 2)
        player->ideal_pitch = -static_cast<float>(rise) * sv_idealpitchscale.value;
}

void WriteForcedView(EdictNum player, MessageBuffer& message)
{
    if (player->fix_angle == 0)
        return;
    MSG_WriteByte(message, svc_setangle);
    for (int axis = 0; axis < 3; ++axis)
        MSG_WriteAngle(message, player->angles[axis]);
    player->fix_angle = 0;
}

// The mask is sent, and it also tells WriteView and WriteStatistics which fields to write, so the
// three have to agree. Items and weapon are marked unconditionally because WriteStatistics writes
// them without a test.
int ClientDataBitsFor(EdictNum player)
{
    int bits = CLIENTDATA_ITEMS | CLIENTDATA_WEAPON;
    const auto set_if = [&](bool condition, int bit) { bits |= condition ? bit : 0; };
    set_if(player->view_offset.z != DEFAULT_VIEWHEIGHT, CLIENTDATA_VIEWHEIGHT);
    set_if(player->ideal_pitch != 0, CLIENTDATA_IDEALPITCH);
    for (int axis = 0; axis < 3; ++axis) {
        set_if(player->punch_angle[axis] != 0, CLIENTDATA_PUNCH << axis);
        set_if(player->velocity[axis] != 0, CLIENTDATA_VELOCITY << axis);
    }
    set_if(player->HasFlag(FLAG_ONGROUND), CLIENTDATA_ONGROUND);
    set_if(player->water_level >= 2, CLIENTDATA_INWATER);
    set_if(player->weapon_frame != 0, CLIENTDATA_WEAPONFRAME);
    set_if(player->armor_value != 0, CLIENTDATA_ARMOR);
    // An overflow is noticed while entities are written, after the client data of the same
    // datagram, so the offer appears at the earliest in the next client data.
    set_if(sv_protocol == Protocol::Normal && sv_normal_overflowed, CLIENTDATA_OFFER_EXPANDED);
    return bits;
}

int ItemsWord(EdictNum player)
{
    // A null pointer selects the server flags. An items2 of 1 becomes bit 23 of the word, while a
    // server flag of 1 becomes bit 28.
    const float* items2 = ED_GetFieldValue(player, "items2");
    return ToInt(player->items) |
           (items2 ? ToInt(*items2) << ITEMS2_SHIFT
                   : ToInt(progs_globals->server_flags) << SERVER_FLAGS_SHIFT);
}

// The mission packs have more weapons than a byte has bits, so they send the bit's number.
int ActiveWeapon(EdictNum player)
{
    const int weapon = ToInt(player->weapon);
    // In a mission pack a weapon of 4096 is sent as 12. Zero is passed through, as it has no set
    // bit and the count would give 32.
    return standard_game || weapon == 0 ? weapon : std::countr_zero(static_cast<unsigned>(weapon));
}

void WriteView(EdictNum player, int bits, MessageBuffer& message)
{
    if (bits & CLIENTDATA_VIEWHEIGHT)
        MSG_WriteChar(message, ToInt(player->view_offset.z));
    if (bits & CLIENTDATA_IDEALPITCH)
        MSG_WriteChar(message, ToInt(player->ideal_pitch));
    for (int axis = 0; axis < 3; ++axis) {
        if (bits & (CLIENTDATA_PUNCH << axis))
            MSG_WriteChar(message, ToInt(player->punch_angle[axis]));
        if (bits & (CLIENTDATA_VELOCITY << axis))
            MSG_WriteChar(message, ToInt(player->velocity[axis] / VELOCITY_STEP));
    }
}

void WriteStatistics(EdictNum player, int bits, MessageBuffer& message)
{
    MSG_WriteLong(message, ItemsWord(player));
    if (bits & CLIENTDATA_WEAPONFRAME)
        MSG_WriteWideByte(message, sv_protocol, ToInt(player->weapon_frame));
    if (bits & CLIENTDATA_ARMOR)
        MSG_WriteWideByte(message, sv_protocol, ToInt(player->armor_value));
    MSG_WriteWideByte(message, sv_protocol, SV_ModelIndex(PR_GetString(player->weapon_model)));
    MSG_WriteWideShort(message, sv_protocol, ToInt(player->health));
    for (const float ammo : {player->current_ammo, player->ammo_shells, player->ammo_nails,
                             player->ammo_rockets, player->ammo_cells})
        MSG_WriteWideByte(message, sv_protocol, ToInt(ammo));
    MSG_WriteWideByte(message, sv_protocol, ActiveWeapon(player));
}

} // namespace

// Damage and forced view are messages of their own, so they are finished before the client data's
// code is written. SetIdealPitch has to run before the mask is built, or the mask would go by the
// previous pitch.
void SV_WriteClientData(ClientSlot& client, MessageBuffer& message)
{
    const EdictNum player = client.edict;
    WriteDamage(player, message);
    SetIdealPitch(player);
    WriteForcedView(player, message);

    const int bits = ClientDataBitsFor(player);
    // The mark is only added here. ParseMessage accepts the switch to the expanded protocol only
    // from a spawned client that has it, and SV_SendServerInfo clears it.
    client.offered_expanded |= (bits & CLIENTDATA_OFFER_EXPANDED) != 0;
    MSG_WriteByte(message, CodeInForm(svc_clientdata, sv_protocol));
    MSG_WriteWideShort(message, sv_protocol, bits);
    WriteView(player, bits, message);
    WriteStatistics(player, bits, message);
}
