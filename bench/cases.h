// The benchmarks. They share one running engine, and each leaves it disconnected.
#pragma once

#include "support/game.h"

#include <benchmark/benchmark.h>

// Started on first use, with "bench" as its game folder on top of the sample game.
Game& TheGame();

// Fails the case, and with it the program, unless the condition holds.
bool Require(benchmark::State& state, bool condition, const char* complaint);

// frames.cpp. The argument is the height of a 16:9 window.
void PeakMemory(benchmark::State& state);
void BoxRoomFrame(benchmark::State& state);
void RotundaFightFrame(benchmark::State& state);
void CavernFightFrame(benchmark::State& state);
void ComposeEmptyLayer(benchmark::State& state);
void ComposeOpaqueLayer(benchmark::State& state);
void CopyFrame(benchmark::State& state);

// color_table.cpp
void ColorTable(benchmark::State& state);
void ColorTableByPlainSearch(benchmark::State& state);

// game_logic.cpp
void InterpreterRound(benchmark::State& state);
void ServerFrame(benchmark::State& state); // the argument is the number of entities
