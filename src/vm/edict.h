// The edict store: the running level's entities.
//
// What invalidates what: nothing that a game program can do. Records are allocated one by one and
// never move, and the count never falls during a level, so an EdictNum, and any reference reached
// through it, survives every think, touch and builtin. Such a call may still free the entity or
// hand its slot to another, so ask IsFree() afterwards where that matters. Only PR_LoadProgs,
// ED_ResetStore and SV_ResizeEdicts end records, and none of them runs inside the program.
#pragma once

#include "net/protocol.h"
#include "vm/variables.h"

#include <memory>
#include <string_view>
#include <vector>

struct Edict;

// The number of an entity that exists. `ent->origin` reaches its variables. Make one from an
// outside number with EDICT_NUM, and from a word of the program with NUM_FOR_EDICT.
struct EdictNum {
    int number = 0;

    EntityVars* operator->() const { return reinterpret_cast<EntityVars*>(Words()); }
    EntityVars& operator*() const { return *operator->(); }
    Word* Words() const; // all of the variables, the program's own included
    Edict& Header() const;
    bool IsFree() const;

    operator EdictRef() const;
    bool operator==(const EdictNum&) const = default;
};

constexpr EdictNum WORLD{0};

// A place in one of the server's circular area lists; both null while unlinked.
struct AreaLink {
    AreaLink* prev = nullptr;
    AreaLink* next = nullptr;
    EdictNum owner;
};

// What the engine keeps about an entity, out of the program's reach.
struct Edict {
    bool free = false; // only the store changes these two
    float freetime = 0;

    AreaLink area;             // the store sets area.owner
    std::vector<int> leafnums; // the world's leaves that the entity touches
    int leaf_capacity = 0;     // grows in steps; 0 until it has touched a leaf
    EntityState baseline;
};

// Read these freely; only the store and the loader change them.
inline int num_edicts = 0;
inline uint32_t edict_size = 0; // a power of two, so that a reference is checked by one rotation
inline std::vector<std::unique_ptr<Edict>> edict_headers;
inline std::vector<std::vector<Word>> edict_words;

inline Word* EdictNum::Words() const
{
    return edict_words[number].data();
}

inline Edict& EdictNum::Header() const
{
    return *edict_headers[number];
}

inline bool EdictNum::IsFree() const
{
    return Header().free;
}

inline EdictNum::operator EdictRef() const
{
    return {static_cast<uint32_t>(number) * edict_size};
}

// A bad number is fatal; a bad reference is a run-time error of the program.
EdictNum EDICT_NUM(int number);
EdictNum NUM_FOR_EDICT(EdictRef reference);
bool ED_IsReference(EdictRef reference);

// Drops every record without unlinking it, so the area lists must be rebuilt before their next use.
void ED_ClearStore();

// Starts a level, after PR_LoadProgs: the world and one entity for each client, all zero.
void ED_ResetStore(int maxclients);

// Makes room for a saved game: unlinks every entity and leaves `count` of them, but never fewer
// than the world and the clients. Those that remain keep their baselines.
void SV_ResizeEdicts(int count);

// A cleared entity. At every 600th record all entities are relinked, which runs touch functions.
EdictNum ED_Alloc();
void ED_Free(EdictNum ent);

// Zeroes the variables and marks the entity as in use.
void ED_Clear(EdictNum ent);

// Gives the slot up as it is, without the clearing and the delay of ED_Free.
void ED_MarkFree(EdictNum ent);

// A float field that only some programs have, such as "gravity"; null when this one has not.
float* ED_GetFieldValue(EdictNum ent, std::string_view name);
