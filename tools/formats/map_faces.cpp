// From brushes to faces. Every side of every brush is cut by the brushes that it touches, until
// each piece has one fill before it and one behind. Where they differ, the latest brush owns the
// face.
#include "formats/map_stages.h"

#include <algorithm>

namespace formats {
namespace {

enum { FRONT, BACK };

// A brush ready for cutting. Entry i of `plane_numbers` belongs to `solid.planes[i]`, and two
// shapes share a plane exactly when they share a number, whichever way their sides face.
struct Shape {
    const Brush* brush;
    Solid solid;
    std::vector<int> plane_numbers;

    // Solid and Air decide what is open; the other fills only take up open space.
    bool Carves() const { return brush->fill == Fill::Solid || brush->fill == Fill::Air; }
};

// A part of one side, with what is known so far of the space before and behind it. A null carver
// means that no Solid or Air brush has been found there yet.
struct Piece {
    Polygon polygon;
    Bounds bounds;
    std::array<const Brush*, 2> carver{}; // the latest of each kind, before and behind the piece
    std::array<const Brush*, 2> filler{};

    Piece With(Polygon part) const
    {
        const Bounds part_bounds = BoundsOf(part);
        return {std::move(part), part_bounds, carver, filler};
    }

    // Fillers show only where the carved result is Air, so water that overlaps rock stays rock.
    // With no carver, `outside` decides.
    Fill FillAt(int side, Fill outside) const
    {
        const Fill carved = carver[side] ? carver[side]->fill : outside;
        return carved == Fill::Air && filler[side] ? filler[side]->fill : carved;
    }

