// Builds the levels. Between them they use both map versions, and both grey and coloured light.
#include "sample_game/levels/maps.h"

#include "sample_game/sample_game.h"

namespace sample::levels {

void AddMaps(formats::Pack& pack)
{
    using formats::MapVersion;
    pack.Add("maps/start.bsp", BuildMap(TideGate(), MapVersion::Bsp29).bsp);
    const formats::MapFiles beacon = BuildMap(DrownedBeacon(), MapVersion::Bsp2);
    pack.Add("maps/beacon.bsp", beacon.bsp);
    pack.Add("maps/beacon.lit", beacon.lit);
    pack.Add("maps/stress.bsp", BuildMap(ProvingFloor(), MapVersion::Bsp2).bsp);
}

} // namespace sample::levels
