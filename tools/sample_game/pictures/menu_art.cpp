// The pictures of the menus and of the screens between levels.
#include "sample_game/pictures/icons.h"
#include "sample_game/pictures/lettering.h"
#include "sample_game/sample_game.h"

namespace sample::pictures {
namespace {

// Draws the plates, lists of items and frames of the menus, and adds each to the pack under a name
// in gfx/. The helpers return finished images built from Panel, the large typeface and embossed
// figures, and AddMenuArt alone decides on names and texts. The texts pass through Letter or
// LetterCentered, so they are bound to the characters of that typeface.
constexpr int ITEM_HEIGHT = 20;
constexpr Pen ITEM_PEN{13, 2, {Ramp::Sand, 0.95f, 0.1f, 0.2f}};
constexpr Pen DIM_PEN{13, 2, {Ramp::Slate, 0.45f, 0.1f, 0.1f}};

// The network screen lines its text up with the left edge of a title of this width.
constexpr int TITLE_WIDTH = 216;

Image Title(std::string_view text, int width = TITLE_WIDTH)
{
    Image plate = Panel(width, 24);
    LetterCentered(plate, width / 2.0f, 12, text, {10, 2, Pen{}.finish, 1.15f});
    for (const float x : {10, width - 10})
        Emboss(plate, Disc(x, 12, 2), BRASS);
    return plate;
}

Image Items(const std::vector<std::string_view>& items, const Pen& pen = ITEM_PEN, int top = 0)
{
    Image picture = Blank(200, top + ITEM_HEIGHT * std::ssize(items));
    // Rows are centred at 10, 30, 50 and so on, plus `top`, which pushes the lettering down and
    // makes the picture taller by the same amount.
    for (int row = 0; row < std::ssize(items); row++)
        Letter(picture, 4, top + (row + 0.5f) * ITEM_HEIGHT, items[row], pen);
    return picture;
}

// The game's name, down the left of most screens.
Image Plaque()
{
    Image plaque = Panel(28, 148);
    float y = 11;
    for (const char letter : std::string_view("TIDEWATCH")) {
        LetterCentered(plaque, 14, y, {&letter, 1}, {8, 2, Pen{}.finish, 1.25f});
        y += 13;
    }
    Emboss(plaque, Rim(Gear(14, 134, 8, 8), 4), BRASS);
    Kindle(plaque, Disc(14, 134, 2.5f), Glow::Cyan);
    return plaque;
}

// In six frames it turns by one of its six teeth.
Image Spinner(int frame)
{
    Image dot = Blank(18, ITEM_HEIGHT);
    // A tooth takes up 360 / 6 = 60 degrees, so frames 0 to 5 stand at 0 to 50 and a seventh would
    // equal the first.
    Emboss(dot, Gear(9, 10, 8, 6, frame * 10), {Ramp::Brass, 0.8f});
    Emboss(dot, Disc(9, 10, 2.6f), HOLLOW);
    // Slightly smaller than the hollow before it, so a dark ring stays round the light.
    Kindle(dot, Disc(9, 10, 2.2f), Glow::Cyan);
    return dot;
}

// The engine gives the two ramps the player's colours.
Image Surveyor()
{
    constexpr Finish SHIRT{formats::SHIRT_RAMP, 0.65f};
    constexpr Finish PANTS{formats::PANTS_RAMP, 0.6f};
    constexpr Finish LEAD{Ramp::Slate, 0.5f};
    Image figure = Blank(48, 54);
    // The shirt's body comes after the arms to cover their upper ends, and the belt after both
    // shirt and trousers to hide where they meet.
    Emboss(figure, {
                       {Stroke({{20, 37}, {18, 48}}, 7) | Stroke({{28, 37}, {30, 48}}, 7), PANTS},
                       {Slab(12, 48, 22, 53, 2) | Slab(26, 48, 36, 53, 2), LEAD},
                       {Stroke({{16, 23}, {10, 29}, {9, 35}}, 5), SHIRT},
                       {Stroke({{32, 23}, {38, 29}, {39, 35}}, 5), SHIRT},
                       {Disc(9, 37, 3) | Disc(39, 37, 3), LEAD},
                       {Slab(15, 19, 33, 37, 3), SHIRT},
                       {Slab(15, 34, 33, 37), LEAD},
                       {Slab(22, 33, 26, 38), BRASS},
                   });
    // Pasted last, over the top of the shirt. At 24 pixels wide, column 12 centres it in the 48.
    Paste(figure, 12, 0, HelmetIcon(0, false));
    return figure;
}

// The engine draws its figures onto the right half, in rows that are 40 apart.
Image IntermissionLabels()
{
    Image labels = Blank(320, 120);
    int y = 20;
    for (const std::string_view label : {"Time", "Secrets", "Sentinels"}) {
        // Panels of 36 rows at a step of 40 leave 4 clear rows between them. The centres are 20,
        // 60 and 100.
        Paste(labels, 2, y - 18, Panel(316, 36));
        Letter(labels, 20, y, label, ITEM_PEN);
        y += 40;
    }
    return labels;
}

} // namespace

void AddMenuArt(formats::Pack& pack)
{
    const auto add = [&](const std::string& name, const Image& picture) {
        pack.Add("gfx/" + name + ".lmp", WritePicture(picture));
    };
    add("vplaque", Plaque());
    add("ttl_main", Title("MAIN MENU"));
    add("ttl_sgl", Title("SINGLE PLAYER"));
    add("ttl_cstm", Title("CONTROLS"));
    add("p_load", Title("LOAD GAME"));
    add("p_save", Title("SAVE GAME"));
    add("p_multi", Title("MULTIPLAYER"));
    add("p_option", Title("OPTIONS"));
    add("mainmenu", Items({"Single Player", "Multiplayer", "Options", "Help", "Quit"}));
    add("sp_menu", Items({"New Game", "Load", "Save"}));
    add("mp_menu", Items({"Join a Game", "New Game", "Setup"}));
    add("dim_ipx", Items({"IPX"}, DIM_PEN, 2));
    add("dim_tcp", Items({"TCP/IP"}, DIM_PEN, 3));
    // The same text, pen height and `top` as dim_tcp, so the bright and the dim version line up.
    add("netmen4", Items({"TCP/IP"}, ITEM_PEN, 3));
    for (int frame = 0; frame < 6; frame++)
        add("menudot" + std::to_string(frame + 1), Spinner(frame));
    add("bigbox", Panel(72, 69, 3));
    add("menuplyr", Surveyor());

    // One panel is cut into three rows of three pieces. The frame starts 4 pixels in and its
    // corners are rounded by 3, so they end within the outer 8 columns. The 16 columns between are
    // all alike, which lets a middle piece be repeated sideways without a seam.
    const Image box = Panel(32, 24, 3);
    int y = 0;
    // The element type is std::string so that `row + 'l'` appends a letter. On a plain pointer it
    // would move the pointer.
    for (const std::string row : {"box_t", "box_m", "box_b"}) {
        add(row + 'l', Crop(box, 0, y, 8, 8));
        add(row + 'm', Crop(box, 8, y, 16, 8));
        add(row + 'r', Crop(box, 24, y, 8, 8));
        y += 8;
    }
    // The same pixels as box_mm, under a second name.
    add("box_mm2", Crop(box, 8, 8, 16, 8));

    add("loading", Title("LOADING", 128));
    add("pause", Title("PAUSED", 128));
    add("ranking", Title("RANKING", 168));
    add("complete", Title("SURVEYED", 192));
    add("finale", Title("SURVEY COMPLETE"));
    add("inter", IntermissionLabels());
}

} // namespace sample::pictures
