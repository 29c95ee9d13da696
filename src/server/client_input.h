// Reads what the clients have sent: moves, commands and goodbyes.
#pragma once

// With `steer`, the players' moves also take effect. A client that sends nonsense is dropped.
void SV_RunClients(bool steer);
