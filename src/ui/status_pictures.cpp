// The names of the status bar's lumps.
#include "ui/status_pictures.h"

#include "core/arguments.h"
#include "core/text.h"

namespace {

// Fills the status bar's picture tables from lump names and turns numbers into text or large
// digits. The helpers build arrays whose positions are the indices used for drawing, so moving a
// name shows the wrong picture without any error. Sbar_LoadPictures reads the game mode, which
// must therefore be settled before it is called. Both number functions pad to three places, but a
// longer number loses its end in Sbar_CountText and its beginning in Sbar_DrawDigits.
template <typename... Names>
Pictures<sizeof...(Names)> Lumps(const Names&... names)
{
    return {Draw_PicFromWad(names)...};
}

// Each digit sits at its own value and the minus sign at 10, right behind them.
Pictures<11> DigitLumps(const std::string& prefix)
{
    Pictures<11> digits;
    for (int digit = 0; digit < DIGIT_MINUS; digit++)
        digits[digit] = Draw_PicFromWad(prefix + std::to_string(digit));
    digits[DIGIT_MINUS] = Draw_PicFromWad(prefix + "minus");
    return digits;
}

// The order is that of WeaponLook: owned, active, then the five flashes.
WeaponPictures WeaponLumps(const std::string& name)
{
    return Lumps("inv_" + name, "inv2_" + name, "inva1_" + name, "inva2_" + name, "inva3_" + name,
                 "inva4_" + name, "inva5_" + name);
}

void LoadBasePictures()
{
    // Indexed by DigitColor, normal before alert.
    sbar_digit_pics = {DigitLumps("num_"), DigitLumps("anum_")};
    sbar_colon_pic = Draw_PicFromWad("num_colon");
    sbar_slash_pic = Draw_PicFromWad("num_slash");
    // Position equals bit number in cl.items, from 0 to 6.
    sbar_weapon_pics = {WeaponLumps("shotgun"),  WeaponLumps("sshotgun"), WeaponLumps("nailgun"),
                        WeaponLumps("snailgun"), WeaponLumps("rlaunch"),  WeaponLumps("srlaunch"),
                        WeaponLumps("lightng")};
    sbar_ammo_pics = Lumps("sb_shells", "sb_nails", "sb_rocket", "sb_cells");
    sbar_armor_pics = Lumps("sb_armor1", "sb_armor2", "sb_armor3");
    sbar_item_pics = Lumps("sb_key1", "sb_key2", "sb_invis", "sb_invuln", "sb_suit", "sb_quad");
    sbar_sigil_pics = Lumps("sb_sigil1", "sb_sigil2", "sb_sigil3", "sb_sigil4");
    // The lump numbers run backwards: face5 is the weakest and belongs at index 0, for health
    // below 20.
    sbar_face_pics = {Lumps("face5", "face_p5"), Lumps("face4", "face_p4"),
                      Lumps("face3", "face_p3"), Lumps("face2", "face_p2"),
                      Lumps("face1", "face_p1")};
    // Filled by position, so the third lump is the face for both powers together.
    sbar_power_faces = {Draw_PicFromWad("face_invis"), Draw_PicFromWad("face_invul2"),
                        Draw_PicFromWad("face_inv2"), Draw_PicFromWad("face_quad")};
    sbar_bars = {Draw_PicFromWad("sbar"), Draw_PicFromWad("ibar"), Draw_PicFromWad("scorebar")};
}

} // namespace

void Sbar_LoadPictures()
{
    LoadBasePictures();
    if (zintaric_game) {
        sbar_zintaric_pics = {
            .laser = WeaponLumps("laser"),
            .hammer = WeaponLumps("mjolnir"),
            .launcher_over_mines = WeaponLumps("gren_prox"),
            .mines_over_launcher = WeaponLumps("prox_gren"),
            .mines = WeaponLumps("prox"),
            .items = Lumps("sb_wsuit", "sb_eshld"),
        };
    }
    if (kavel_game) {
        sbar_kavel_pics = {
            .extra_inventory = Draw_PicFromWad("r_invbar1"),
            .inventory = Draw_PicFromWad("r_invbar2"),
            .team_border = Draw_PicFromWad("r_teambord"),
            .weapons = Lumps("r_lava", "r_superlava", "r_gren", "r_multirock", "r_plasma"),
            .items = Lumps("r_shield1", "r_agrav1"),
            .ammo = Lumps("r_ammolava", "r_ammomulti", "r_ammoplasma"),
        };
    }
}

std::string Sbar_CountText(int value)
{
    // 5 becomes two blanks and a 5, and 1234 becomes 123.
    return COM_FormatTemp("%3i", value).substr(0, 3);
}

void Sbar_DrawDigits(void (*draw)(int x, int y, const Picture& picture), int x, int y, int value,
                     DigitColor color)
{
    constexpr int PLACES = 3;
    constexpr int DIGIT_WIDTH = 24;
    const std::string text = COM_FormatTemp("%*i", PLACES, value);
    // The padding guarantees at least three characters, so the subtraction cannot wrap. 1234 is
    // drawn as 234, and 7 as one digit 48 pixels to the right of x.
    for (const char character : text.substr(text.size() - PLACES)) {
        if (character != ' ')
            draw(x, y, sbar_digit_pics[color][character == '-' ? DIGIT_MINUS : character - '0']);
        x += DIGIT_WIDTH;
    }
}
