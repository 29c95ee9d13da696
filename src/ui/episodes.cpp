// The level tables of the three game modes. A title has room for 20 characters.
#include "ui/episodes.h"

#include "core/arguments.h"

namespace {

// Each entry is a title and its levels, and each level a map name followed by the title shown for
// it. Order matters to anyone who picks by index. No episode in the three tables is empty, so a
// first level can be taken without a check; keep it so when editing.
const std::vector<Episode> BASE_EPISODES = {
    {"Landfall", {{"start", "The Tide Gate"}}},
    {"Tidewatch",
     {{"beacon", "The Drowned Beacon"},
      {"causeway", "The Long Causeway"},
      {"cistern", "The Salt Cistern"},
      {"orrery", "The Great Orrery"},
      {"kelp", "The Kelp Gardens"},
      {"belfry", "The Fog Belfry"},
      {"sluice", "The Sluice Works"},
      {"meridian", "Meridian Hall"}}},
    {"The Shallows",
     {{"shoals", "The Glass Shoals"},
      {"wreck", "The Chart Ship"},
      {"grotto", "The Lantern Grotto"},
      {"weir", "The Eel Weir"},
      {"pans", "The Brine Pans"},
      {"stacks", "The Sea Stacks"},
      {"ferry", "The Last Ferry"}}},
    {"The Workshops",
     {{"foundry", "The Bell Foundry"},
      {"lenses", "The Lens Grinders"},
      {"springs", "The Mainspring"},
      {"gantry", "The High Gantry"},
      {"boilers", "The Boiler Walk"},
      {"archive", "The Wet Archive"},
      {"escape", "The Escapement"}}},
    {"The Deep Survey",
     {{"shelf", "The Outer Shelf"},
      {"cable", "The Cable Run"},
      {"vents", "The Warm Vents"},
      {"hulks", "The Sunken Fleet"},
      {"trench", "The Blue Trench"},
      {"pearl", "The Pearl Beds"},
      {"station", "Station Nine"},
      {"plumb", "The Plumb Line"}}},
    {"High Water", {{"zenith", "The Zenith Dome"}}},
    {"Proving Grounds",
     {{"stress", "The Proving Floor"},
      {"drydock", "The Dry Dock"},
      {"compass", "The Compass Rose"},
      {"ballast", "The Ballast Hold"},
      {"jetty", "The Two Jetties"},
      {"capstan", "The Capstan"}}},
};

// An episode with a single level still needs both pairs of braces, the outer for the vector and
// the inner for the Level. Counting from 0, level 2 of episode 1 is "cairn".
const std::vector<Episode> KAVEL_EPISODES = {
    {"Base Camp", {{"start", "The Ice Landing"}}},
    {"The Pack Ice",
     {{"floes", "The Drifting Floes"},
      {"whaler", "The Frozen Whaler"},
      {"cairn", "The Signal Cairn"},
      {"crevasse", "The Green Crevasse"},
      {"sledges", "The Sledge Depot"},
      {"aurora", "The Aurora Mast"},
      {"moraine", "The Moraine"}}},
    {"The Hot Springs",
     {{"geyser", "The Geyser Field"},
      {"baths", "The Copper Baths"},
      {"sulphur", "The Sulphur Steps"},
      {"turbine", "The Turbine Hall"},
      {"basalt", "The Basalt Organ"},
      {"caldera", "The Caldera"},
      {"flue", "The Great Flue"},
      {"pole", "The Still Point"}}},
    {"Team Grounds", {{"twinbergs", "The Twin Bergs"}}},
};

// "The Eye of the Storm" fills the 20 characters exactly, so no title can be longer than that one.
const std::vector<Episode> ZINTARIC_EPISODES = {
    {"The Mooring", {{"start", "The Mooring Tower"}}},
    {"The Trade Winds",
     {{"kites", "The Kite Yards"},
      {"gasworks", "The Gasworks"},
      {"gondola", "The Grand Gondola"},
      {"vanes", "The Weather Vanes"},
      {"rigging", "The Upper Rigging"}}},
    {"The Cloud Banks",
     {{"cirrus", "The Cirrus Bridge"},
      {"rainmill", "The Rain Mill"},
      {"hail", "The Hail Stores"},
      {"aviary", "The Tin Aviary"},
      {"anvil", "The Anvil Cloud"},
      {"rods", "The Copper Rods"}}},
    {"The Thin Air",
     {{"barometer", "The Barometer"},
      {"frost", "The Frost Deck"},
      {"mirrors", "The Sun Mirrors"},
      {"apogee", "Apogee"}}},
    {"The Storm", {{"stormeye", "The Eye of the Storm"}}},
    {"Duelling Deck", {{"catwalks", "The Catwalks"}}},
};

} // namespace

// The reference is to the table itself, which lasts until the program ends, so callers may keep it
// and pointers into it. The tables are built during static initialisation, so this must not be
// called from another file's static initialiser.
const std::vector<Episode>& Menu_Episodes()
{
    // The first flag wins if both are set, and with neither the base game's table is used. The
    // flags are read at each call, so they must be set before the first one. All three operands
    // are const vectors of the same type, so the choice yields a table and not a temporary copy.
    return zintaric_game ? ZINTARIC_EPISODES : kavel_game ? KAVEL_EPISODES : BASE_EPISODES;
}
