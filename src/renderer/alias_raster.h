// Fills the projected triangles of alias models: affine texture, smooth light and a depth test.
#pragma once

#include "models/palette.h"
#include "renderer/depths.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

constexpr int ALIAS_DEPTH_BITS = 16; // that a vertex's zi has beyond a depth entry

// The two ways to light a texel. Everything that draws a model is a template over one of them.

// Light is darkness, and its second byte picks a row of the colour map.
struct GreyAliasShader {
    static constexpr int CHANNELS = 1;
    using Light = std::array<int, CHANNELS>;
    static constexpr int MAX_LIGHT = COLORMAP_ROWS * PALETTE_COLORS - 1;

    const uint8_t* colormap = nullptr;

    uint8_t operator()(uint8_t texel, Light light) const
    {
        return colormap[(light[0] & 0xFF00) + texel];
    }
};

// Light is the brightness of red, green and blue, in which 1 << NORMAL_BITS changes nothing.
struct ColoredAliasShader {
    static constexpr int CHANNELS = 3;
    using Light = std::array<int, CHANNELS>;
    static constexpr int NORMAL_BITS = 15;
    static constexpr int MAX_LIGHT = 4 << NORMAL_BITS;

    // What the light is multiplied by for each palette colour: blue, green, red and 0.
    using Factors = std::array<float, 4>;
    static const Factors* PaletteFactors();

    const Factors* colors = PaletteFactors();
    const uint8_t* palette = host_palette.data();
    const uint8_t* table = r_table24to8.data();

    uint8_t operator()(uint8_t texel, Light light) const
    {
        if (texel >= LIT_COLORS)
            return texel;
        const auto lit = [&](int i) {
            return std::min(palette[3 * texel + i] * light[i] >> NORMAL_BITS, 255);
        };
        return table[ColorTableIndex(lit(0), lit(1), lit(2))];
    }
};

// What is interpolated across a triangle, as indices into a vertex's values.
enum AliasValue {
    ALIAS_S, // 16.16 texels
    ALIAS_T,
    ALIAS_ZI,
    ALIAS_LIGHT, // and one more for each further channel
};

template <typename Shader>
struct ProjectedVertex {
    static constexpr int VALUES = ALIAS_LIGHT + Shader::CHANNELS;

    int u;
    int v;
    std::array<int, VALUES> values;
};

// Vertices must lie within the view's rectangle or on its right or bottom border. Their values may
// be anything: texels and light are held within their tables. The depths of whatever is drawn must
// be needed first, which a model does once for the box of its vertices.
template <typename Shader>
struct AliasRasterizer {
    using Vertex = ProjectedVertex<Shader>;

    Shader shader;
    const uint8_t* skin = nullptr;
    int skinwidth = 0;
    int skinheight = 0;

    // Both skip a triangle that is not clockwise on the screen.
    void D_RasterizeTriangle(const Vertex& a, const Vertex& b, const Vertex& c) const;

    // Needs no set-up, which suits triangles of a few pixels. It leaves the corners to PlotPoint.
    void SubdivideTriangle(const Vertex& a, Vertex b, Vertex c) const;

    void PlotPoint(const Vertex& point) const;
};

// Whatever a triangle draws lies within the box of its corners, and so within the box of all the
// points that triangles are drawn between.
struct ScreenBox {
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;

    void Add(int u, int v)
    {
        left = std::min(left, u);
        top = std::min(top, v);
        right = std::max(right, u);
        bottom = std::max(bottom, v);
    }

    void NeedDepths() const
    {
        if (left <= right)
            D_NeedDepths(left, top, right + 1, bottom + 1);
    }
};
