// Unseen volumes that act on the players who are in them.
#include "sample_game/logic/logic.h"

namespace sample::logic {
namespace {

constexpr double HURT_SECONDS = 0.5;
constexpr double MESSAGE_SECONDS = 1.5; // a little less than a centre print lasts

constexpr Field<String> target{"target"};
constexpr Field<String> targetname{"targetname"};

// These two are the player's, so that one visitor does not use a zone up for another.
constexpr Field<Float> zone_hurts_at{"zone_hurts_at"};
constexpr Field<Float> zone_speaks_at{"zone_speaks_at"};

// `entered` runs in every frame that a living player, `other`, spends in the zone.
void DefineZone(
    const std::string& name, const Block& entered, const Block& spawned = [] {})
{
    const std::string touch_name = name + "_touch";
    const Procedure touched{touch_name};
    touched.Define([&] { If(IsLivePlayer(other) && next_map == "", entered); });
    Define(name, [&] {
        self[solid] = SOLID_TRIGGER;
        self[touch] = touched;
        SetModel(self, self[model]); // for its size alone
        self[model] = "";
        self[modelindex] = 0;
        spawned();
    });
}

void EverySoOften(const Field<Float>& due, double seconds, const Block& action)
{
    If(now >= other[due], [&] {
        other[due] = now + seconds;
        action();
    });
}

void Teleport()
{
    const Entity spot = Find(world, targetname, self[target]);
    If(!spot, [] {
        ObjectError("no teleport_target named ", self[target]);
        Return();
    });
    ShowEffect(TEMP_TELEPORT, other[origin]);
    PlaceAt(other, spot);
    AnglesToVectors(spot[angles]);
    ShowEffect(TEMP_TELEPORT, spot[origin] + global::v_forward * 40);
    Play(other, ANY_CHANNEL, "world/teleport.wav");
}

void RevealSecret()
{
    global::found_secrets += 1;
    WriteByte(TO_ALL, svc_foundsecret);
    CenterPrint(other, "A secret of the observatory!");
    Play(other, ANY_CHANNEL, "world/secret.wav");
    Remove(self);
}

} // namespace

void DefineZones()
{
    DefineZone("zone_teleport", Teleport);
    DefineZone("zone_secret", RevealSecret, [] { global::total_secrets += 1; });
    DefineZone("zone_exit", [] {
        If(!global::deathmatch || !CvarValue("noexit"), [] { EndLevel(self[map]); });
    });
    DefineZone("zone_message", [] {
        EverySoOften(zone_speaks_at, MESSAGE_SECONDS, [] { CenterPrint(other, self[message]); });
    });
    DefineZone(
        "zone_hurt",
        [] {
            EverySoOften(zone_hurts_at, HURT_SECONDS,
                         [] { Hurt(other, world, Ceil(self[damage] * HURT_SECONDS)); });
        },
        [] { DefaultTo(damage, 10); });
}

} // namespace sample::logic
