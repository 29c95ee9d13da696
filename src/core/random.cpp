// The top 15 bits of a Mersenne Twister with its standard seed.
#include "core/random.h"

#include <random>

int Sys_Rand()
{
    static std::mt19937 generator;
    return static_cast<int>(generator() >> 17);
}
