// The architect's vocabulary: what the levels are put together from. Later pieces win over earlier
// ones, and everything begins as rock.
#pragma once

#include "formats/map.h"

namespace sample::levels {

using formats::Box;
using formats::Brush;
using formats::Fill;
using formats::Material;

enum Axis { ALONG_X, ALONG_Y };

// A box whose top `rise` units are rounded into a barrel vault.
Brush Vault(Vec3 mins, Vec3 maxs, Axis axis, float rise, const Material& material,
            Fill fill = Fill::Air);

// Stands on `base`. Its radius, to the flat sides, goes from `bottom` to `top`.
Brush Octagon(Vec3 base, float bottom, float top, float height, const Material& material,
              Fill fill = Fill::Solid);

struct Level : formats::Map {
    explicit Level(const std::string& title);

    void Add(Brush brush) { brushes.push_back(std::move(brush)); }
    void Detail(Brush brush); // too small to hide anything behind it
    void Place(const char* classname, Vec3 origin, formats::Keys keys = {},
               std::vector<Brush> parts = {});
    void Zone(const char* classname, Vec3 mins, Vec3 maxs, formats::Keys keys = {});

    // For whoever has the player's size: `feet` is on the floor.
    void Stand(const char* classname, Vec3 feet, int yaw, formats::Keys keys = {});

    void Column(Vec3 base, float radius, float height);

    // Fills the box with steps of 16 units that climb along `uphill`, a horizontal axis.
    void Stairs(Vec3 mins, Vec3 maxs, Vec3 uphill, const Material& material = "coping");

    // A band of the wave frieze round the inside of a room, or the outside of a block.
    void Frieze(Vec3 mins, Vec3 maxs);

    void HangingLantern(Vec3 origin, float ceiling);
    void LampPost(Vec3 base);
    void Crystal(Vec3 base, Vec3 color);

    // A rippling sheet in a brass frame, across the x axis, with a zone in it.
    void Gate(Vec3 feet, const char* classname, formats::Keys keys);

    // A spoked wheel that turns about the vertical.
    void Wheel(Vec3 origin, float radius, int degrees_a_second, const Material& tips);
};

} // namespace sample::levels
