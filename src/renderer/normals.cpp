// Computes the table of normals. Model files hold indices into it, so its order must never change.
#include "renderer/normals.h"

#include <algorithm>
#include <vector>

namespace {

struct FixedNormal {
    int index = 0;
    Vec3 normal;
};

// The model format gives these three their places.
constexpr std::array<FixedNormal, 3> FIXED_NORMALS{{
    {0, {-0.525731f, 0, 0.850651f}},
    {5, {0, 0, 1}},
    {161, {-0.688191f, -0.587785f, -0.425325f}},
}};

Vec3 Unit(Vec3 v)
{
    NormalizeVector(v);
    return v;
}

// The corners of three golden rectangles that stand at right angles to each other.
std::vector<Vec3> Icosahedron()
{
    constexpr float PHI = std::numbers::phi_v<float>;
    std::vector<Vec3> points;
    for (const float a : {-1.0f, 1.0f}) {
        for (const float b : {PHI, -PHI})
            points.insert(points.end(), {Unit({a, 0, b}), Unit({0, b, a}), Unit({b, a, 0})});
    }
    return points;
}

// Adds the middle of every edge. An edge joins the points that are less than `degrees` apart.
void SplitEdges(std::vector<Vec3>& points, double degrees)
{
    const double least_cosine = std::cos(degrees * RADIANS_PER_DEGREE);
    const size_t corners = points.size();
    for (size_t a = 0; a < corners; a++) {
        for (size_t b = a + 1; b < corners; b++) {
            if (Dot(points[a], points[b]) > least_cosine)
                points.push_back(Unit(points[a] + points[b]));
        }
    }
}

std::array<Vec3, NUM_NORMALS> MakeNormalTable()
{
    std::vector<Vec3> points = Icosahedron();
    SplitEdges(points, 90); // its edges span 63 degrees
    SplitEdges(points, 45); // and now 32 or 36

    for (const FixedNormal& fixed : FIXED_NORMALS) {
        const auto nearest = std::max_element(points.begin(), points.end(), [&](Vec3 a, Vec3 b) {
            return Dot(a, fixed.normal) < Dot(b, fixed.normal);
        });
        std::swap(*nearest, points[fixed.index]);
    }

    std::array<Vec3, NUM_NORMALS> table;
    std::copy_n(points.begin(), NUM_NORMALS, table.begin());
    return table;
}

} // namespace

const std::array<Vec3, NUM_NORMALS> r_normaltable = MakeNormalTable();
