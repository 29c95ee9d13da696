// Building the table that leads from every 24-bit colour to a palette index.
#include "cases.h"
#include "models/palette.h"

void ColorTable(benchmark::State& state)
{
    TheGame();
    for ([[maybe_unused]] const auto step : state) {
        r_table24to8 = Bytes();
        R_Load24To8Table();
    }
}

// Searches the palette for each colour that lies outside the match radius of the result before it.
void ColorTableByPlainSearch(benchmark::State& state)
{
    TheGame();
    R_Load24To8Table();
    Bytes table(r_table24to8.size());
    for ([[maybe_unused]] const auto step : state) {
        PaletteMatch last;
        uint8_t index = 0;
        for (int entry = 0; entry < std::ssize(table); ++entry) {
            const Rgb color{entry >> 16, entry >> 8 & 255, entry & 255};
            if (last.radius <= 0 || SquaredDistance(color, last.color) > last.radius) {
                index = NearestPaletteIndex(color);
                last = r_palettematch[index];
            }
            table[entry] = index;
        }
    }
    Require(state, table == r_table24to8, "the two tables differ");
}
