// The help pages, which explain the default controls of scripts.cpp.
#include "sample_game/pictures/icons.h"
#include "sample_game/pictures/lettering.h"
#include "sample_game/sample_game.h"

namespace sample::pictures {
namespace {

// Builds the help pages as data, paints each one and adds it to the pack as a picture of its own.
// HelpPages pairs a small picture, either a row of key caps from Keys or an icon, with two lines
// of text. PaintPage spreads these pairs evenly between two brass rules. The numbers and the total
// at the foot follow from the list, so a page is added or moved in HelpPages alone.
constexpr int PAGE_WIDTH = 320;
constexpr int PAGE_HEIGHT = 200;
constexpr int CHARACTER = 8;

struct Tip {
    Image picture;
    // Both texts are views that own nothing, so they must point at something that outlives the
    // tip, as string literals do.
    std::string_view text;
    std::string_view detail;
};

struct HelpPage {
    // Drawn in the large typeface, so it may hold only characters which that has, whereas the tips
    // go through Print.
    std::string_view heading;
    std::vector<Tip> tips;
};

Image Keys(const std::vector<std::string_view>& names)
{
    constexpr int PADDING = 8;
    Image keys = Blank(PAGE_WIDTH, 16);
    int x = 0;
    for (const std::string_view name : names) {
        // A cap is as wide as its name plus 8 pixels: "W" takes 16 and "Space" 48. The slab below
        // stops a pixel short at both ends, which keeps neighbours apart.
        const int width = CHARACTER * std::ssize(name) + PADDING;
        Emboss(keys, Slab(x + 1, 1, x + width - 1, 15, 2), {Ramp::Slate, 0.42f, 0.25f, 0.1f});
        Print(keys, x + PADDING / 2 + 1, 4, name, Ramp::Grey);
        x += width;
    }
    // Cut to the width in use, because PaintPage centres a picture by its width.
    return Crop(keys, 0, 0, x, keys.height);
}

std::vector<HelpPage> HelpPages()
{
    return {
        {"MOVING",
         {{Keys({"W", "A", "S", "D"}), "Walk and step aside", "The arrow keys work too"},
          {Keys({"Mouse"}), "Look around", "Its speed is in Options"},
          {Keys({"Space"}), "Jump", "Or the right mouse button"},
          {Keys({"E", "C"}), "Swim up and down", "Or look where you swim"},
          {Keys({"Shift"}), "Hurry", "When Always Run is off"}}},
        {"FIGHTING",
         {{Keys({"Click"}), "Fire", "Or press Ctrl"},
          {Keys({"1", "2"}), "Choose a weapon", "Q or the wheel: the next"},
          {WeaponIcon(Weapon::ArcGun, Glow::Cyan), "The arc gun", "Strikes at once"},
          {WeaponIcon(Weapon::Launcher, Glow::Fire), "The ember launcher", "Mind the blast"}}},
        {"YOUR SUIT",
         {{HelmetIcon(0, false), "Your health", "Shown beside the helmet"},
          {HelmetIcon(3, false), "Taking in water", "Find a health pack soon"},
          {CellIcon(Glow::Cyan), "Cells", "Feed the arc gun"},
          {EmberIcon(Glow::Fire), "Embers", "Feed the launcher"}}},
        {"THE SURVEY",
         {{CompassIcon(), "Find the way out", "Doors open as you near"},
          {GemIcon(Glow::Cyan), "Look closely", "There are secrets to find"},
          {Keys({"Tab"}), "See how you are doing", "Sentinels, secrets, time"},
          {Keys({"F5", "F9"}), "Quick save, quick load", "F2 and F3: more slots"},
          {Keys({"Pause"}), "Take a breath", "So does any menu"}}},
        {"IN COMPANY",
         {{HelmetIcon(0, false), "Host a game", "Multiplayer, New Game"},
          {HelmetIcon(0, false, Glow::Fire, Ramp::Slate), "Join one", "By search or by address"},
          {Keys({"T", "Y"}), "Talk", "To all, or to your team"},
          {Keys({"Tab"}), "See the ranking", "Hold it down"}}},
        {"OTHER KEYS",
         {{Keys({"`"}), "Open the console", "Tab completes a command"},
          {Keys({"-", "="}), "Shrink or grow the view", "The bar goes at full size"},
          {Keys({"F4"}), "Change the controls", "They are kept on quitting"},
          {Keys({"F12"}), "Take a screenshot", "Into the game's folder"},
          {Keys({"F11"}), "Quit", "It asks first"}}},
    };
}

Image PaintPage(const HelpPage& help, int number, int count)
{
    constexpr int TOP = 38;
    constexpr int BOTTOM = 176;
    constexpr int PICTURE_CENTER = 52;
    constexpr int TEXT_X = 96;

    Image page = Panel(PAGE_WIDTH, PAGE_HEIGHT, 3);
    LetterCentered(page, PAGE_WIDTH / 2.0f, 20, help.heading, {12, 2, Pen{}.finish, 1.1f});
    for (const float y : {TOP - 5, BOTTOM + 2})
        Emboss(page, Slab(16, y, PAGE_WIDTH - 16, y + 1, 0), {Ramp::Brass, 0.5f, 0, 0, false});

    // Five tips give a pitch of 138 / 5 = 27 rows, with centres at 51, 78, 105, 132 and 159. The
    // list must not be empty, as its size is the divisor, and a sixth tip would leave 23 rows,
    // less than the 24 of an icon.
    const int pitch = (BOTTOM - TOP) / std::ssize(help.tips);
    int y = TOP + pitch / 2;
    for (const Tip& tip : help.tips) {
        Paste(page, PICTURE_CENTER - tip.picture.width / 2, y - tip.picture.height / 2,
              tip.picture);
        // The two lines lie evenly about the centre row, one ending a pixel above it and one
        // starting a pixel below. From column 96, 26 characters reach the end of the brass rules
        // at 304.
        Print(page, TEXT_X, y - CHARACTER - 1, tip.text, Ramp::Sand);
        Print(page, TEXT_X, y + 1, tip.detail, Ramp::Teal);
        y += pitch;
    }

    const std::string place = std::to_string(number) + '/' + std::to_string(count);
    Print(page, 16, BOTTOM + 7, "Arrows turn, Esc goes back", Ramp::Slate);
    // Set back by its own length so that it ends at column 304: "1/6" starts at 280.
    Print(page, PAGE_WIDTH - 16 - CHARACTER * std::ssize(place), BOTTOM + 7, place, Ramp::Brass);
    return page;
}

} // namespace

void AddHelpPages(formats::Pack& pack)
{
    const std::vector<HelpPage> pages = HelpPages();
    for (int page = 0; page < std::ssize(pages); page++) {
        // The file names count from 0, the numbers on the pages from 1.
        pack.Add("gfx/help" + std::to_string(page) + ".lmp",
                 WritePicture(PaintPage(pages[page], page + 1, std::ssize(pages))));
    }
}

} // namespace sample::pictures
