// The four tints over the screen, the gamma curve, and the display palette that they make.
#include "client/palette.h"

#include "core/clock.h"
#include "core/command.h"
#include "core/text.h"
#include "models/palette.h"
#include "renderer/video.h"
#include "scene/scene.h"

#include <algorithm>
#include <optional>

// Tints are only stored in cl.cshifts when something happens, and V_RebuildPalette later turns
// them into colours. It picks the powerup's tint, looks for a change since its last call, fades
// the damage and bonus flashes, and then sends every base colour through the tints and the gamma
// table. When neither tints nor gamma have changed, display_palette stays as it is.
Cvar v_gamma{"gamma", "1", CVAR_ARCHIVE};

namespace {

constexpr uint32_t OPAQUE_ALPHA = 0xFF000000;

// Tint strengths count in 256ths despite the name, so the strongest flash moves a colour 150/256
// of the way.
constexpr int MAX_DAMAGE_PERCENT = 150;
constexpr int DAMAGE_FADE = 150; // a second
constexpr int BONUS_FADE = 100;

struct PowerupTint {
    int item;
    ColorShift shift;
};

// A player with several sees the first of these.
constexpr std::array POWERUP_TINTS{
    PowerupTint{ITEM_EXTRA_DAMAGE, {{0, 0, 255}, 30}},
    PowerupTint{ITEM_SUIT, {{0, 255, 0}, 20}},
    PowerupTint{ITEM_INVISIBILITY, {{100, 100, 100}, 100}},
    PowerupTint{ITEM_INVULNERABILITY, {{255, 255, 0}, 30}},
};

std::array<uint8_t, 256> v_gammatable;
// An empty optional differs from every float, so the first rebuild always makes the ramp.
std::optional<float> built_gamma; // nothing before the first palette

void V_BuildGammaRamp(float gamma)
{
    for (int level = 0; level < 256; ++level) {
        // The half step keeps the base above zero. At gamma 0.5, level 64 becomes about 128. The
        // upper limit is applied before the conversion to int, since a negative gamma can give
        // huge values.
        const double curved = 255 * std::pow((level + 0.5) / 255.5, gamma) + 0.5;
        v_gammatable[level] = gamma == 1 ? level : std::max(ToInt(std::min(curved, 255.0)), 0);
    }
}

void V_ColorShift_f()
{
    const auto argument = [](int index) {
        return COM_ParseInt(Cmd_Argv(index), IntegerForm::Decimal);
    };
    cshift_empty = {{argument(1), argument(2), argument(3)}, argument(4)};
}

void V_ItemFlash_f()
{
    cl.cshifts[CSHIFT_BONUS] = {{215, 186, 69}, 50};
}

void TintForPowerup()
{
    ColorShift& shift = cl.cshifts[CSHIFT_POWERUP];
    // Cleared first, so the tint goes away when the last of these items does.
    shift.percent = 0;
    for (const PowerupTint& tint : POWERUP_TINTS) {
        if (cl.items & tint.item) {
            shift = tint.shift;
            return;
        }
    }
}

void Fade(ColorShift& shift, int per_second)
{
    shift.percent = std::max(ToInt(shift.percent - host_frametime * per_second), 0);
}

// "v_cshift" takes any numbers, so the blend is wide and is cut back to a byte.
uint32_t DisplayLevel(int level, int channel)
{
    for (const ColorShift& shift : cl.cshifts) {
        // Each tint works on the result of the one before. At strength 30, level 100 pulled
        // towards 255 gains 30 * 155 >> 8 = 18 and becomes 118.
        const int64_t pull = shift.percent * (int64_t{shift.destcolor[channel]} - level) >> 8;
        level = static_cast<int>(std::clamp<int64_t>(level + pull, 0, 255));
    }
    return v_gammatable[level];
}

} // namespace

void V_InitPalette()
{
    Cmd_AddCommand("v_cshift", V_ColorShift_f);
    Cmd_AddCommand("bf", V_ItemFlash_f);
    Cvar_RegisterVariable(v_gamma);
}

void V_FlashDamage(float strength, int armor, int blood)
{
    ColorShift& shift = cl.cshifts[CSHIFT_DAMAGE];
    // Hits add up with what is left of the last flash: a strength of 10 on a remaining 20 gives
    // 50.
    const int percent = ToInt(static_cast<float>(shift.percent) + 3 * strength);
    shift.percent = std::clamp(percent, 0, MAX_DAMAGE_PERCENT);

    if (armor > blood)
        shift.destcolor = {200, 100, 100};
    else if (armor != 0)
        shift.destcolor = {220, 50, 50};
    else
        shift.destcolor = {255, 0, 0};
}

// Takes no lock itself, so the caller must hold vid_buffermutex.
void V_RebuildPalette()
{
    TintForPowerup();
    bool changed = cl.cshifts != cl.prev_cshifts;
    // Copied before the fades, so a flash that fades below counts as a change at the next call,
    // until it has reached 0.
    cl.prev_cshifts = cl.cshifts;

    Fade(cl.cshifts[CSHIFT_DAMAGE], DAMAGE_FADE);
    Fade(cl.cshifts[CSHIFT_BONUS], BONUS_FADE);

    if (v_gamma.value != built_gamma) {
        built_gamma = v_gamma.value;
        V_BuildGammaRamp(v_gamma.value);
        vid.recalcview = true;
        changed = true;
    }
    if (!changed)
        return;

    for (int index = 0; index < PALETTE_COLORS; ++index) {
        const Rgb base = PaletteColor(index);
        display_palette[index] = OPAQUE_ALPHA | DisplayLevel(base.red, 0) << 16 |
                                 DisplayLevel(base.green, 1) << 8 | DisplayLevel(base.blue, 2);
    }
    // Only the alpha is cleared; the colour bits stay.
    display_palette[TRANSPARENT_COLOR] &= ~OPAQUE_ALPHA;
}
