// Builds the table that gives each of the 16 million colours its nearest palette entry.
//
// The colour cube is halved again and again, and each half keeps only the entries that can still
// win somewhere inside it. Most of the cube is soon left with one, and is simply filled.
#include "core/console.h"
#include "core/hooks.h"
#include "models/palette.h"
#include "system/system.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int CHANNEL_VALUES = 256;
constexpr int SEARCHED_SIZE = 4; // cubes this small are searched colour by colour

struct Candidate {
    Rgb color;
    uint8_t index = 0;
};

// In palette order, so that the first of equals is the lowest index.
using Candidates = std::span<const Candidate>;

struct Cube {
    Rgb corner;
    int size = 0;

    uint8_t* Row(int red, int green) const
    {
        return &r_table24to8[ColorTableIndex(corner.red + red, corner.green + green, corner.blue)];
    }
};

const Candidate& Nearest(Candidates candidates, Rgb color)
{
    return *std::min_element(
        candidates.begin(), candidates.end(), [color](const auto& a, const auto& b) {
            return SquaredDistance(a.color, color) < SquaredDistance(b.color, color);
        });
}

// The difference of two squared distances is linear, so the rival's best chance is the corner that
// lies farthest in its direction.
bool CanBeat(const Candidate& rival, const Candidate& favorite, const Cube& cube)
{
    const int reach = cube.size - 1;
    const Rgb corner{cube.corner.red + (rival.color.red > favorite.color.red ? reach : 0),
                     cube.corner.green + (rival.color.green > favorite.color.green ? reach : 0),
                     cube.corner.blue + (rival.color.blue > favorite.color.blue ? reach : 0)};
    const int lead = SquaredDistance(favorite.color, corner) - SquaredDistance(rival.color, corner);
    return lead > 0 || (lead == 0 && rival.index <= favorite.index);
}

template <int SIZE>
void FillCube(Rgb corner, uint8_t index)
{
    for (int red = 0; red < SIZE; red++) {
        for (int green = 0; green < SIZE; green++)
            std::fill_n(Cube{corner}.Row(red, green), SIZE, index);
    }
}

// A score holds the distance above the index, so the least score is the winner, ties included.
void SearchCube(Rgb corner, Candidates candidates)
{
    constexpr int SIZE = SEARCHED_SIZE;
    std::array<std::array<int, SIZE>, SIZE * SIZE> best;
    best.front().fill(std::numeric_limits<int>::max());
    best.fill(best.front());

    const auto score = [](int difference) { return difference * difference * PALETTE_COLORS; };
    for (const Candidate& candidate : candidates) {
        std::array<int, SIZE> blue_scores;
        for (int blue = 0; blue < SIZE; blue++)
            blue_scores[blue] = score(corner.blue + blue - candidate.color.blue) + candidate.index;
        for (int row = 0; row < SIZE * SIZE; row++) {
            const int row_score = score(corner.red + row / SIZE - candidate.color.red) +
                                  score(corner.green + row % SIZE - candidate.color.green);
            for (int blue = 0; blue < SIZE; blue++)
                best[row][blue] = std::min(best[row][blue], row_score + blue_scores[blue]);
        }
    }
    for (int row = 0; row < SIZE * SIZE; row++)
        std::copy_n(best[row].begin(), SIZE, Cube{corner}.Row(row / SIZE, row % SIZE));
}

// `scratch` has room for the candidates of this cube and of one cube of each smaller size.
template <int SIZE>
void SolveCube(Rgb corner, Candidates candidates, Candidate* scratch)
{
    constexpr int HALF = SIZE / 2;
    const Candidate& favorite =
        Nearest(candidates, {corner.red + HALF, corner.green + HALF, corner.blue + HALF});
    Candidate* end =
        std::copy_if(candidates.begin(), candidates.end(), scratch, [&](const Candidate& rival) {
            return CanBeat(rival, favorite, {corner, SIZE});
        });
    const Candidates remaining(scratch, end);

    if (remaining.size() == 1) {
        FillCube<SIZE>(corner, favorite.index);
    } else if constexpr (SIZE == SEARCHED_SIZE) {
        SearchCube(corner, remaining);
    } else {
        for (const int red : {0, HALF}) {
            for (const int green : {0, HALF}) {
                for (const int blue : {0, HALF})
                    SolveCube<HALF>({corner.red + red, corner.green + green, corner.blue + blue},
                                    remaining, end);
            }
        }
    }
}

// A colour within the match radius of the entry before it keeps that entry. This differs from the
// plain search only where the radii of two entries touch: exactly half way between them.
void SettleTies()
{
    std::vector<int> midpoints;
    for (const PaletteMatch& a : r_palettematch) {
        for (const PaletteMatch& b : r_palettematch) {
            if (a.radius > 0 && SquaredDistance(a.color, b.color) == int64_t{4} * a.radius) {
                midpoints.push_back(ColorTableIndex((a.color.red + b.color.red) / 2,
                                                    (a.color.green + b.color.green) / 2,
                                                    (a.color.blue + b.color.blue) / 2));
            }
        }
    }
    std::sort(midpoints.begin(), midpoints.end());

    for (const int entry : midpoints) {
        const Rgb color{entry >> 16, entry >> 8 & 0xFF, entry & 0xFF};
        const PaletteMatch& before = r_palettematch[r_table24to8[entry - 1]];
        if (before.radius > 0 && SquaredDistance(color, before.color) <= before.radius)
            r_table24to8[entry] = r_table24to8[entry - 1];
    }
}

} // namespace

void R_Load24To8Table()
{
    if (!r_table24to8.empty())
        return;

    core_hooks.load_began();
    Con_Printf("Creating color table\n");
    const double start = Sys_Seconds();
    R_BuildPaletteMatchTable();

    // The whole palette, and then room for what is left of it at each size of cube.
    std::vector<Candidate> candidates(LIT_COLORS * std::bit_width(unsigned{CHANNEL_VALUES}));
    for (int i = 0; i < LIT_COLORS; i++)
        candidates[i] = {PaletteColor(i), static_cast<uint8_t>(i)};

    r_table24to8.resize(CHANNEL_VALUES * CHANNEL_VALUES * CHANNEL_VALUES);
    SolveCube<CHANNEL_VALUES>({}, Candidates(candidates).first(LIT_COLORS),
                              &candidates[LIT_COLORS]);
    SettleTies();

    Sys_Printf("R_Load24To8Table: %.3f seconds\n", Sys_Seconds() - start);
    core_hooks.load_ended();
}
