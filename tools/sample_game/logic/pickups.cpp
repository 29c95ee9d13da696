// Things to collect. One that is of no use to a player stays where it is.
#include "sample_game/logic/logic.h"

#include <string>

namespace sample::logic {
namespace {

// DefinePickups turns each row of the table into a spawn function and a touch procedure named
// after it, and Collect writes the body of that touch. A touch that helps tops up the supply,
// gives the weapon if there is a new one, and then either hides the entity until Appear brings it
// back or removes it.
constexpr double RETURN_SECONDS = 20; // when there are several players to share with
constexpr int MAX_CELLS = 100;
constexpr int MAX_EMBERS = 25;

struct Pickup {
    const char* name; // of its class and of its model
    Field<Float> supply;
    int amount;
    int limit;
    int weapon; // or 0
    const char* sound;
    const char* notice;
};

constexpr Pickup PICKUPS[] = {
    {"health", health, 25, FULL_HEALTH, 0, "pickups/health.wav", "A flask of tonic\n"},
    {"cells", cells, 20, MAX_CELLS, 0, "pickups/ammo.wav", "Cells for the arc gun\n"},
    {"embers", embers, 5, MAX_EMBERS, 0, "pickups/ammo.wav", "Embers for the launcher\n"},
    {"launcher", embers, 5, MAX_EMBERS, LAUNCHER, "pickups/weapon.wav", "The ember launcher!\n"},
};

constexpr Procedure Appear{"pickup_appear"};

void Collect(const Pickup& pickup)
{
    If(!IsLivePlayer(other), [] { Return(); });
    // The launcher's bit is 2: a player with items 1 gets 2 - 0 = 2, one with items 3 gets 2 - 2 =
    // 0. A row without a weapon always gives 0.
    const Float new_weapon = pickup.weapon - (other[items] & pickup.weapon);
    If(!new_weapon && other[pickup.supply] >= pickup.limit, [] { Return(); });

    other[pickup.supply] = Min(other[pickup.supply] + pickup.amount, pickup.limit);
    If(new_weapon, [&] {
        other[items] |= new_weapon;
        other[weapon] = new_weapon;
    });
    ClientPrint(other, pickup.notice);
    SendCommand(other, "bf\n"); // a brief flash
    Play(other, ANY_CHANNEL, pickup.sound);

    If(IsMultiplayer(), [] {
        self[solid] = SOLID_NOT;
        // `model` keeps its name, so Appear can set it again later.
        self[modelindex] = 0;
        ThinkAfter(self, RETURN_SECONDS, Appear);
    }).Else([] { Remove(self); });
}

} // namespace

void DefinePickups()
{
    Appear.Define([] {
        self[solid] = SOLID_TRIGGER;
        SetModel(self, self[model]);
        SetSize(self, Vec3{-16, -16, 0}, Vec3{16, 16, 32});
    });

    for (const Pickup& pickup : PICKUPS) {
        const std::string name = pickup.name;
        const std::string touch_name = "collect_" + name;
        const Procedure collect{touch_name};
        collect.Define([&] { Collect(pickup); });
        Define("pickup_" + name, [&] {
            self[model] = "progs/" + name + ".mdl";
            self[flags] = FLAG_ITEM;
            self[touch] = collect;
            // One unit up, so that the box does not start in the floor it is dropped to.
            self[origin] += UP;
            Appear();
            Discard(DropToFloor());
        });
    }
}

} // namespace sample::logic
