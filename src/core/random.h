// The engine's one source of random numbers. Every run draws the same sequence.
#pragma once

constexpr int RAND_LIMIT = 32767;

// From 0 to RAND_LIMIT.
int Sys_Rand();
