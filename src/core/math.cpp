// The vector and matrix routines that are too long to inline.
#include "core/math.h"

#include "core/error.h"

#include <utility>

// Turns angles into axes, sorts boxes against planes, multiplies matrices and does integer
// division and common divisors. The functions share no state, and two of them report unusable
// arguments through Sys_Error.
Axes AngleToAxes(Vec3 angles)
{
    const auto sine_and_cosine = [](float degrees) {
        const auto radians = static_cast<float>(degrees * RADIANS_PER_DEGREE);
        return std::pair{std::sin(radians), std::cos(radians)};
    };
    const auto [sp, cp] = sine_and_cosine(angles[PITCH]);
    const auto [sy, cy] = sine_and_cosine(angles[YAW]);
    const auto [sr, cr] = sine_and_cosine(angles[ROLL]);
    return {
        .forward = {cp * cy, cp * sy, -sp},
        .right = {-sr * sp * cy + cr * sy, -sr * sp * sy - cr * cy, -sr * cp},
        .up = {cr * sp * cy + sr * sy, cr * sp * sy - sr * cy, cr * cp},
    };
}

int BoxOnPlaneSide(Vec3 mins, Vec3 maxs, const MapPlane& plane)
{
    if (plane.signbits > 7)
        Sys_Error("BoxOnPlaneSide:  Bad signbits");

    // The signs of the normal pick the corners farthest along it and against it, so two dot
    // products settle all eight. With normal (0, -1, 0) bit 1 is set, and foremost takes its y
    // from mins.
    Vec3 foremost = maxs;
    Vec3 hindmost = mins;
    for (int axis = 0; axis < 3; ++axis) {
        if (plane.signbits & (1 << axis))
            std::swap(foremost[axis], hindmost[axis]);
    }
    return (Dot(plane.normal, foremost) >= plane.dist ? SIDE_FRONT : 0) |
           (Dot(plane.normal, hindmost) < plane.dist ? SIDE_BACK : 0);
}

Matrix3x3 MatMul3x3(const Matrix3x3& a, const Matrix3x3& b)
{
    Matrix3x3 product;
    for (int row = 0; row < 3; ++row)
        product[row] = b[0] * a[row].x + b[1] * a[row].y + b[2] * a[row].z;
    return product;
}

FloorDivision FloorDivMod(double numerator, double denominator)
{
    if (denominator <= 0)
        Sys_Error("FloorDivMod: bad denominator %d\n", ToInt(denominator));

    const double whole = std::floor(std::abs(numerator) / denominator);
    const double rest = std::floor(std::abs(numerator) - whole * denominator);
    if (numerator >= 0)
        return {ToInt(whole), ToInt(rest)};
    // An exact division must not step down: -6 by 3 would otherwise give -3 and 3 instead of -2
    // and 0.
    if (rest == 0)
        return {ToInt(-whole), 0};
    // For -7 by 3, whole is 2 and rest is 1, giving -3 and 2, as -3 * 3 + 2 = -7.
    return {ToInt(-whole - 1), ToInt(std::trunc(denominator) - rest)};
}

int32_t IntGcd(int32_t a, int32_t b)
{
    while (b != 0)
        a = std::exchange(b, a % b);
    return a;
}
