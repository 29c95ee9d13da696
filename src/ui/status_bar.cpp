// Draws the player's armour, face, health, ammunition and inventory, for the base game and the two
// mission packs.
#include "ui/status_bar.h"

#include "core/arguments.h"
#include "core/command.h"
#include "core/text.h"
#include "renderer/video.h"
#include "renderer/view.h"
#include "scene/scene.h"
#include "scene/screen_state.h"
#include "server/rules.h"
#include "ui/console_view.h"
#include "ui/draw.h"
#include "ui/scoreboard.h"
#include "ui/status_pictures.h"

#include <algorithm>
#include <span>

namespace {

// Bit numbers in cl.items. A plural names the first of a run, in the order of its pictures.
enum ItemBit {
    BIT_WEAPONS = 0,
    BIT_LAUNCHER = 4,
    BIT_AMMO_KINDS = 8,
    BIT_ARMORS = 13,
    BIT_ITEMS = 17,
    BIT_SIGILS = 28,

    // The mission packs give base bits new meanings and clash with each other: bit 7 is the hammer
    // here and the first kind of ammunition below. Check zintaric_game or kavel_game before
    // reading any of them.
    BIT_ZINTARIC_HAMMER = 7,
    BIT_ZINTARIC_MINES = 16,
    BIT_ZINTARIC_LASER = 23,
    BIT_ZINTARIC_ITEMS = 24,

