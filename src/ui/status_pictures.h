// The status bar's pictures, all from gfx.wad. A mission pack's are loaded only in its mode.
#pragma once

#include "ui/picture.h"

#include <array>
#include <string>

template <size_t COUNT>
using Pictures = std::array<Picture, COUNT>;

// A weapon's icon at rest, in the player's hands, and in the flashes that follow its pickup.
enum WeaponLook { LOOK_OWNED, LOOK_ACTIVE, LOOK_FIRST_FLASH };
constexpr int WEAPON_FLASHES = 5;
using WeaponPictures = Pictures<LOOK_FIRST_FLASH + WEAPON_FLASHES>;

enum DigitColor { DIGITS_NORMAL, DIGITS_ALERT };
constexpr int DIGIT_MINUS = 10;

inline std::array<Pictures<11>, 2> sbar_digit_pics;
inline Picture sbar_colon_pic;
inline Picture sbar_slash_pic;
inline std::array<WeaponPictures, 7> sbar_weapon_pics;
inline Pictures<4> sbar_ammo_pics;
inline Pictures<3> sbar_armor_pics;
inline Pictures<6> sbar_item_pics; // two keys, then four power-ups
inline Pictures<4> sbar_sigil_pics;
inline std::array<Pictures<2>, 5> sbar_face_pics; // weakest first; calm and in pain

struct PowerFaces {
    Picture invisible, invulnerable, both, extra_damage;
};
inline PowerFaces sbar_power_faces;

struct BarPictures {
    Picture status, inventory, score;
};
inline BarPictures sbar_bars;

struct ZintaricPictures {
    WeaponPictures laser, hammer;
    WeaponPictures launcher_over_mines, mines_over_launcher, mines; // these share one slot
    Pictures<2> items;
};
inline ZintaricPictures sbar_zintaric_pics;

struct KavelPictures {
    Picture extra_inventory, inventory, team_border;
    Pictures<5> weapons;
    Pictures<2> items;
    Pictures<3> ammo;
};
inline KavelPictures sbar_kavel_pics;

void Sbar_LoadPictures();

// The first three characters of a number, flush right in the room for three: a count of frags or
// of ammunition.
std::string Sbar_CountText(int value);

// Draws the last three characters of a number in large digits, flush right in the room for three.
void Sbar_DrawDigits(void (*draw)(int x, int y, const Picture& picture), int x, int y, int value,
                     DigitColor color);
