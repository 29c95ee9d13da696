// What the client knows to be in the level: its entities and the light that falls on them. The
// client fills these records and the renderer draws them. They last until the next level.
#pragma once

#include "core/math.h"
#include "net/protocol.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

struct Entity;
struct MapLeaf;
struct Model;

// Ties a static entity to one of the leaves that it touches.
struct Efrag {
    MapLeaf* leaf = nullptr;
    Efrag* leafnext = nullptr;
    Entity* entity = nullptr;
    Efrag* entnext = nullptr; // also the link of the free chain
};

struct Entity {
    Model* model = nullptr; // null: the slot is empty
    Vec3 origin;
    Vec3 angles;
    int frame = 0;   // as the server sent it: the model may have no such frame
    int skinnum = 0; // likewise
    int effects = 0;
    float syncbase = 0; // added to the time, so that like models do not animate in step
    const uint8_t* colormap = nullptr; // 64 rows of 256: the base colour map or a player's

    // The last two updates, newest first, between which `origin` and `angles` move.
    EntityState baseline;
    double msgtime = 0;
    std::array<Vec3, 2> msg_origins;
    std::array<Vec3, 2> msg_angles;
    bool forcelink = false; // jump to the newest update instead

    // The renderer's.
    int visframe = 0;
    Efrag* efrag = nullptr;
};

struct DynamicLight {
    Vec3 origin;
    float radius = 0;
    float die = 0;   // the client time at which it goes out
    float decay = 0; // radius lost per second
    float minlight = 0;
    int key = 0; // the entity that owns it; 0 for none
};

// Letters from 'a' (dark) to 'z', stepped through ten times a second. Empty means normal light.
struct LightStyle {
    std::string map;
};

// By number; 0 is the world. Only the numbers that messages have named are held, so that a large
// number costs no more than a small one. A record stays where it is until the level ends.
inline std::map<int, Entity> cl_entities;

// Null until the level's world is known.
inline const Entity* CL_WorldEntity()
{
    const auto world = cl_entities.find(0);
    return world != cl_entities.end() ? &world->second : nullptr;
}

// A deque, so that a record stays where it is while others are added.
inline std::deque<Entity> cl_static_entities;
inline std::deque<Efrag> cl_efrag_pool; // appended to whenever cl.free_efrags is null

// This frame's beam segments. A vector, which may move them while it fills: they join the visible
// list only once all of them are made, and are made again every frame.
inline std::vector<Entity> cl_temp_entities;

// What this frame draws. The client starts the list, and the world walk adds static entities.
inline std::vector<Entity*> cl_visible_entities;

inline std::vector<DynamicLight> cl_dynamic_lights;
inline std::array<LightStyle, MAX_LIGHTSTYLES> cl_lightstyles;
