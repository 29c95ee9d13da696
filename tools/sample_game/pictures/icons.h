// The small pictures of things, shared by the status bar and the help pages.
#pragma once

#include "sample_game/pictures/relief.h"

#include <string_view>

namespace sample::pictures {

// 24 by 24. The helmet fills with water as `hurt` goes from 0 to 4.
Image HelmetIcon(int hurt, bool in_pain, Glow eyes = Glow::Cyan, Ramp metal = Ramp::Brass);
Image ArmorIcon(Ramp metal);
Image CellIcon(Glow charge);
Image EmberIcon(Glow fire);
Image DartsIcon(Ramp metal);
Image FlaskIcon(Glow liquid);
Image CompassIcon();

// 24 by 16, pointing right.
enum class Weapon { ArcGun, Launcher, Harpoon, TwinHarpoon, Mortar, Torpedo, Lens, Hammer, Mine };
Image WeaponIcon(Weapon weapon, Glow charge);

Image KeyIcon(Ramp metal);                              // 16 by 10
Image MedalIcon(std::string_view initial, Ramp enamel); // 16 by 16
Image GemIcon(Glow color);                              // 8 by 16

} // namespace sample::pictures
