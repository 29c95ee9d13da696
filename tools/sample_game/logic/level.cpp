// A level's life: what it loads, when a match is over, and the intermission before the next one.
#include "sample_game/logic/logic.h"

namespace sample::logic {
namespace {

constexpr double SHORTEST_INTERMISSION = 1.5;
constexpr double LONGEST_MULTIPLAYER_INTERMISSION = 12;

constexpr const char* MODELS[] = {
    "player.mdl",   "sentinel.mdl", "v_arcgun.mdl", "v_launcher.mdl", "ember.mdl",
    "spark.mdl",    "drone.mdl",    "health.mdl",   "cells.mdl",      "embers.mdl",
    "launcher.mdl", "lantern.mdl",  "crystal.mdl",  "blast.spr",
};

// The engine's physics plays the last two by itself.
constexpr const char* SOUNDS[] = {
    "player/jump",    "player/land",    "player/hurt",   "player/die",     "player/splash",
    "weapons/arc",    "weapons/launch", "weapons/empty", "sentinel/alert", "sentinel/step",
    "sentinel/shoot", "sentinel/hurt",  "sentinel/die",  "pickups/health", "pickups/ammo",
    "pickups/weapon", "world/door",     "world/lift",    "world/stop",     "world/teleport",
    "world/secret",   "ambience/hum",   "ambience/drip", "demon/dland2",   "misc/h2ohit1",
};

// Ten brightnesses a second, from "a" for dark; "m" is the light as it was baked.
constexpr const char* LIGHT_STYLES[] = {
    "m",                                // steady
    "mnlmmkmnolmjlmnmmokmlmn",          // a lantern's flicker
    "ffghijklmnopqrrssrrqponmlkjihgff", // a slow pulse
};

constexpr Field<String> sky{"sky"};
constexpr Field<Float> at_camera{"at_camera"};
const Global<Float> ended_at{"ended_at"};

void SpawnWorld()
{
    Discard(sky); // only the client reads it, from the map
    for (const std::string name : MODELS)
        PrecacheModel("progs/" + name);
    for (const std::string name : SOUNDS)
        PrecacheSound(name + ".wav");
    int style = 0;
    for (const char* pattern : LIGHT_STYLES)
        SetLightStyle(style++, pattern);

    // So far the clients' are the only other entities.
    While(NextEntity(last_client), [] { last_client = NextEntity(last_client); });
}

void CheckMatchLimits()
{
    const Float minutes = CvarValue("timelimit");
    const Float most_frags = CvarValue("fraglimit");
    Float over = minutes > 0 && now >= minutes * 60;
    ForEachPlayer([&](const Entity& player) {
        If(most_frags > 0 && player[frags] >= most_frags, [&] { over = 1; });
    });
    If(over, [] { EndLevel(Find(world, classname, "zone_exit")[map]); });
}

void MoveToCamera()
{
    Entity camera = Find(world, classname, "camera_intermission");
    If(!camera, [&] { camera = Find(world, classname, "spawn_player"); });

    self[at_camera] = 1;
    for (const Field<Float>& field : {take_damage, solid, movetype, modelindex})
        self[field] = 0;
    self[view_offset] = Vec3{};
    self[velocity] = Vec3{};
    self[angles] = camera[angles];
    self[fix_angle] = 1;
    SetOrigin(self, camera[origin]);

    // Told one by one, because a player may join after the level has ended.
    global::msg_entity = self;
    WriteByte(TO_MSG_ENTITY, svc_intermission);
}

} // namespace

void DefineLevel()
{
    Define("worldspawn", SpawnWorld);

    EndLevel.Define([](const String& destination) {
        next_map = destination;
        If(!destination || (global::deathmatch && CvarValue("samelevel")),
           [] { next_map = global::map_name; });
        ended_at = now;
    });

    AttendIntermission.Define([] {
        If(!self[at_camera], MoveToCamera);
        If(now > ended_at + SHORTEST_INTERMISSION && (self[button0] || self[button2]),
           [] { ChangeLevel(next_map); });
    });

    Define("start_frame", [] {
        If(!next_map, [] {
            If(global::deathmatch, CheckMatchLimits);
        }).ElseIf(IsMultiplayer() && now > ended_at + LONGEST_MULTIPLAYER_INTERMISSION, [] {
            ChangeLevel(next_map);
        });
    });
}

} // namespace sample::logic
