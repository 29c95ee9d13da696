// Small things that every part of the game's logic needs.
#include "sample_game/logic/logic.h"

namespace sample::logic {

// Helpers that leave script statements or expressions in the calling code, apart from Min and
// Sees, which DefineCommon defines as functions of the game program. Several work through shared
// state: ForEachPlayer relies on `last_client`, which SpawnWorld sets, DefaultTo on `self`, and
// ShowEffect on WritePosition to finish the message it begins.
Expr<Float> Animation::Looped(const Expr<Float>& steps) const
{
    return first + Floor(steps) - Floor(steps / count) * count;
}

Expr<Float> Animation::Once(const Expr<Float>& steps) const
{
    // Holds the last frame once the run is over: for first 15 and count 6, step 7 gives min(22,
    // 20) = 20.
    return Min(first + Floor(steps), Last());
}

Expr<Float> Distance(const Expr<Vector>& a, const Expr<Vector>& b)
{
    return VectorLength(a - b);
}

Expr<Vector> Eye(const Expr<Entity>& body)
{
    return body[origin] + body[view_offset];
}

Expr<Float> IsMultiplayer()
{
    return global::deathmatch || global::coop;
}

Expr<Float> IsPlayer(const Expr<Entity>& ent)
{
    return ent[classname] == "player";
}

Expr<Float> IsLivePlayer(const Expr<Entity>& ent)
{
    return IsPlayer(ent) && ent[health] > 0;
}

// The clients' entities come right after the world, so this never walks the level.
void ForEachPlayer(const std::function<void(const Entity&)>& body)
{
    Entity client = world;
    While(client != last_client, [&] {
        client = NextEntity(client);
        If(IsPlayer(client), [&] { body(client); });
    });
}

void DefaultTo(const Field<Float>& field, double value)
{
    // Zero and negative values both count as unset, so a map cannot ask for 0.
    If(self[field] <= 0, [&] { self[field] = value; });
}

void ThinkAfter(const Expr<Entity>& ent, const Expr<Float>& seconds, const Expr<Action>& action)
{
    ent[think] = action;
    ent[next_think] = now + seconds;
}

void Play(const Expr<Entity>& source, int channel, const Expr<String>& sound)
{
    StartSound(source, channel, sound, 1, 1);
}

void WritePosition(const Expr<Vector>& position)
{
    // Kept in a variable so that the expression is worked out once, not again for each coordinate.
    const Vector point = position;
    for (int axis = 0; axis < 3; axis++)
        WriteCoord(TO_ALL_UNRELIABLY, point[axis]);
}

void ShowEffect(TempEntityKind kind, const Expr<Vector>& position)
{
    WriteByte(TO_ALL_UNRELIABLY, svc_temp_entity);
    WriteByte(TO_ALL_UNRELIABLY, kind);
    WritePosition(position);
}

void DefineCommon()
{
    Min.Define([](const Float& a, const Float& b) {
        If(a < b, [&] { Return(a); });
        Return(b);
    });

    Sees.Define([](const Entity& viewer, const Vector& point) {
        TraceLine(Eye(viewer), point, HIT_WALLS, viewer);
        Return(global::trace_fraction == 1);
    });
}

} // namespace sample::logic
