// Allocation and freeing of entities. Free slots are kept in order, so that finding the lowest one
// never walks the level.
#include "vm/edict.h"

#include "core/error.h"
#include "vm/hooks.h"
#include "vm/interpreter.h"
#include "vm/program.h"

#include <algorithm>
#include <bit>
#include <memory_resource>
#include <set>
#include <utility>

namespace {

constexpr int ROOM_STEP = 600;
constexpr uint32_t MAX_STORE_BYTES = 256 << 20; // of variables; also keeps references in 32 bits

// A slot rests after it is freed, so that clients do not take the new entity for the old one
// moving. While a level starts nobody is watching.
constexpr double REST_SECONDS = 0.5;
constexpr double LEVEL_START_SECONDS = 2;

// Keeps the nodes of the two sets, which come and go with every missile.
std::pmr::unsynchronized_pool_resource nodes;

struct Store {
    int reserved = 0; // the world and the clients, which are never handed out
    int room = 0;
    std::pmr::set<std::pair<float, int>> resting{&nodes}; // free slots by the time of their freeing
    std::pmr::set<int> reusable{&nodes};
} store;

void MarkInUse(EdictNum ent)
{
    store.resting.erase({ent.Header().freetime, ent.number});
    store.reusable.erase(ent.number);
    ent.Header().free = false;
}

void MarkFree(EdictNum ent, float time)
{
    MarkInUse(ent);
    ent.Header().free = true;
    ent.Header().freetime = time;
    if (ent.number >= store.reserved)
        store.resting.emplace(time, ent.number);
}

void WakeRestedSlots()
{
    const double now = vm_hooks.level_time();
    while (!store.resting.empty()) {
        const auto [freetime, number] = *store.resting.begin();
        if (!(freetime < LEVEL_START_SECONDS || now - freetime > REST_SECONDS))
            break;
        store.resting.erase(store.resting.begin());
        store.reusable.insert(number);
    }
}

EdictNum AddRecord()
{
    if (static_cast<uint32_t>(num_edicts) >= MAX_STORE_BYTES / edict_size)
        PR_RunError("ED_Alloc: too many entities");
    const EdictNum ent{num_edicts};
    edict_words.emplace_back(progs.entity_fields + SPARE_WORDS);
    edict_headers.push_back(std::make_unique<Edict>());
    ent.Header().area.owner = ent;
    ++num_edicts;
    return ent;
}

void UnlinkAll()
{
    for (int i = 0; i < num_edicts; ++i)
        vm_hooks.unlink({i});
}

// Nothing moves, but programs can tell: the area lists are put in number order and triggers fire.
void Grow()
{
    UnlinkAll();
    store.room += ROOM_STEP;
    for (int i = 0, count = num_edicts; i < count; ++i)
        vm_hooks.link_and_touch({i});
}

} // namespace

EdictNum EDICT_NUM(int number)
{
    if (number < 0 || number >= num_edicts)
        Sys_Error("EDICT_NUM: bad number %i", number);
    return {number};
}

bool ED_IsReference(EdictRef reference)
{
    return reference.offset < num_edicts * edict_size && (reference.offset & (edict_size - 1)) == 0;
}

EdictNum NUM_FOR_EDICT(EdictRef reference)
{
    if (!ED_IsReference(reference))
        PR_RunError("NUM_FOR_EDICT: bad pointer");
    return {static_cast<int>(reference.offset >> std::countr_zero(edict_size))};
}

void ED_ClearStore()
{
    num_edicts = 0;
    edict_headers.clear();
    edict_words.clear();
    store = {};
}

void ED_ResetStore(int maxclients)
{
    ED_ClearStore();
    store.reserved = maxclients + 1;
    SV_ResizeEdicts(store.reserved);
}

void SV_ResizeEdicts(int count)
{
    count = std::max(count, store.reserved);
    UnlinkAll();
    for (; num_edicts > count; --num_edicts) {
        MarkInUse({num_edicts - 1});
        edict_headers.pop_back();
        edict_words.pop_back();
    }
    while (num_edicts < count)
        AddRecord();
    store.room = (count + ROOM_STEP - 1) / ROOM_STEP * ROOM_STEP;
}

EdictNum ED_Alloc()
{
    WakeRestedSlots();
    EdictNum ent;
    if (!store.reusable.empty()) {
        ent = {*store.reusable.begin()};
    } else {
        ent = AddRecord();
        if (num_edicts >= store.room)
            Grow();
    }
    ED_Clear(ent);
    return ent;
}

void ED_Free(EdictNum ent)
{
    vm_hooks.unlink(ent);
    ent->model = {};
    ent->frame = 0;
    ent->take_damage = 0;
    ent->modelindex = 0;
    ent->colormap = 0;
    ent->skin = 0;
    ent->origin = {};
    ent->angles = {};
    ent->next_think = -1;
    ent->solid = SOLID_NOT;

    // A saved game can set any time, and NaN has no place in an ordered set.
    const auto now = static_cast<float>(vm_hooks.level_time());
    MarkFree(ent, std::isnan(now) ? 0 : now);
}

void ED_Clear(EdictNum ent)
{
    std::fill_n(ent.Words(), progs.entity_fields, 0);
    MarkInUse(ent);
}

void ED_MarkFree(EdictNum ent)
{
    MarkFree(ent, ent.Header().freetime);
}

float* ED_GetFieldValue(EdictNum ent, std::string_view name)
{
    const ProgsDef* const def = progs.fielddefs.Find(name);
    return def ? reinterpret_cast<float*>(ent.Words() + def->offset) : nullptr;
}
