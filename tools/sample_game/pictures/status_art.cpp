// gfx.wad: the character sheet, the status bar in all three game modes, and the screen's icons. The
// lumps' names are the engine's; what they show is this game's.
#include "sample_game/pictures/icons.h"
#include "sample_game/pictures/lettering.h"
#include "sample_game/sample_game.h"

namespace sample::pictures {
namespace {

using formats::Wad;

// Draws pictures from simple figures, gathers them in one Wad under their lump names and adds that
// to the pack as a single entry. The helpers build on one another: Bar makes a plate with hollows,
// InventoryBar puts lights on it, and OnGround sets an icon on a coloured ground for InUse and
// AddWeapon. The Add functions share nothing but the Wad they are handed. AddStatusArt is the way
// in, and writes the Wad out last, once they have all filled it.
constexpr int BAR_WIDTH = 320;
constexpr int BAR_HEIGHT = 24;

// Bricks are 31 by 15 on a grid of 32 by 16, so a line of the dark fill stays visible as the
// joint.
Image BackgroundTile()
{
    constexpr int SIZE = 64;
    Image tile(SIZE, SIZE, formats::Shade(Ramp::Teal, 0.05f));
    for (int row = 0; row < 4; row++) {
        // Starts at -1 for the odd rows, which are shifted by 16: their bricks at x = -16 and x =
        // 48 are two halves of one that runs across the tile's edge. Columns -1 and 1 have the
        // same parity, so both halves get the same brightness and the pattern repeats without a
        // seam.
        for (int column = -1; column < 2; column++) {
            const float x = column * 32 + row % 2 * 16;
            const float y = row * 16;
            const float brightness = (row + column) % 2 == 0 ? 0.2f : 0.14f;
            Emboss(tile, Slab(x, y, x + 31, y + 15), {Ramp::Teal, brightness, 0.06f, 0, false});
        }
    }
    return tile;
}

// A plate with hollows for the things that the engine draws on it.
Image Bar(const std::vector<Figure>& hollows, Ramp ramp = Ramp::Teal)
{
    Image bar(BAR_WIDTH, BAR_HEIGHT, formats::BLACK_INDEX);
    Emboss(bar, Slab(0, 0, BAR_WIDTH, BAR_HEIGHT), {ramp, 0.33f, 0.2f, 0.1f});
    // The slab reaches 4 pixels past the top and bottom, which puts those sides of the 2-pixel
    // band outside the picture. Brass shows at the left and right ends only.
    Emboss(bar, Rim(Slab(0, -4, BAR_WIDTH, BAR_HEIGHT + 4), 2), BRASS);
    // Hollows come last, as they have to cover the plate.
    for (const Figure& hollow : hollows)
        Emboss(bar, hollow, HOLLOW);
    return bar;
}

// Two wide hollows below, four small ones along the top edge, and a light to the right of each
// small one.
Image InventoryBar(Ramp ramp)
{
    std::vector<Figure> hollows{Slab(3, 9, 189, 23), Slab(192, 9, 317, 23)};
    for (const float x : {8, 56, 104, 152})
        hollows.push_back(Slab(x, 0, x + 28, 8));
    Image bar = Bar(hollows, ramp);

    // The first small hollow ends at 8 + 28 = 36, so its light sits 5 pixels further on. Both rows
    // step by 48, giving lights at 41, 89, 137 and 185; change one spacing and the other must
    // follow.
    float x = 41;
    for (const Glow kind : {Glow::Cyan, Glow::Fire, Glow::Green, Glow::Violet}) {
        Emboss(bar, Disc(x, 4, 2.5f), BRASS);
        // Slightly smaller than the brass disc and painted after it, which leaves a thin setting
        // around the light.
        Kindle(bar, Disc(x, 4, 2.3f), kind);
        x += 48;
    }
    return bar;
}

Image Numeral(std::string_view text, Ramp ramp, int width = 24)
{
    Image numeral = Blank(width, BAR_HEIGHT);
    LetterCentered(numeral, width / 2.0f, 12, text, {15, 3, {ramp, 0.85f, 0.2f, 0.3f}, 1.05f});
    return numeral;
}

void AddNumerals(Wad& wad, const std::string& prefix, Ramp ramp)
{
    for (int digit = 0; digit < 10; digit++)
        wad.AddPicture(prefix + std::to_string(digit), Numeral(std::to_string(digit), ramp));
    wad.AddPicture(prefix + "minus", Numeral("-", ramp));
}

// The ground stops one pixel short of the icon's top and bottom. It is painted first, and shows
// wherever Paste leaves it uncovered.
Image OnGround(const Image& icon, Ramp ramp, float brightness)
{
    Image slot = Blank(icon.width, icon.height);
    Emboss(slot, Slab(0, 1, icon.width, icon.height - 1), {ramp, brightness, 0.15f, 0, false});
    Paste(slot, 0, 0, icon);
    return slot;
}

Image InUse(const Image& icon)
{
    return OnGround(icon, Ramp::Aqua, 0.45f);
}

// One icon serves seven pictures that differ only in their ground: dark as a hollow, lit for the
// weapon in use, and five steps of a flash.
void AddWeapon(Wad& wad, const std::string& name, Weapon weapon, Glow charge)
{
    const Image icon = WeaponIcon(weapon, charge);
    wad.AddPicture("inv_" + name, OnGround(icon, HOLLOW.ramp, HOLLOW.brightness));
    wad.AddPicture("inv2_" + name, InUse(icon));
    for (int flash = 1; flash <= 5; flash++) {
        wad.AddPicture("inva" + std::to_string(flash) + '_' + name,
                       OnGround(icon, Ramp::Brass, 1.1f - 0.18f * flash));
    }
}

void AddFaces(Wad& wad)
{
    for (int hurt = 0; hurt < 5; hurt++) {
        // Names count from 1 but the damage from 0, so "face1" is the helmet with hurt = 0.
        wad.AddPicture("face" + std::to_string(hurt + 1), HelmetIcon(hurt, false));
        wad.AddPicture("face_p" + std::to_string(hurt + 1), HelmetIcon(hurt, true));
    }
    wad.AddPicture("face_invis", HelmetIcon(0, false, Glow::Cyan, Ramp::Teal));
    wad.AddPicture("face_invul2", HelmetIcon(0, false, Glow::Fire, Ramp::Grey));
    wad.AddPicture("face_inv2", HelmetIcon(0, false, Glow::Fire, Ramp::Teal));
    wad.AddPicture("face_quad", HelmetIcon(0, false, Glow::Violet, Ramp::Violet));
}

void AddBaseGame(Wad& wad)
{
    // The hollows are 73, 72 and 69 pixels wide, about three numerals of 24 pixels each.
    wad.AddPicture(
        "sbar", Bar({Slab(25, 1, 98, 23, 3), Slab(137, 1, 209, 23, 3), Slab(249, 1, 318, 23, 3)}));
    wad.AddPicture("ibar", InventoryBar(Ramp::Teal));
    wad.AddPicture("scorebar", Bar({Slab(4, 2, 316, 22, 2)}));

    AddNumerals(wad, "num_", Ramp::Brass);
    AddNumerals(wad, "anum_", Ramp::Coral);
    wad.AddPicture("num_colon", Numeral(":", Ramp::Brass, 12));
    wad.AddPicture("num_slash", Numeral("/", Ramp::Brass, 14));

    AddWeapon(wad, "shotgun", Weapon::ArcGun, Glow::Cyan);
    AddWeapon(wad, "sshotgun", Weapon::Launcher, Glow::Fire);
    AddWeapon(wad, "nailgun", Weapon::Harpoon, Glow::Green);
    AddWeapon(wad, "snailgun", Weapon::TwinHarpoon, Glow::Green);
    AddWeapon(wad, "rlaunch", Weapon::Mortar, Glow::Fire);
    AddWeapon(wad, "srlaunch", Weapon::Torpedo, Glow::Fire);
    AddWeapon(wad, "lightng", Weapon::Lens, Glow::Violet);

    wad.AddPicture("sb_shells", CellIcon(Glow::Cyan));
    wad.AddPicture("sb_nails", EmberIcon(Glow::Fire));
    wad.AddPicture("sb_rocket", DartsIcon(Ramp::Moss));
    wad.AddPicture("sb_cells", FlaskIcon(Glow::Violet));
    wad.AddPicture("sb_armor1", ArmorIcon(Ramp::Clay));
    wad.AddPicture("sb_armor2", ArmorIcon(Ramp::Slate));
    wad.AddPicture("sb_armor3", ArmorIcon(Ramp::Brass));

    wad.AddPicture("sb_key1", KeyIcon(Ramp::Grey));
    wad.AddPicture("sb_key2", KeyIcon(Ramp::Brass));
    wad.AddPicture("sb_invis", MedalIcon("?", Ramp::Teal));
    wad.AddPicture("sb_invuln", MedalIcon("*", Ramp::Coral));
    wad.AddPicture("sb_suit", MedalIcon("O", Ramp::Moss));
    wad.AddPicture("sb_quad", MedalIcon("!", Ramp::Violet));
    // Gives sb_sigil1 to sb_sigil4, in the same order of colours as the lights in InventoryBar.
    int number = 1;
    for (const Glow color : {Glow::Cyan, Glow::Fire, Glow::Green, Glow::Violet})
        wad.AddPicture("sb_sigil" + std::to_string(number++), GemIcon(color));
    AddFaces(wad);
}

void AddZintaric(Wad& wad)
{
    AddWeapon(wad, "laser", Weapon::Lens, Glow::Red);
    AddWeapon(wad, "mjolnir", Weapon::Hammer, Glow::Cyan);
    AddWeapon(wad, "gren_prox", Weapon::Mortar, Glow::Red);
    AddWeapon(wad, "prox_gren", Weapon::Mine, Glow::Fire);
    AddWeapon(wad, "prox", Weapon::Mine, Glow::Red);
    wad.AddPicture("sb_wsuit", MedalIcon("~", Ramp::Blue));
    wad.AddPicture("sb_eshld", MedalIcon("=", Ramp::Rose));
}

// Weapons here get the in-use picture alone, without the dark and flashing ones that AddWeapon
// makes.
void AddKavel(Wad& wad)
{
    wad.AddPicture("r_invbar1", InventoryBar(Ramp::Coral));
    wad.AddPicture("r_invbar2", InventoryBar(Ramp::Teal));
    wad.AddPicture("r_lava", InUse(WeaponIcon(Weapon::Harpoon, Glow::Red)));
    wad.AddPicture("r_superlava", InUse(WeaponIcon(Weapon::TwinHarpoon, Glow::Red)));
    wad.AddPicture("r_gren", InUse(WeaponIcon(Weapon::Mortar, Glow::Green)));
    wad.AddPicture("r_multirock", InUse(WeaponIcon(Weapon::Torpedo, Glow::Green)));
    wad.AddPicture("r_plasma", InUse(WeaponIcon(Weapon::Lens, Glow::Cyan)));
    wad.AddPicture("r_shield1", MedalIcon("#", Ramp::Slate));
    wad.AddPicture("r_agrav1", MedalIcon("^", Ramp::Aqua));
    // A blank icon leaves just the brass ground.
    wad.AddPicture("r_teambord", OnGround(Blank(24, 24), Ramp::Brass, 0.6f));
    wad.AddPicture("r_ammolava", DartsIcon(Ramp::Coral));
    wad.AddPicture("r_ammomulti", EmberIcon(Glow::Green));
    wad.AddPicture("r_ammoplasma", FlaskIcon(Glow::Cyan));
}

Image Warning(std::string_view word)
{
    Image sign = Blank(32, 32);
    Emboss(sign, Polygon({{16, 1}, {28, 21}, {4, 21}}), {Ramp::Flame, 0.85f});
    Emboss(sign, Slab(15, 8, 17, 15) | Slab(15, 17, 17, 19), HOLLOW);
    // Moves left by half of an 8-pixel letter for each one in the word: "MEM" starts at 4, "SLOW"
    // at 0 and fills the sign. A fifth letter would not fit. std::ssize keeps the sum signed.
    Print(sign, 16 - 4 * std::ssize(word), 23, word, Ramp::Sand);
    return sign;
}

} // namespace

void AddStatusArt(formats::Pack& pack)
{
    Wad wad;
    // Only the pixels are handed over, without the sheet's width or height.
    wad.AddRaw("conchars", CharacterSheet().pixels);
    wad.AddPicture("backtile", BackgroundTile());
    wad.AddPicture("ram", Warning("MEM"));
    wad.AddPicture("net", Warning("NET"));
    wad.AddPicture("turtle", Warning("SLOW"));

    Image disc(24, 24, formats::Shade(Ramp::Teal, 0.1f)); // the window draws it opaque
    Paste(disc, 0, 0, CompassIcon());
    wad.AddPicture("disc", disc);

    AddBaseGame(wad);
    AddZintaric(wad);
    AddKavel(wad);
    pack.Add("gfx.wad", WriteWad(wad));
}

} // namespace sample::pictures
