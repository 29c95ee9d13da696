// The stamps and counts that the stages of a frame share.
#pragma once

#include <cstdint>

// Faces, leaves, edges and entities are marked with these in place of being cleared. A mark holds
// only while it equals the current number.
inline int r_framenumber = 1;
inline int r_pvsframe = 0; // counts the times that the eye has entered another leaf

// For the reports; cleared with each frame.
inline int r_facesclipped = 0;
inline int r_facesemitted = 0;
inline int r_surfsshort = 0; // refused for lack of room
inline int64_t r_edgesshort = 0;
inline int r_drawnsurfs = 0;

inline int64_t r_cachebuilds = 0; // since the last report
