// A typical stretch of game code, for checking and timing the interpreter: field loads and stores,
// arithmetic, a branch and a call in each round of a loop.
#pragma once

#include "formats/script_engine.h"

constexpr int TRAVEL_ROUNDS = 4000;
constexpr float TRAVEL_DISTANCE = 200500; // of any one run, when "pace" is 3

// Defines "travel", which moves `self` along by its "pace" and sums its positions in "travelled".
inline void DefineTravel()
{
    using namespace formats::script;
    static constexpr Field<Float> position{"position"};
    static constexpr Field<Float> pace{"pace"};
    static constexpr Field<Float> travelled{"travelled"};
    static constexpr Function<Float(Float, Float)> Advance{"advance"};

    Advance.Define([](const Float& from, const Float& by) { Return(from + by * 0.25); });
    Define("travel", [] {
        self[travelled] = 0;
        Float round = 0;
        While(round < TRAVEL_ROUNDS, [&] {
            Float x = Advance(self[position], self[pace]);
            If(x > 100, [&] { x -= 100; });
            self[position] = x;
            self[travelled] += x;
            round += 1;
        });
    });
}
