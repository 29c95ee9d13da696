// The slots of cl_dynamic_lights. A light keeps its slot, whose number is its bit on every face.
#include "client/lights.h"

#include "scene/scene.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Every light costs a walk of the map in every frame. Only a hostile server asks for more.
constexpr size_t MAX_LIGHTS = 4096;

// An entry is stale once its slot has gone to another key.
std::unordered_map<int, size_t> slot_of_key;

size_t ChooseSlot(int key)
{
    auto& lights = cl_dynamic_lights;
    const auto known = slot_of_key.find(key);
    if (key != 0 && known != slot_of_key.end() && lights[known->second].key == key)
        return known->second;

    const auto is_out = [](const DynamicLight& light) { return light.die < cl.time; };
    const size_t slot =
        std::min<size_t>(std::ranges::find_if(lights, is_out) - lights.begin(), MAX_LIGHTS - 1);
    if (slot == lights.size())
        lights.emplace_back();
    return slot_of_key[key] = slot;
}

} // namespace

DynamicLight& CL_AllocDlight(int key)
{
    const size_t slot = ChooseSlot(key);
    return cl_dynamic_lights[slot] = {.key = key};
}

void CL_DecayLights()
{
    const auto elapsed = static_cast<float>(cl.time - cl.oldtime);
    for (DynamicLight& light : cl_dynamic_lights) {
        if (light.die >= cl.time && light.radius != 0)
            light.radius = std::max(light.radius - elapsed * light.decay, 0.0f);
    }
}

void CL_ClearLights()
{
    cl_dynamic_lights.clear();
    slot_of_key.clear();
}
