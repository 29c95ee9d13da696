// Decides which faces of the world reach the edge table, and in which order.
#pragma once

struct MapLeaf;

// Stamps every leaf that may be seen from `eyeleaf`, and the nodes above, with a new r_pvsframe.
void R_MarkVisibleLeaves(const MapLeaf& eyeleaf);

// Submits the world's faces from near to far, gives each leaf in view its key, and adds the static
// entities in those leaves to cl_visible_entities.
void R_SubmitWorld();
