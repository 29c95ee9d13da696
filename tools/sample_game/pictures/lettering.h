// The game's two typefaces: large capitals drawn with a pen, and the console's small characters.
#pragma once

#include "sample_game/pictures/relief.h"

#include <string_view>

namespace sample::pictures {

struct Pen {
    float height = 12; // of a capital, between the middles of its strokes
    float weight = 2;
    Finish finish{Ramp::Brass, 0.85f, 0.15f, 0.3f};
    float stretch = 1; // of the letters' widths
};

// Capitals, digits and - / : only; lower-case letters become small capitals. `middle` is the row
// halfway up a capital.
void Letter(Image& image, float left, float middle, std::string_view text, const Pen& pen);
void LetterCentered(Image& image, float center, float middle, std::string_view text,
                    const Pen& pen);

// In cells of 8 by 8.
void Print(Image& image, int left, int top, std::string_view text, Ramp ramp);

// 16 by 16 cells, on the index 0.
Image CharacterSheet();

} // namespace sample::pictures
