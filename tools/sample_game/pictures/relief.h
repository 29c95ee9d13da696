// Flat figures, and the one way in which they are painted: as raised metal, lit from the top left
// and outlined. All the pictures of the menus and the status bar are made of them.
#pragma once

#include "formats/image.h"
#include "formats/palette.h"

#include <functional>

namespace sample::pictures {

using formats::Glow;
using formats::Image;
using formats::Ramp;

// In pixels from a picture's top left corner.
struct Point {
    float x = 0;
    float y = 0;
};

struct Figure {
    Point min;
    Point max;
    std::function<float(Point)> distance; // to the outline; negative inside
};

Figure Disc(float x, float y, float radius);
Figure Slab(float left, float top, float right, float bottom, float rounding = 1);
Figure Stroke(const std::vector<Point>& path, float width);
Figure Polygon(const std::vector<Point>& corners);
Figure Gear(float x, float y, float radius, int teeth, float degrees = 0);
Figure Rim(const Figure& figure, float width); // a band inside its outline
Figure operator|(const Figure& a, const Figure& b);
Figure operator&(const Figure& a, const Figure& b);
Figure operator-(const Figure& a, const Figure& b);

struct Finish {
    Ramp ramp = Ramp::Brass;
    float brightness = 0.7f;
    float bevel = 0.25f; // how much lighter a lit edge is; negative for a hollow
    float sheen = 0.2f;  // how much lighter the top is than the bottom
    bool outlined = true;
};

constexpr Finish BRASS{};
constexpr Finish STEEL{Ramp::Slate, 0.65f};
constexpr Finish HOLLOW{Ramp::Teal, 0.08f, -0.08f, 0, false};

struct Part {
    Figure figure;
    Finish finish;
};

Image Blank(int width, int height); // transparent
void Emboss(Image& image, const Figure& figure, const Finish& finish);
void Emboss(Image& image, const std::vector<Part>& parts);

// Fills a figure with light, brightest at its core.
void Kindle(Image& image, const Figure& figure, Glow glow);

// A dark field in a brass frame, `margin` pixels in from the picture's edges.
Image Panel(int width, int height, float margin = 0);

void Paste(Image& image, int left, int top, const Image& piece);
Image Crop(const Image& image, int left, int top, int width, int height);

} // namespace sample::pictures
