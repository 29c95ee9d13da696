// The end of a server frame: frags, datagrams, keepalives and reliable messages go out.
#include "server/client_output.h"

#include "core/clock.h"
#include "net/net.h"
#include "server/client_data.h"
#include "server/clients.h"
#include "server/entity_updates.h"
#include "server/reliable.h"

namespace {

constexpr double KEEPALIVE_SECONDS = 5;

// Whatever is being put together; kept for its storage.
MessageBuffer scratch;

void RelayChangedFrags()
{
    SZ_Clear(scratch);
    for (ClientSlot& client : svs.Slots()) {
        const int frags = ToInt(client.edict->frags);
        if (frags == client.old_frags)
            continue;
        MSG_WriteByte(scratch, svc_updatefrags);
        MSG_WriteByte(scratch, client.Number());
        MSG_WriteShort(scratch, frags);
        client.old_frags = frags;
    }
    SV_RelayToAll(scratch.data);
}

// 0 is no limit.
int DatagramLimit(const ClientSlot& client)
{
    return sv_protocol == Protocol::Expanded
               ? NET_MaxUnreliableMessageSize(client.netconnection).value_or(MAX_DATAGRAM)
               : MAX_DATAGRAM;
}

// The client data comes before the entities, because its code tells a client which form they have.
bool SendDatagram(ClientSlot& client)
{
    const int limit = DatagramLimit(client);
    SZ_Clear(scratch);
    MSG_WriteByte(scratch, svc_time);
    MSG_WriteFloat(scratch, static_cast<float>(sv.time));
    SV_WriteClientData(client, scratch);
    SV_WriteEntitiesToClient(client.edict, scratch, limit);
    if (limit == 0 || scratch.Size() + sv.datagram.Size() < limit)
        SZ_Write(scratch, sv.datagram.data);
    return NET_SendUnreliableMessage(client.netconnection, scratch);
}

bool SendKeepaliveIfDue(ClientSlot& client)
{
    if (realtime - client.last_message <= KEEPALIVE_SECONDS)
        return true;
    client.last_message = realtime;
    SZ_Clear(scratch);
    MSG_WriteByte(scratch, svc_nop);
    return NET_SendUnreliableMessage(client.netconnection, scratch);
}

// Returns false when the client has to be given up.
bool SendTo(ClientSlot& client)
{
    if ((client.spawned && !SendDatagram(client)) || SV_HasOverflowed(client))
        return false;
    if (!client.spawned && !client.send_signon)
        return SendKeepaliveIfDue(client);

    const bool has_news = SV_PendingReliable(client) > 0 || client.drop_asap;
    if (!has_news || !NET_CanSendMessage(client.netconnection))
        return true;
    if (client.drop_asap) {
        SV_DropClient(client, false);
        return true;
    }

    const bool sent = SV_SendReliable(client);
    client.last_message = realtime;
    if (SV_PendingReliable(client) == 0)
        client.send_signon = false;
    return sent;
}

void EndMuzzleFlashes()
{
    for (EdictNum ent{1}; ent.number < num_edicts; ++ent.number)
        ent->effects = static_cast<float>(ToInt(ent->effects) & ~EFFECT_MUZZLEFLASH);
}

} // namespace

void SV_SendClientMessages()
{
    RelayChangedFrags();
    SV_FlushReliableDatagram();
    for (ClientSlot& client : svs.Slots()) {
        if (!client.active)
            SV_DiscardReliable(client); // the game program may have written to an empty slot
        else if (!SendTo(client))
            SV_DropClient(client, true);
    }
    EndMuzzleFlashes();
}
