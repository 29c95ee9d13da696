// Doors, lifts and the other entities that are made of faces.
#pragma once

// Submits the brush entities of cl_visible_entities. The world's leaves must have their keys.
void R_DrawBrushEntitiesOnList();
