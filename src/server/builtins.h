// The builtins that need a level and its clients.
#pragma once

// Placing, moving and tracing, and what a level precaches.
void SV_AddWorldBuiltins();

// Everything that writes to clients.
void SV_AddMessageBuiltins();
