// The words that the engine shares with the game program: the start of the global block and of
// every entity's variables. The program can put any bits into any of them, so references are
// types of their own that must pass a check before they lead anywhere.
#pragma once

#include "core/math.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// One 32-bit cell of the program's memory. What it holds depends on who reads it.
using Word = uint32_t;

template <typename T>
T LoadWords(const Word* words)
{
    T value;
    std::memcpy(static_cast<void*>(&value), words, sizeof(T));
    return value;
}

template <typename T>
void StoreWords(Word* words, const T& value)
{
    std::memcpy(words, &value, sizeof(T));
}

// An offset into the game strings; 0 is the empty text. PR_GetString checks and reads it.
struct StringRef {
    uint32_t offset = 0;

    explicit operator bool() const { return offset != 0; }
};

// A function's number; 0 is none. PR_ExecuteProgram checks and runs it.
struct FunctionRef {
    uint32_t number = 0;

    explicit operator bool() const { return number != 0; }
};

// An entity's number times edict_size; 0 is the world, which also stands for "nobody".
// NUM_FOR_EDICT checks it and gives an EdictNum, and an EdictNum converts back by itself.
struct EdictRef {
    uint32_t offset = 0;

    explicit operator bool() const { return offset != 0; }
    friend bool operator==(EdictRef, EdictRef) = default;
};

constexpr int MAX_PARMS = 8;
constexpr int RETURN_WORD = 1;
constexpr int NUM_SPAWN_PARMS = 16;

// Every argument has room for a vector.
constexpr int ArgumentWord(int index)
{
    return 4 + 3 * index;
}

// In both records, a member named by its word index belongs to the program.
struct ProgsGlobals {
    std::array<Word, ArgumentWord(MAX_PARMS)> call_words;
    EdictRef self;
    EdictRef other;
    Word word30;
    float time;
    float frame_time;
    float force_retouch;
    StringRef map_name;
    float deathmatch;
    float coop;
    Word word37;
    float server_flags;
    float total_secrets;
    float total_monsters;
    float found_secrets;
    float killed_monsters;
    std::array<float, NUM_SPAWN_PARMS> parms; // parm1 to parm16
    Vec3 v_forward;
    Vec3 v_up;
    Vec3 v_right;
    float trace_all_solid;
    float trace_start_solid;
    float trace_fraction;
    Vec3 trace_end_pos;
    Vec3 trace_plane_normal;
    float trace_plane_dist;
    EdictRef trace_ent;
    float trace_in_open;
    float trace_in_water;
    EdictRef msg_entity;
    Word word82;
    FunctionRef start_frame;
    FunctionRef player_pre_think;
    FunctionRef player_post_think;
    FunctionRef client_kill;
    FunctionRef client_connect;
    FunctionRef put_client_in_server;
    FunctionRef client_disconnect;
    FunctionRef set_new_parms;
    FunctionRef set_change_parms;
};

constexpr int MOVETYPE_NONE = 0;
constexpr int MOVETYPE_WALK = 3;
constexpr int MOVETYPE_STEP = 4;
constexpr int MOVETYPE_FLY = 5;
constexpr int MOVETYPE_TOSS = 6;
constexpr int MOVETYPE_PUSH = 7;
constexpr int MOVETYPE_NOCLIP = 8;
constexpr int MOVETYPE_FLYMISSILE = 9;
constexpr int MOVETYPE_BOUNCE = 10;

constexpr int SOLID_NOT = 0;
constexpr int SOLID_TRIGGER = 1;
constexpr int SOLID_BBOX = 2;
constexpr int SOLID_SLIDEBOX = 3;
constexpr int SOLID_BSP = 4;

constexpr int FLAG_FLY = 0x1;
constexpr int FLAG_SWIM = 0x2;
constexpr int FLAG_MONSTER = 0x20;
constexpr int FLAG_GODMODE = 0x40;
constexpr int FLAG_NOTARGET = 0x80;
constexpr int FLAG_ITEM = 0x100;
constexpr int FLAG_ONGROUND = 0x200;
constexpr int FLAG_PARTIALGROUND = 0x400;
constexpr int FLAG_WATERJUMP = 0x800;

constexpr int SPAWN_NOT_EASY = 0x100;
constexpr int SPAWN_NOT_MEDIUM = 0x200;
constexpr int SPAWN_NOT_HARD = 0x400;
constexpr int SPAWN_NOT_DEATHMATCH = 0x800;

struct EntityVars {
    float modelindex;
    Vec3 abs_min;
    Vec3 abs_max;
    float local_time;
    float movetype;
    float solid;
    Vec3 origin;
    Vec3 old_origin;
    Vec3 velocity;
    Vec3 angles;
    Vec3 angular_velocity;
    Vec3 punch_angle;
    StringRef classname;
    StringRef model;
    float frame;
    float skin;
    float effects;
    Vec3 mins;
    Vec3 maxs;
    Vec3 size;
    FunctionRef touch;
    Word word43;
    FunctionRef think;
    FunctionRef blocked;
    float next_think;
    EdictRef ground_entity;
    float health;
    float frags;
    float weapon;
    StringRef weapon_model;
    float weapon_frame;
    float current_ammo;
    float ammo_shells;
    float ammo_nails;
    float ammo_rockets;
    float ammo_cells;
    float items;
    float take_damage;
    EdictRef chain;
    Word word61;
    Vec3 view_offset;
    float button0;
    Word word66;
    float button2;
    float impulse;
    float fix_angle;
    Vec3 view_angle;
    float ideal_pitch;
    StringRef net_name;
    EdictRef enemy;
    float flags;
    float colormap;
    float team;
    Word word79;
    float teleport_time;
    Word word81;
    float armor_value;
    float water_level;
    float water_type;
    float ideal_yaw;
    float yaw_speed;
    Word word87;
    EdictRef goal_entity;
    float spawn_flags;
    Word word90;
    Word word91;
    float damage_taken;
    float damage_saved;
    EdictRef damage_inflictor;
    EdictRef owner;
    Vec3 move_dir;
    StringRef message;
    float sounds;

    Vec3 BoxCenter() const { return origin + (mins + maxs) * 0.5f; }

    bool HasFlag(int any_of) const { return (ToInt(flags) & any_of) != 0; }
    void SetFlag(int flag) { flags = static_cast<float>(ToInt(flags) | flag); }
    void ClearFlag(int flag) { flags = static_cast<float>(ToInt(flags) & ~flag); }
};

static_assert(sizeof(ProgsGlobals) == 92 * sizeof(Word));
static_assert(sizeof(EntityVars) == 101 * sizeof(Word));
