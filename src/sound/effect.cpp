// Finds effects by name, and loads their files once.
#include "sound/effect.h"

#include "core/console.h"
#include "core/error.h"
#include "core/filesystem.h"
#include "sound/decode.h"
#include "sound/sound.h"

#include <unordered_map>

namespace {

// An effect is entered under its name on first request and its file is read only when its samples
// are first needed. A successful load stays in the effect, and a failed one leaves it empty.
constexpr size_t MAX_SOUND_NAME = 63;

// The keys view the names inside `known_sfx`. A deque does not move its elements when it grows at
// the end, so keys and pointers both stay valid.
std::unordered_map<std::string_view, SoundEffect*> effects_by_name;

} // namespace

SoundEffect* S_FindName(std::string_view name)
{
    if (name.size() > MAX_SOUND_NAME)
        Sys_Error("Sound name too long: %s", std::string(name).c_str());
    if (const auto known = effects_by_name.find(name); known != effects_by_name.end())
        return known->second;

    SoundEffect& effect = known_sfx.emplace_back(SoundEffect{std::string(name)});
    effects_by_name.emplace(effect.name, &effect);
    return &effect;
}

const SoundCache* S_LoadSound(SoundEffect& effect)
{
    if (effect.cache)
        return &*effect.cache;

    const std::string path = "sound/" + effect.name;
    try {
        if (const auto file = COM_LoadFile(path))
            effect.cache = S_DecodeSound(effect.name, *file);
        else
            Con_Printf("Couldn't load %s\n", path.c_str());
    } catch (const BadData& fault) {
        Con_Printf("Sound %s is damaged: %s\n", effect.name.c_str(), fault.what());
    }
    return effect.cache ? &*effect.cache : nullptr;
}
