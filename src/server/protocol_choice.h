// Which of the two protocols the level is played in, and in which form a command is written.
#pragma once

#include "net/protocol.h"

// For the rest of the level, and for every client.
void SV_SwitchToExpanded();

// The form in which to write a command whose numbers do or do not fit the normal one. One that
// does not is remembered, so that a level being loaded will use the expanded protocol.
Protocol SV_FormFor(bool fits_normal);
