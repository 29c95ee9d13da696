// Each icon is a few figures, listed from back to front.
#include "sample_game/pictures/icons.h"

#include "sample_game/pictures/lettering.h"

namespace sample::pictures {
namespace {

// Draws each icon on a clear image in two steps: Emboss lays down the solid parts, and Kindle then
// adds whatever glows. The order matters, since later figures overwrite earlier ones and a light
// drawn first would be buried. Coordinates are pixels of the icon itself, so a change of size
// means new figures. Weapons go through Design, which keeps the light apart from the parts so that
// WeaponIcon can colour it as the caller asks.
constexpr int ICON_SIZE = 24;
constexpr Finish WOOD{Ramp::Clay, 0.55f};

Image Icon(const std::vector<Part>& parts, int width = ICON_SIZE, int height = ICON_SIZE)
{
    Image icon = Blank(width, height);
    Emboss(icon, parts);
    return icon;
}

struct WeaponDesign {
    std::vector<Part> parts;
    // Kept out of `parts` because its colour is known only to the caller of Design.
    Figure light;
};

WeaponDesign Design(Weapon weapon)
{
    const Part grip{Stroke({{6, 8}, {4, 13}}, 3), WOOD};
    // The head reaches 3 rows to either side of the shaft, so the twin spears at rows 4 and 10
    // just meet at row 7.
    const auto spear = [](float y) {
        return Part{Slab(8, y - 1, 19, y + 1) | Polygon({{17, y - 3}, {23, y}, {17, y + 3}}),
                    STEEL};
    };
    switch (weapon) {
    case Weapon::ArcGun:
        return {{grip,
                 {Slab(10, 6, 21, 8), STEEL},
                 {Slab(2, 4, 11, 10, 2), BRASS},
                 {Slab(13, 3, 15, 11) | Slab(17, 4, 19, 10), {Ramp::Flame, 0.7f}}},
                Disc(21.5f, 7, 2) | Slab(5, 6, 9, 8)};
    case Weapon::Launcher:
        return {{grip,
                 {Slab(1, 4, 16, 10, 3), {Ramp::Coral, 0.65f}},
                 {Polygon({{14, 4}, {22, 1}, {22, 13}, {14, 10}}), BRASS}},
                Disc(9, 7, 2)};
    case Weapon::Harpoon:
        return {{grip, spear(6), {Slab(2, 4, 12, 9, 2), BRASS}}, Disc(7, 6.5f, 1)};
    case Weapon::TwinHarpoon:
        return {{grip, spear(4), spear(10), {Slab(2, 3, 12, 11, 2), BRASS}}, Disc(7, 7, 1.5f)};
    case Weapon::Mortar:
        return {{{Stroke({{8, 10}, {17, 5}}, 7), STEEL}, {Gear(8, 10, 5, 6), BRASS}},
                Disc(19, 4, 1.8f)};
    case Weapon::Torpedo:
        return {{{Polygon({{1, 2}, {9, 8}, {1, 14}}), BRASS}, {Slab(4, 5, 23, 11, 3), STEEL}},
                Disc(19, 8, 1.8f)};
    case Weapon::Lens:
        return {{grip, {Slab(2, 5, 15, 9), STEEL}, {Disc(17, 7, 6), BRASS}}, Disc(17, 7, 3.5f)};
    case Weapon::Hammer:
        return {{{Slab(1, 7, 17, 9), WOOD}, {Slab(14, 1, 22, 15, 2), STEEL}}, Slab(17, 5, 19, 11)};
    // Leaves the switch for the return after it, which draws the mine.
    case Weapon::Mine: break;
    }
    return {{{Gear(12, 8, 7.5f, 8), STEEL}}, Disc(12, 8, 2.5f)};
}

} // namespace

Image HelmetIcon(int hurt, bool in_pain, Glow eyes, Ramp metal)
{
    const Figure glass = Disc(12, 11, 6);
    const Ramp depths = in_pain ? Ramp::Coral : Ramp::Blue;
    Image icon = Icon({
        {Slab(1, 8, 23, 14, 2) | Slab(10, 1, 14, 4), {metal, 0.55f}},
        {Slab(3, 18, 21, 23, 2), {metal, 0.6f}},
        {Disc(12, 11, 9), {metal, 0.72f, 0.3f, 0.35f}},
        {glass, {depths, in_pain ? 0.45f : 0.15f, -0.1f, 0}},
    });
    // The surface rises 2.5 rows a step: 14.5, 12, 9.5 and 7, in a glass that spans rows 5 to 17.
    // With the glass as the first operand, the result keeps its bounds, so the sheen is measured
    // over the whole glass and not over the water alone.
    if (hurt > 0)
        Emboss(icon, glass & Slab(0, 17 - 2.5f * hurt, 24, 24),
               {Ramp::Aqua, 0.42f, 0.2f, 0, false});
    if (hurt > 2)
        Emboss(icon, Stroke({{15, 3}, {13, 6}, {15, 8}}, 1), {Ramp::Grey, 0.9f, 0, 0, false});

    // The division is one of whole numbers, so the lids drop from row 9 to 10 only when `hurt`
    // reaches 3. Pain puts them at 11. With the lower edge at 12 the eyes are 3, 2 or 1 rows high,
    // and they are lit last so that they show through the water.
    const float lids = in_pain ? 11 : 9 + hurt / 3;
    Kindle(icon, Slab(9, lids, 11, 12, 0) | Slab(13, lids, 15, 12, 0),
           in_pain ? Glow::White : eyes);
    return icon;
}

Image ArmorIcon(Ramp metal)
{
    return Icon({
        {Polygon({{4, 4}, {12, 2}, {20, 4}, {19, 15}, {12, 22}, {5, 15}}), {metal, 0.65f}},
        {Stroke({{8, 10}, {10, 8}, {14, 11}, {16, 9}}, 1.6f), {metal, 1, 0, 0}},
        {Stroke({{9, 14}, {10, 13}, {14, 16}, {15, 15}}, 1.4f), {metal, 1, 0, 0}},
    });
}

Image CellIcon(Glow charge)
{
    Image icon = Icon({
        {Slab(7, 5, 17, 20), {Ramp::Aqua, 0.3f}},
        {Slab(10, 2, 14, 5) | Slab(6, 4, 18, 7) | Slab(6, 19, 18, 22), BRASS},
    });
    Kindle(icon, Stroke({{13, 9}, {10, 13}, {14, 13}, {11, 17}}, 2), charge);
    return icon;
}

Image EmberIcon(Glow fire)
{
    Image icon = Icon({{Disc(12, 14, 7), {Ramp::Coral, 0.2f}}});
    Kindle(icon, Disc(12, 13, 5) | Polygon({{8, 11}, {13, 1}, {16, 11}}), fire);
    // Comes after the fire so that the bowl hides the flame below row 16.
    Emboss(icon, Disc(12, 14, 8) & Slab(0, 16, 24, 24), BRASS);
    return icon;
}

Image DartsIcon(Ramp metal)
{
    const auto dart = [&](float x) {
        return Part{Slab(x - 1, 8, x + 1, 22) | Polygon({{x - 3, 10}, {x, 2}, {x + 3, 10}}),
                    {metal}};
    };
    // The middle dart follows the outer two, so its edges lie on top where the heads touch, and
    // the band goes over all three.
    return Icon({dart(6), dart(18), dart(12), {Slab(4, 15, 20, 18), WOOD}});
}

Image FlaskIcon(Glow liquid)
{
    Image icon = Icon({{Disc(12, 15, 7) | Slab(10, 4, 14, 10), STEEL}, {Slab(9, 2, 15, 5), BRASS}});
    // The radius of 5 inside the steel disc of 7 leaves a wall of 2 pixels, and the slab cuts the
    // liquid level at row 13.
    Kindle(icon, Disc(12, 15, 5) & Slab(0, 13, 24, 24), liquid);
    return icon;
}

Image CompassIcon()
{
    return Icon({
        {Disc(12, 12, 11), BRASS},
        {Disc(12, 12, 8), {Ramp::Teal, 0.25f, -0.1f, 0}},
        {Polygon({{10, 10}, {14, 14}, {6, 18}}), {Ramp::Grey, 1, 0, 0, false}},
        {Polygon({{10, 10}, {18, 6}, {14, 14}}), {Ramp::Coral, 0.85f, 0, 0, false}},
    });
}

Image WeaponIcon(Weapon weapon, Glow charge)
{
    const WeaponDesign design = Design(weapon);
    Image icon = Icon(design.parts, ICON_SIZE, 16);
    Kindle(icon, design.light, charge);
    return icon;
}

Image KeyIcon(Ramp metal)
{
    const Figure key = Rim(Disc(4.5f, 5, 3.7f), 2) | Slab(7, 4, 15, 6) | Slab(12, 4, 14, 9);
    return Icon({{key, {metal, 0.85f}}}, 16, 10);
}

Image MedalIcon(std::string_view initial, Ramp enamel)
{
    Image icon = Icon(
        {{Disc(8, 8, 7.3f), BRASS}, {Disc(8, 8, 5.8f), {enamel, 0.45f, -0.1f, 0, false}}}, 16, 16);
    // There is room for one cell of 8 by 8, so `initial` should be a single character.
    Print(icon, 5, 4, initial, Ramp::Grey);
    return icon;
}

Image GemIcon(Glow color)
{
    const Figure gem = Polygon({{4, 1.5f}, {7.3f, 8}, {4, 14.5f}, {0.7f, 8}});
    Image icon = Icon({{gem, BRASS}}, 8, 16);
    // The light covers the figure that was just embossed, so brass remains only where its outline
    // reaches beyond the edge.
    Kindle(icon, gem, color);
    return icon;
}

} // namespace sample::pictures
