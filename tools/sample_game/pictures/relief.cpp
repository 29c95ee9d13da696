// Figures are distance functions, which give smooth edges and the direction of a bevel for free.
#include "sample_game/pictures/relief.h"

#include <algorithm>

namespace sample::pictures {
namespace {

using formats::CLEAR_INDEX;
using formats::Shade;

// Builds shapes as signed distances, negative inside and positive outside, and paints them into
// indexed images. A Figure pairs such a function with bounds, and the operators combine both. Scan
// visits the pixels near the bounds and passes on the distance at each, from which Emboss works
// out solid, lit surfaces and Kindle glowing ones. A figure whose bounds are too small is
// therefore cut off when painted. Panel, Paste and Crop work on whole images.
constexpr float OUTLINE_WIDTH = 1.2f;

float Hypot(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

float DistanceToPath(Point p, const std::vector<Point>& path)
{
    // A path of fewer than two points has no segment and stays infinitely far away, so nothing of
    // it is painted.
    float least = INFINITY;
    for (size_t i = 1; i < path.size(); i++) {
        const Point along{path[i].x - path[i - 1].x, path[i].y - path[i - 1].y};
        const Point to{p.x - path[i - 1].x, p.y - path[i - 1].y};
        // This is the squared length, which is what the projection below divides by. The lower
        // limit keeps a repeated point from dividing zero by zero.
        const float length = std::max(along.x * along.x + along.y * along.y, 1e-6f);
        const float t = std::clamp((to.x * along.x + to.y * along.y) / length, 0.0f, 1.0f);
        least = std::min(least, Hypot(to.x - t * along.x, to.y - t * along.y));
    }
    return least;
}

bool Encloses(const std::vector<Point>& loop, Point p)
{
    bool inside = false;
    for (size_t i = 1; i < loop.size(); i++) {
        const Point a = loop[i - 1];
        const Point b = loop[i];
        // Counts the edges crossed to the right of the point, an odd number meaning inside.
        // Comparing both ends in the same way counts a shared corner once, and it rules out level
        // edges before the division. The loop must end on its first point, which Polygon sees to.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

Figure Around(const std::vector<Point>& points, float margin, std::function<float(Point)> distance)
{
    // The bounds start inside out, so the first point sets them.
    Figure figure{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}, std::move(distance)};
    for (const Point p : points) {
        figure.min = {std::min(figure.min.x, p.x - margin), std::min(figure.min.y, p.y - margin)};
        figure.max = {std::max(figure.max.x, p.x + margin), std::max(figure.max.y, p.y + margin)};
    }
    return figure;
}

// Calls `paint(pixel, centre, distance)` for the pixels in and around a figure.
void Scan(Image& image, const Figure& figure, const auto& paint)
{
    // The extra pixels make room for the outline, which lies outside the figure, and must grow if
    // OUTLINE_WIDTH does. Clipping to the image lets figures overhang it.
    const int right = std::min(ToInt(figure.max.x + 2), image.width);
    const int bottom = std::min(ToInt(figure.max.y + 2), image.height);
    for (int y = std::max(ToInt(figure.min.y - 1), 0); y < bottom; y++) {
        for (int x = std::max(ToInt(figure.min.x - 1), 0); x < right; x++) {
            const Point center{x + 0.5f, y + 0.5f};
            paint(image.At(x, y), center, figure.distance(center));
        }
    }
}

// From 1 on an edge that faces the light to -1 on one that faces away, and 0 well inside.
float Facing(const Figure& figure, Point p, float distance)
{
    constexpr float BEVEL_WIDTH = 1.6f;
    if (distance < -BEVEL_WIDTH)
        return 0;
    // The light comes from the upper left. The two samples are one pixel apart, so an edge facing
    // it squarely gives 1, a level top edge 0.8 and an upright left edge 0.6.
    const float slope =
        figure.distance({p.x - 0.3f, p.y - 0.4f}) - figure.distance({p.x + 0.3f, p.y + 0.4f});
    // Fades the bevel out inwards: full strength down to a depth of 0.6, nothing at 1.6.
    return slope * std::min(BEVEL_WIDTH + distance, 1.0f);
}

} // namespace

Figure Disc(float x, float y, float radius)
{
    return Around({{x, y}}, radius, [=](Point p) { return Hypot(p.x - x, p.y - y) - radius; });
}

Figure Slab(float left, float top, float right, float bottom, float rounding)
{
    return {{left, top}, {right, bottom}, [=](Point p) {
                const float x = std::max(left - p.x, p.x - right) + rounding;
                const float y = std::max(top - p.y, p.y - bottom) + rounding;
                // The rectangle is shrunk by the rounding and the distance then reduced by it.
                // With a rounding of 2, the very corner gives 2.83 - 2 = 0.83 and so lies outside.
                // The second term supplies the depth for points inside.
                return Hypot(std::max(x, 0.0f), std::max(y, 0.0f)) +
                       std::min(std::max(x, y), 0.0f) - rounding;
            }};
}

Figure Stroke(const std::vector<Point>& path, float width)
{
    // The capture copies the path, as the function outlives this call.
    return Around(path, width / 2, [=](Point p) { return DistanceToPath(p, path) - width / 2; });
}

Figure Polygon(const std::vector<Point>& corners)
{
    std::vector<Point> loop = corners;
    loop.push_back(corners.front());
    return Around(loop, 0, [loop](Point p) {
        return Encloses(loop, p) ? -DistanceToPath(p, loop) : DistanceToPath(p, loop);
    });
}

Figure Gear(float x, float y, float radius, int teeth, float degrees)
{
    std::vector<Point> corners;
    for (int corner = 0; corner < 4 * teeth; corner++) {
        const float angle = (degrees + corner * 90.0f / teeth) * RADIANS_PER_DEGREE;
        // A tooth has four corners, two at the full radius and two at 0.7 of it. With six teeth
        // they are 15 degrees apart.
        const float reach = corner % 4 < 2 ? radius : radius * 0.7f;
        corners.push_back({x + reach * std::cos(angle), y + reach * std::sin(angle)});
    }
    return Polygon(corners);
}

Figure Rim(const Figure& figure, float width)
{
    // Zero on the old edge and again at `width` further in, negative between. The band grows only
    // inwards, so the bounds still hold.
    return {figure.min, figure.max,
            [=](Point p) { return std::abs(figure.distance(p) + width / 2) - width / 2; }};
}

Figure operator|(const Figure& a, const Figure& b)
{
    return Around({a.min, a.max, b.min, b.max}, 0,
                  [=](Point p) { return std::min(a.distance(p), b.distance(p)); });
}

Figure operator&(const Figure& a, const Figure& b)
{
    // The overlap can't leave `a`, so its bounds do. They aren't tightened to `b`, and the sheen
    // in Emboss runs over their full height.
    return {a.min, a.max, [=](Point p) { return std::max(a.distance(p), b.distance(p)); }};
}

Figure operator-(const Figure& a, const Figure& b)
{
    return {a.min, a.max, [=](Point p) { return std::max(a.distance(p), -b.distance(p)); }};
}

Image Blank(int width, int height)
{
    return {width, height, CLEAR_INDEX};
}

void Emboss(Image& image, const Figure& figure, const Finish& finish)
{
    Scan(image, figure, [&](uint8_t& pixel, Point p, float distance) {
        if (distance >= (finish.outlined ? OUTLINE_WIDTH : 0))
            return;
        // From 0.5 at the top of the bounds to -0.5 at the bottom, so the figure must have some
        // height.
        const float height = 0.5f - (p.y - figure.min.y) / (figure.max.y - figure.min.y);
        const float light =
            finish.brightness + finish.sheen * height + finish.bevel * Facing(figure, p, distance);
        // Blends the edge into a dark outline: full light to 0.4 inside, half at 0.1 outside, none
        // from 0.6 up to the outline's end at 1.2.
        const float cover = finish.outlined ? std::clamp(0.6f - distance, 0.0f, 1.0f) : 1;
        pixel = Shade(finish.ramp, light * cover);
    });
}

void Emboss(Image& image, const std::vector<Part>& parts)
{
    for (const Part& part : parts)
        Emboss(image, part.figure, part.finish);
}

void Kindle(Image& image, const Figure& figure, Glow glow)
{
    Scan(image, figure, [&](uint8_t& pixel, Point, float distance) {
        if (distance < 0.1f)
            pixel = Shade(glow, 0.4f - distance * 0.35f);
    });
}

Image Panel(int width, int height, float margin)
{
    Image panel = Blank(width, height);
    // The extra pixel takes up the outline, which would otherwise eat into the margin.
    const float inset = margin + 1;
    const Figure field = Slab(inset, inset, width - inset, height - inset, 3);
    Emboss(panel, field, {Ramp::Teal, 0.13f, 0, 0});
    Emboss(panel, Rim(field, 2), {Ramp::Brass, 0.6f, 0.25f, 0});
    return panel;
}

void Paste(Image& image, int left, int top, const Image& piece)
{
    for (int y = 0; y < piece.height; y++) {
        for (int x = 0; x < piece.width; x++) {
            // Clear pixels are skipped, so what lies beneath shows through. Unlike Scan this
            // doesn't clip, and the caller has to place the piece within the image.
            if (piece.At(x, y) != CLEAR_INDEX)
                image.At(left + x, top + y) = piece.At(x, y);
        }
    }
}

Image Crop(const Image& image, int left, int top, int width, int height)
{
    // Copies indices as they are, clear ones included. The rectangle must lie within the image.
    return formats::Paint(width, height, [&](int x, int y) { return image.At(left + x, top + y); });
}

} // namespace sample::pictures
