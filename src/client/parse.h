// The parser of the server's messages.
//
// A message may come from anywhere, so every index is checked here, at the door. Whatever the
// parser has stored in the scene can be used without another look.
#pragma once

#include "core/cvar.h"
#include "net/protocol.h"

#include <cstddef>

extern Cvar cl_shownet;

// What the level was announced in, and what the server has switched to since. Only a level
// announced in the normal protocol may switch, and one announced in the expanded refuses the normal
// client data.
inline Protocol cl_announced_protocol = Protocol::None;
inline Protocol cl_protocol = Protocol::None;

// The server has offered the expanded protocol, and is owed an answer.
inline bool cl_expanded_offer = false;

// Applies every command of net_message.
void CL_ParseServerMessage();

// The longer commands. `form` is the protocol in which the command's wide fields are written.
void CL_ParseServerInfo();
void CL_ParseUpdate(int bits, Protocol form);
void CL_ParseSpawnBaseline(Protocol form);
void CL_ParseStatic(Protocol form);
void CL_ParseClientdata(Protocol form);

// Takes over a protocol's number; false when there is no such protocol.
[[nodiscard]] bool CL_AnnounceProtocol(int number);

// Each of these is a host error when it does not hold.
void CL_RequireLevel();
void CL_RequireGoodRead(); // no read has passed the end of the message
int CL_CheckedIndex(int index, size_t count, const char* kind);
