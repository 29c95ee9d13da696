// Vectors, planes and matrices in single precision. Angles are degrees: pitch, yaw, roll.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>
#include <numbers>

// Truncate toward zero. Unlike a cast they are defined for every value: NaN and whatever does not
// fit give the most negative integer. Any float that came from outside is converted through these.
inline int32_t ToInt(float value)
{
    return _mm_cvttss_si32(_mm_set_ss(value));
}

inline int32_t ToInt(double value)
{
    return _mm_cvttsd_si32(_mm_set_sd(value));
}

inline int64_t ToInt64(double value)
{
    return _mm_cvttsd_si64(_mm_set_sd(value));
}

enum AngleIndex { PITCH, YAW, ROLL };

constexpr double RADIANS_PER_DEGREE = std::numbers::pi / 180;

// Rounds an angle to 1/65536 of a turn, in 0 to 360.
inline float AngleMod(float angle)
{
    return static_cast<float>((ToInt(angle * (65536 / 360.0)) & 65535) * (360.0 / 65536));
}

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr float& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr float operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }

    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator+(Vec3 v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Vec3 operator-(Vec3 v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vec3 operator*(float scale) const { return {x * scale, y * scale, z * scale}; }
    constexpr Vec3& operator+=(Vec3 v) { return *this = *this + v; }
    constexpr Vec3& operator-=(Vec3 v) { return *this = *this - v; }
    constexpr Vec3& operator*=(float scale) { return *this = *this * scale; }
    constexpr bool operator==(const Vec3&) const = default;
};

constexpr float Dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

constexpr Vec3 Cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float Length(Vec3 v)
{
    return std::sqrt(Dot(v, v));
}

inline bool IsFinite(Vec3 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Returns the former length. A zero vector stays zero.
inline float NormalizeVector(Vec3& v)
{
    const float length = Length(v);
    if (length != 0)
        v *= 1 / length;
    return length;
}

struct Axes {
    Vec3 forward;
    Vec3 right;
    Vec3 up;
};

Axes AngleToAxes(Vec3 angles);

struct MapPlane {
    Vec3 normal;
    float dist = 0;
    uint8_t type = 0;     // below 3: the normal is that axis
    uint8_t signbits = 0; // bit i is set when normal[i] is negative
};

enum PlaneSide { SIDE_FRONT = 1, SIDE_BACK = 2, SIDE_BOTH = 3 };

// Returns PlaneSide bits; none when a coordinate is NaN.
int BoxOnPlaneSide(Vec3 mins, Vec3 maxs, const MapPlane& plane);

using Matrix3x3 = std::array<Vec3, 3>;

Matrix3x3 MatMul3x3(const Matrix3x3& a, const Matrix3x3& b);

struct FloorDivision {
    int32_t quotient = 0;
    int32_t remainder = 0; // never negative
};

FloorDivision FloorDivMod(double numerator, double denominator);
int32_t IntGcd(int32_t a, int32_t b);
