// The lean of a sideways move, and its two variables.
#include "server/roll.h"

Cvar cl_rollspeed{"cl_rollspeed", "200"};
Cvar cl_rollangle{"cl_rollangle", "2.0"};

float V_RollForVelocity(Vec3 angles, Vec3 velocity)
{
    const float side = Dot(velocity, AngleToAxes(angles).right);
    const float speed = std::abs(side);
    const float roll = speed < cl_rollspeed.value ? speed * cl_rollangle.value / cl_rollspeed.value
                                                  : cl_rollangle.value;
    return side < 0 ? -roll : roll;
}