    // Air is passed as the outside so that only Solid brushes already recorded count. As later
    // brushes are recorded first, nothing can reopen such a piece and it can be dropped early.
    bool IsBuried() const
    {
        return FillAt(FRONT, Fill::Air) == Fill::Solid && FillAt(BACK, Fill::Air) == Fill::Solid;
    }
};

// The part of a polygon within the planes. When there is one, `outside` receives the rest.
Polygon CutOut(Polygon polygon, std::span<const Plane> planes, std::vector<Polygon>& outside)
{
    for (const Plane& plane : planes) {
        // Each cut sets aside the part in front of the plane and goes on with the part behind, so
        // the parts never overlap.
        if (SidesOf(polygon, plane) == SIDE_BOTH)
            outside.push_back(Behind(polygon, -plane));
        polygon = Behind(std::move(polygon), plane);
    }
    return polygon;
}

// Records `other` in the pieces of a side that it covers. Brushes come latest first.
void Cover(std::vector<Piece>& pieces, const Shape& owner, size_t side, const Shape& other)
{
    // A brush that shares the side's plane lies wholly on one side of it. If both normals agree it
    // is behind, and the front is not covered; if they oppose, the back is not. The shared plane
    // is no cutter, since it cannot divide a polygon that lies in it.
    std::array<bool, 2> covers{true, true};
    std::vector<Plane> cutters;
    for (size_t i = 0; i < other.plane_numbers.size(); i++) {
        const Plane& plane = other.solid.planes[i];
        if (other.plane_numbers[i] != owner.plane_numbers[side])
            cutters.push_back(plane);
        else
            covers[Dot(plane.normal, owner.solid.planes[side].normal) > 0 ? FRONT : BACK] = false;
    }
    const auto latest = other.Carves() ? &Piece::carver : &Piece::filler;
    // Shapes sit in one vector in brush order, so a higher address means a later brush. A later
    // brush of the same kind owns what it covers: either the piece is inside it, or its own side
    // on the same plane makes the face.
    const bool takes_over = &other > &owner && other.Carves() == owner.Carves();

    // Going backwards keeps this sound while pieces are added and removed: new parts go to the
    // end, and whatever is swapped into place i has been dealt with already.
    for (size_t i = pieces.size(); i-- > 0;) {
        // An entry that is set came from a later brush and must stand, so only empty ones are
        // news.
        const auto news = [&](int at) { return covers[at] && !(pieces[i].*latest)[at]; };
        if (!(news(FRONT) || news(BACK)) || !pieces[i].bounds.Touches(other.solid.bounds))
            continue;
        std::vector<Polygon> outside;
        Piece inside = pieces[i].With(CutOut(pieces[i].polygon, cutters, outside));
        // The brush missed the piece after all. The parts in `outside` are thrown away and the
        // piece stays whole, which avoids needless cuts.
        if (inside.polygon.empty())
            continue;
        for (const int at : {FRONT, BACK}) {
            if (news(at))
                (inside.*latest)[at] = other.brush;
        }
        for (Polygon& part : outside)
            pieces.push_back(pieces[i].With(std::move(part)));
        if (!takes_over && !inside.IsBuried())
            pieces.push_back(std::move(inside));
        std::swap(pieces[i], pieces.back());
        pieces.pop_back();
    }
}

// The plane must come from this brush's own solid, as the search result is used unchecked. Faces
// keep the address of the material, so it can be read only while the brushes live.
const Material& MaterialOn(const Brush& brush, const Plane& plane)
{
    return std::find_if(brush.sides.begin(), brush.sides.end(),
                        [&](const Side& side) { return SamePlane(side.plane, plane); })
        ->material;
}

void AddSideFaces(const Shape& shape, size_t side, std::span<const Shape* const> neighbors,
                  Fill outside, std::vector<Face>& faces)
{
    std::vector<Piece> pieces{Piece{}.With(shape.solid.facets[side])};
    const Bounds bounds = pieces[0].bounds;
    for (const Shape* other : neighbors) {
        if (!pieces.empty() && bounds.Touches(other->solid.bounds))
            Cover(pieces, shape, side, *other);
    }

    const Plane& plane = shape.solid.planes[side];
    for (Piece& piece : pieces) {
        const Fill front = piece.FillAt(FRONT, outside), back = piece.FillAt(BACK, outside);
        const bool on_solid = front == Fill::Solid || back == Fill::Solid;
        // No face is needed between equal fills. A border with rock belongs to the brush that
        // carves, and one between two open fills to the filler. So a pool's surface comes from the
        // Water brush, but the walls of the pool do not.
        if (front == back || on_solid != shape.Carves())
            continue;
        const Face face{.polygon = std::move(piece.polygon),
                        .plane = shape.plane_numbers[side],
                        .flipped = plane.normal[MajorAxis(plane.normal)] < 0,
                        .front = front,
                        .back = back,
                        .detail = shape.brush->detail || !on_solid,
                        .material = &MaterialOn(*shape.brush, plane)};
        // Faces look into open space. An Air brush in rock has Solid before its sides and Air
        // behind, so its faces are turned round to look into the room.
        faces.push_back(front == Fill::Solid ? face.Reversed() : face);
    }
}

bool Alike(const Face& a, const Face& b)
{
    return a.flipped == b.flipped && a.front == b.front && a.back == b.back &&
           a.detail == b.detail && *a.material == *b.material;
}

// Undoes the cuts that turned out to be needless.
std::vector<Face> Merge(std::vector<Face> faces)
{
    // Sorting puts the faces of a plane next to each other, so the search below can stop at the
    // first other plane.
    std::stable_sort(faces.begin(), faces.end(),
                     [](const Face& a, const Face& b) { return a.plane < b.plane; });
    std::vector<Face> merged;
    for (Face& face : faces) {
        for (size_t i = merged.size(); i-- > 0 && merged[i].plane == face.plane;) {
            if (Alike(face, merged[i]) && Join(face.polygon, merged[i].polygon)) {
                merged.erase(merged.begin() + i);
                // The scan starts over from the end of the list. It must come to an end, because
                // every join takes one face out of `merged`.
                i = merged.size(); // the larger face may fit those already passed
            }
        }
        merged.push_back(std::move(face));
    }
    return merged;
}

} // namespace

int PlaneTable::Find(const Plane& plane)
{
    // A plane and its reverse get one number: normal {-1, 0, 0} at -64 is stored as {1, 0, 0} at
    // 64. Faces record the lost direction in `flipped`, by the same test of the major axis.
    const Plane upright = plane.normal[MajorAxis(plane.normal)] > 0 ? plane : -plane;
    // The distance only narrows the search; planes of any slant can share it, so SamePlane still
    // has to compare.
    const auto end = by_dist_.upper_bound(upright.dist + ON_PLANE);
    for (auto near = by_dist_.lower_bound(upright.dist - ON_PLANE); near != end; ++near) {
        if (SamePlane(planes_[near->second], upright))
            return near->second;
    }
    planes_.push_back(upright);
    return by_dist_.emplace(upright.dist, planes_.size() - 1)->second;
}

Face Face::Reversed() const
{
    return {{polygon.rbegin(), polygon.rend()}, plane, !flipped, back, front, detail, material};
}

std::vector<Face> CarveFaces(std::span<const Brush> brushes, Fill outside, PlaneTable& planes)
{
    std::vector<Shape> shapes;
    for (const Brush& brush : brushes) {
        if (brush.fill == Fill::Clip)
            continue;
        shapes.push_back({&brush, SolidOf(brush)});
        for (const Plane& plane : shapes.back().solid.planes)
            shapes.back().plane_numbers.push_back(planes.Find(plane));
    }

    std::vector<Face> faces;
    // This must wait until all shapes are in place, because the neighbor lists hold their
    // addresses and Cover compares them.
    for (const Shape& shape : shapes) {
        std::vector<const Shape*> neighbors; // and the shape itself
        // Backwards, because Cover takes the first brush it meets for the latest.
        for (size_t i = shapes.size(); i-- > 0;) {
            if (shape.solid.bounds.Touches(shapes[i].solid.bounds))
                neighbors.push_back(&shapes[i]);
        }
        for (size_t side = 0; side < shape.plane_numbers.size(); side++)
            AddSideFaces(shape, side, neighbors, outside, faces);
    }
    return Merge(std::move(faces));
}

} // namespace formats