    BIT_KAVEL_AMMO_KINDS = 7,
    BIT_KAVEL_WEAPONS = 12,
    BIT_KAVEL_ARMORS = 23,
    BIT_KAVEL_EXTRA_AMMO_KINDS = 26,
    BIT_KAVEL_ITEMS = 29,
};

constexpr int KEY_ITEMS = 2; // they come first among the items

// Rows are counted from the top of the status bar.
constexpr int INVENTORY_Y = -SBAR_HEIGHT;
// The row of glyphs above the icons belongs to the ammunition counts.
constexpr int ICON_Y = INVENTORY_Y + GLYPH_SIZE;
constexpr int WEAPON_WIDTH = 24;
constexpr int ITEM_WIDTH = 16;

bool sbar_showscores = false;

void Sbar_ShowScoresPress_f()
{
    sbar_showscores = true;
    Sbar_Changed();
}

void Sbar_ShowScoresRelease_f()
{
    sbar_showscores = false;
    Sbar_Changed();
}

// A deathmatch needs the room on the right for its list of frags.
int Left()
{
    return cl.gametype == GAME_DEATHMATCH ? 0 : (vid.width - SBAR_WIDTH) / 2;
}

int Top()
{
    return vid.height - SBAR_HEIGHT;
}

// Takes positions relative to the status bar's corner; a negative y reaches up into the inventory.
void DrawPic(int x, int y, const Picture& picture)
{
    Draw_TransPic(Left() + x, Top() + y, picture);
}

void Sbar_DrawString(int x, int y, std::string_view text)
{
    Draw_String(Left() + x, Top() + y, text);
}

void Sbar_DrawNum(int x, int value, bool alert)
{
    Sbar_DrawDigits(Draw_TransPic, Left() + x, Top(), value, alert ? DIGITS_ALERT : DIGITS_NORMAL);
}

// The first three characters of a number, `pitch` pixels apart, in plain or in small digits.
void DrawCount(int x, int y, int value, int pitch, bool small)
{
    for (const char character : Sbar_CountText(value)) {
        if (!small)
            Draw_Character(Left() + x, Top() + y, character);
        else if (character != ' ')
            Draw_Character(Left() + x, Top() + y, character - '0' + GLYPH_SMALL_ZERO);
        // Blanks move on as well, which keeps the number flush right: 7 comes as two blanks and a
        // digit in the third place.
        x += pitch;
    }
}

bool Holds(int bit)
{
    // The shift comes before the mask, so bit 31, the last sigil, is read correctly even from a
    // negative number.
    return (cl.items >> bit & 1) != 0;
}

// Asks for another draw for as long as the weapon flashes.
int LookOfWeapon(int bit)
{
    constexpr int FLASHES_PER_SECOND = 10;
    // A pickup time ahead of the clock counts as age zero, which keeps the picture's index from
    // falling below the first flash.
    const double flashes = std::fmax((cl.time - cl.item_gettime[bit]) * FLASHES_PER_SECOND, 0);
    if (flashes >= FLASHES_PER_SECOND)
        return cl.stats[STAT_ACTIVEWEAPON] == 1 << bit ? LOOK_ACTIVE : LOOK_OWNED;
    Sbar_Changed();
    // The five flash pictures run through twice in the second after a pickup. At 0.72 seconds
    // flashes is 7.2, 7 % 5 is 2, and the look is 2 + 2 = 4.
    return LOOK_FIRST_FLASH + ToInt(flashes) % WEAPON_FLASHES;
}

void DrawWeapon(int x, int bit, const WeaponPictures& pictures)
{
    if (Holds(bit))
        DrawPic(x, ICON_Y, pictures[LookOfWeapon(bit)]);
}

// Runs after the base weapons are drawn, because the mines share the launcher's place and their
// combined pictures must cover its icon.
void DrawZintaricWeapons()
{
    const auto& pics = sbar_zintaric_pics;
    DrawWeapon(176, BIT_ZINTARIC_LASER, pics.laser);
    DrawWeapon(200, BIT_ZINTARIC_HAMMER, pics.hammer);

    constexpr int SHARED_SLOT = BIT_LAUNCHER * WEAPON_WIDTH;
    // Without the launcher the mines get their own picture. With the launcher at rest they lie
    // over it, and while it is in use or flashing it lies over them. A launcher without mines
    // keeps the icon that DrawInventory drew, as DrawWeapon draws nothing for a bit not held.
    if (!Holds(BIT_LAUNCHER))
        DrawWeapon(SHARED_SLOT, BIT_ZINTARIC_MINES, pics.mines);
    else if (LookOfWeapon(BIT_LAUNCHER) == LOOK_OWNED)
        DrawWeapon(SHARED_SLOT, BIT_ZINTARIC_MINES, pics.mines_over_launcher);
    else if (Holds(BIT_ZINTARIC_MINES))
        DrawWeapon(SHARED_SLOT, BIT_LAUNCHER, pics.launcher_over_mines);
}

// These are other forms of the last five base weapons, and show only while in use.
void DrawKavelWeapon()
{
    for (int weapon = 0; weapon < std::ssize(sbar_kavel_pics.weapons); weapon++) {
        // The first of these goes to x = 2 * 24 = 48, over the base weapon of bit 2, and the last
        // to 144, over that of bit 6.
        if (cl.stats[STAT_ACTIVEWEAPON] == 1 << (BIT_KAVEL_WEAPONS + weapon))
            DrawPic((2 + weapon) * WEAPON_WIDTH, ICON_Y, sbar_kavel_pics.weapons[weapon]);
    }
}

// One place for each bit from `bit` on, left empty where the item is not held.
void DrawItems(int x, int pitch, int bit, std::span<const Picture> pictures)
{
    constexpr double FRESH_SECONDS = 2;
    for (const Picture& picture : pictures) {
        if (Holds(bit)) {
            DrawPic(x, ICON_Y, picture);
            // A time of zero means no pickup was noted; without that test everything held would
            // count as fresh in the first two seconds of the clock.
            if (cl.item_gettime[bit] != 0 && cl.item_gettime[bit] > cl.time - FRESH_SECONDS)
                Sbar_Changed();
        }
        x += pitch;
        bit++;
    }
}

const Picture& InventoryBackground()
{
    if (!kavel_game)
        return sbar_bars.inventory;
    // The active weapon is a bit's value and not its number, so 4096 or more means bit 12 or
    // above.
    const bool extra_weapon = cl.stats[STAT_ACTIVEWEAPON] >= 1 << BIT_KAVEL_WEAPONS;
    return extra_weapon ? sbar_kavel_pics.extra_inventory : sbar_kavel_pics.inventory;
}

void DrawInventory()
{
    // The background goes first, since the icons and counts are laid over it.
    DrawPic(0, INVENTORY_Y, InventoryBackground());

    for (int weapon = 0; weapon < std::ssize(sbar_weapon_pics); weapon++)
        DrawWeapon(weapon * WEAPON_WIDTH, BIT_WEAPONS + weapon, sbar_weapon_pics[weapon]);
    if (zintaric_game)
        DrawZintaricWeapons();
    if (kavel_game)
        DrawKavelWeapon();

    // Reads four neighbouring stats from STAT_SHELLS on, so their order has to match the four
    // boxes at x = 10, 58, 106 and 154.
    for (int kind = 0; kind < std::ssize(sbar_ammo_pics); kind++)
        DrawCount(10 + 48 * kind, INVENTORY_Y, cl.stats[STAT_SHELLS + kind], GLYPH_SIZE, true);

    const int skipped = zintaric_game ? KEY_ITEMS : 0; // its keys are on the status bar
    // With the two keys skipped, the list starts at 192 + 32 = 224 with bit 19 and the third
    // picture, so the power-ups keep their usual places.
    DrawItems(192 + skipped * ITEM_WIDTH, ITEM_WIDTH, BIT_ITEMS + skipped,
              std::span(sbar_item_pics).subspan(skipped));
    if (zintaric_game)
        DrawItems(288, ITEM_WIDTH, BIT_ZINTARIC_ITEMS, sbar_zintaric_pics.items);
    if (kavel_game)
        DrawItems(288, ITEM_WIDTH, BIT_KAVEL_ITEMS, sbar_kavel_pics.items);
    else
        DrawItems(288, ITEM_WIDTH / 2, BIT_SIGILS, sbar_sigil_pics);
}

// Takes the face's place in the team games of the mission pack.
void DrawTeamBadge(int x)
{
    DrawPic(x, 0, sbar_kavel_pics.team_border);
    const ScoreboardEntry* viewer = Sbar_Viewer();
    // A camera has no colours or frags to show, so the empty border is all it gets.
    if (!viewer)
        return;
    Draw_Fill(Left() + x + 1, Top() + 3, 22, 9, Sbar_ShirtColor(*viewer));
    Draw_Fill(Left() + x + 1, Top() + 12, 22, 9, Sbar_PantsColor(*viewer));
    const bool first_shirt = (viewer->colors & 0xF0) == 0; // plain digits would vanish on it
    DrawCount(x + 1, 3, viewer->frags, GLYPH_SIZE - 1, first_shirt);
}

// For a living player.
const Picture& Face()
{
    // Powers hide the health, and the order of the tests ranks them: invisible with invulnerable
    // comes before extra damage, which comes before either of the two alone.
    const bool invisible = (cl.items & ITEM_INVISIBILITY) != 0;
    const bool invulnerable = (cl.items & ITEM_INVULNERABILITY) != 0;
    if (invisible && invulnerable)
        return sbar_power_faces.both;
    if (cl.items & ITEM_EXTRA_DAMAGE)
        return sbar_power_faces.extra_damage;
    if (invisible)
        return sbar_power_faces.invisible;
    if (invulnerable)
        return sbar_power_faces.invulnerable;

    constexpr int HEALTH_PER_FACE = 20;
    const bool in_pain = cl.time <= cl.faceanimtime;
    // Keeps the bar being drawn until the pain is over, or the calm face would not return.
    if (in_pain)
        Sbar_Changed();
    // Health 45 gives face 2; 100 gives 5, which is cut to the last face, 4. Health must not be
    // negative here, and Sbar_Draw shows the score bar in place of the face from 0 down.
    const int face =
        std::min<int>(cl.stats[STAT_HEALTH] / HEALTH_PER_FACE, sbar_face_pics.size() - 1);
    return sbar_face_pics[face][in_pain];
}

constexpr int LOW_HEALTH = 25; // and armour
constexpr int LOW_AMMO = 10;

void DrawArmor()
{
    if (cl.items & ITEM_INVULNERABILITY) {
        Sbar_DrawNum(24, 666, true);
        DrawPic(0, 0, draw_discpic);
        return;
    }
    Sbar_DrawNum(24, cl.stats[STAT_ARMOR], cl.stats[STAT_ARMOR] <= LOW_HEALTH);
    // Searched from the last picture down, so the highest armour bit held wins.
    for (int armor = std::ssize(sbar_armor_pics) - 1; armor >= 0; armor--) {
        if (Holds((kavel_game ? BIT_KAVEL_ARMORS : BIT_ARMORS) + armor)) {
            DrawPic(0, 0, sbar_armor_pics[armor]);
            return;
        }
    }
}

// The picture of the first bit held from `bit` on, or null.
const Picture* FirstHeld(int bit, std::span<const Picture> pictures)
{
    for (const Picture& picture : pictures) {
        if (Holds(bit++))
            return &picture;
    }
    return nullptr;
}

void DrawAmmo()
{
    const Picture* kind =
        FirstHeld(kavel_game ? BIT_KAVEL_AMMO_KINDS : BIT_AMMO_KINDS, sbar_ammo_pics);
    // The pack's own kinds are asked for when none of the four base kinds is set. The number below
    // is drawn even if no kind was found.
    if (!kind && kavel_game)
        kind = FirstHeld(BIT_KAVEL_EXTRA_AMMO_KINDS, sbar_kavel_pics.ammo);
    if (kind)
        DrawPic(224, 0, *kind);
    Sbar_DrawNum(248, cl.stats[STAT_AMMO], cl.stats[STAT_AMMO] <= LOW_AMMO);
}

void DrawStatus()
{
    DrawPic(0, 0, sbar_bars.status);
    // The mode is part of the loop's condition, so other games draw no keys here. The two keys
    // stand one above the other, at y = 3 and 12.
    for (int key = 0; zintaric_game && key < KEY_ITEMS; key++) {
        if (Holds(BIT_ITEMS + key))
            DrawPic(209, 3 + 9 * key, sbar_item_pics[key]);
    }
    DrawArmor();

    constexpr int FACE_X = 112;
    // Team modes 4 to 6 with more than one client allowed show the badge.
    if (kavel_game && cl.maxclients != 1 && teamplay.value > 3 && teamplay.value < 7)
        DrawTeamBadge(FACE_X);
    else
        DrawPic(FACE_X, 0, Face());
    Sbar_DrawNum(136, cl.stats[STAT_HEALTH], cl.stats[STAT_HEALTH] <= LOW_HEALTH);
    DrawAmmo();
}

void DrawScoreBar()
{
    const auto& stats = cl.stats;
    const int minutes = ToInt(cl.time / 60);
    const int seconds = ToInt(cl.time - 60.0 * minutes);
    DrawPic(0, 0, sbar_bars.score);
    using Line = FixedText<64>; // room for the longest numbers
    Sbar_DrawString(8, 4,
                    Line("Monsters:%3i /%3i", stats[STAT_MONSTERS], stats[STAT_TOTALMONSTERS]));
    Sbar_DrawString(8, 12,
                    Line("Secrets :%3i /%3i", stats[STAT_SECRETS], stats[STAT_TOTALSECRETS]));
    // Tens and units are printed apart to keep the leading zero: 125 seconds give 2 minutes and 5
    // seconds, shown as 2:05.
    Sbar_DrawString(184, 4, Line("Time :%3i:%i%i", minutes, seconds / 10, seconds % 10));
    // Centres the name on x = 232 by stepping back half a glyph for each character.
    Sbar_DrawString(232 - GLYPH_SIZE / 2 * std::ssize(cl.levelname), 12, cl.levelname);
    if (cl.gametype == GAME_DEATHMATCH)
        Sbar_DeathmatchOverlay();
}

} // namespace

