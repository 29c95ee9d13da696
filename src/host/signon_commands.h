// The three commands by which a client enters a level. Each is accepted only in its turn.
#pragma once

void Host_PreSpawn_f();
void Host_Spawn_f();
void Host_Begin_f();
