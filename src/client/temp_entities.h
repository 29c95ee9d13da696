// The server's short-lived effects: impacts, explosions, splashes and beams.
#pragma once

// Loads the effects' sounds.
void CL_InitTEnts();

// Reads svc_temp_entity.
void CL_ParseTEnt();

// After CL_RelinkEntities: lays a row of models along every live beam, for this frame.
void CL_UpdateTEnts();

void CL_ClearTEnts();