void Sbar_Init()
{
    Sbar_LoadPictures();
    Cmd_AddCommand("+showscores", Sbar_ShowScoresPress_f);
    Cmd_AddCommand("-showscores", Sbar_ShowScoresRelease_f);
}

void Sbar_Draw()
{
    // A console of full height hides the bar, and once each page has its copy there is nothing to
    // do.
    if (scr_conheight == vid.height || sbar_redraws >= vid.pagecount)
        return;
    // Counted before the drawing, because flashing weapons, fresh items, a face in pain and the
    // running clock call Sbar_Changed from within it to be drawn again.
    sbar_redraws++;

    // On a frame wider than the bars, the strip beside them has to be filled too.
    if (vid.width > SBAR_WIDTH)
        Draw_TileClear(vid.height - sbar_lines, vid.width, sbar_lines);
    if (sbar_lines > SBAR_HEIGHT) {
        DrawInventory();
        if (cl.maxclients != 1)
            Sbar_DrawFrags(Left(), Top() + INVENTORY_Y);
    }
    // The score bar appears even at a view size that leaves no lines for the status bar.
    if (sbar_showscores || cl.stats[STAT_HEALTH] <= 0) {
        DrawScoreBar();
        Sbar_Changed(); // its clock runs
    } else if (sbar_lines != 0) {
        DrawStatus();
    }
    if (cl.gametype == GAME_DEATHMATCH)
        Sbar_MiniDeathmatchOverlay();
}
