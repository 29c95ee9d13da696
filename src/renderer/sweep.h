// Turns the edge table into spans that do not overlap.
#pragma once

// Sweeps the view from top to bottom and has the spans drawn, so that each pixel is written once.
void R_StepEdgeTable();
