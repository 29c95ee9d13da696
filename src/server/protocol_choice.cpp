// Moves a level to the expanded protocol, and picks the form of each command that it writes.
#include "server/protocol_choice.h"

#include "server/server.h"

void SV_SwitchToExpanded()
{
    sv_protocol = Protocol::Expanded;
    for (ClientSlot& client : svs.Slots())
        client.message.maxsize = 0;
}

Protocol SV_FormFor(bool fits_normal)
{
    sv_needs_expanded |= !fits_normal;
    return sv_needs_expanded || sv_protocol == Protocol::Expanded ? Protocol::Expanded
                                                                  : Protocol::Normal;
}
