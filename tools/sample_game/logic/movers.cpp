// Brushwork that moves or stands in the way. A door and a lift are one machine with two ways of
// being called: it travels out by `move` while it is wanted, and home when it has not been for
// `wait`.
//
// A pusher thinks by its own clock, `local_time`, which stands still while it is blocked.
#include "sample_game/logic/logic.h"

namespace sample::logic {
namespace {

constexpr double DOOR_REACH = 64;

constexpr Field<Vector> move{"move"};
constexpr Field<Vector> avelocity{"avelocity"};
constexpr Field<Float> speed{"speed"};
constexpr Field<Float> wait{"wait"};
constexpr Field<Float> is_out{"is_out"}; // 1 or 0: where it is, or is heading
constexpr Field<Float> wanted_at{"wanted_at"};
constexpr Field<String> travel_sound{"travel_sound"};
constexpr Field<Action> check_wanted{"check_wanted"};

constexpr Procedure Reverse{"mover_reverse"};
constexpr Procedure Arrive{"mover_arrive"};
constexpr Procedure Rest{"mover_rest"};
constexpr Procedure CheckDoor{"door_check"};
constexpr Procedure CheckLift{"lift_check"};

Expr<Vector> Destination()
{
    return self[home] + self[move] * self[is_out];
}

void ThinkLocally(const Expr<Float>& seconds, const Procedure& action)
{
    self[think] = action;
    self[next_think] = self[local_time] + seconds;
}

void SetOff()
{
    self[is_out] = !self[is_out];
    const Vector way = Destination() - self[origin];
    const Float seconds = VectorLength(way) / self[speed] + 0.01; // a think must lie in the future
    self[velocity] = way * (1 / seconds);
    ThinkLocally(seconds, Arrive);
    Play(self, TOOL_CHANNEL, self[travel_sound]);
}

void Stop()
{
    self[velocity] = Vec3{};
    SetOrigin(self, Destination());
    If(self[is_out], [] { self[wanted_at] = now; });
    ThinkLocally(TICK, Rest);
    Play(self, TOOL_CHANNEL, "world/stop.wav");
}

void StandBy()
{
    ThinkLocally(TICK, Rest);
    Call(self[check_wanted]);
    If(self[is_out] && now > self[wanted_at] + self[wait], [] {
        Reverse();
    }).ElseIf(!self[is_out] && self[wanted_at] == now, [] { Reverse(); });
}

// Measured from where the door is when shut.
Expr<Float> WithinReach(const Entity& player, int axis)
{
    return player[abs_max][axis] > self[home][axis] + self[mins][axis] - DOOR_REACH &&
           player[abs_min][axis] < self[home][axis] + self[maxs][axis] + DOOR_REACH;
}

void DefineCheck(const Procedure& check, Expr<Float> (*wants)(const Entity& player))
{
    check.Define([&] {
        ForEachPlayer([&](const Entity& player) {
            If(player[health] > 0 && wants(player), [] { self[wanted_at] = now; });
        });
    });
}

void MakeSolid()
{
    self[movetype] = MOVETYPE_PUSH;
    self[solid] = SOLID_BSP;
    SetModel(self, self[model]);
}

void MakeMover(const Procedure& check, const char* sound)
{
    MakeSolid();
    DefaultTo(speed, 120);
    DefaultTo(wait, 1.5);
    self[home] = self[origin];
    self[check_wanted] = check;
    self[travel_sound] = sound;
    self[blocked] = Reverse;
    ThinkLocally(TICK, Rest);
}

} // namespace

void DefineMovers()
{
    Reverse.Define(SetOff);
    Arrive.Define(Stop);
    Rest.Define(StandBy);
    DefineCheck(CheckDoor, [](const Entity& player) {
        return WithinReach(player, 0) && WithinReach(player, 1) && WithinReach(player, 2);
    });
    DefineCheck(CheckLift, [](const Entity& player) {
        return (player[flags] & FLAG_ONGROUND) && player[ground_entity] == self;
    });

    Define("mover_door", [] { MakeMover(CheckDoor, "world/door.wav"); });
    Define("mover_lift", [] { MakeMover(CheckLift, "world/lift.wav"); });
    Define("solid_wall", MakeSolid);
    Define("mover_spinner", [] {
        self[movetype] = MOVETYPE_NOCLIP;
        self[angular_velocity] = self[avelocity];
        SetModel(self, self[model]);
    });
}

} // namespace sample::logic
