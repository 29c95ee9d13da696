// The model cache: finds records by name, hands files to their loaders, and recycles the records
// that a new map no longer needs.
#include "models/model.h"

#include "core/console.h"
#include "core/filesystem.h"
#include "models/map_loader.h"

#include <unordered_map>

namespace {

struct {
    std::unordered_map<std::string, Model*, StringHash, std::equal_to<>> by_name;
    std::deque<Model*> spare; // unreferenced at the last release; the best to take over is last
} cache;

Model& TakeRecord()
{
    while (!cache.spare.empty()) {
        Model& model = *cache.spare.back();
        cache.spare.pop_back();
        if (model.loadstate == LoadState::Unreferenced) {
            cache.by_name.erase(model.name);
            return model = Model();
        }
    }
    return mod_list.emplace_back();
}

void LoadFromFile(Model& model, ByteSpan file)
{
    try {
        if (AsText(file).starts_with("KXPO"))
            Mod_LoadAliasModel(model, file);
        else if (AsText(file).starts_with("KXSP"))
            Mod_LoadSpriteModel(model, file);
        else
            Mod_LoadBrushModel(model, file);
    } catch (const BadData& complaint) {
        Sys_Error("Mod_NumForName: %s is damaged: %s", model.name.c_str(), complaint.what());
    }
}

} // namespace

Model* Mod_ForName(std::string_view name)
{
    if (name.empty())
        Sys_Error("Mod_ForName: NULL name");
    if (const auto found = cache.by_name.find(name); found != cache.by_name.end())
        return found->second;

    Model& model = TakeRecord();
    model.name = name;
    cache.by_name.emplace(name, &model);
    return &model;
}

Model* Mod_LoadModel(Model& model, bool crash)
{
    if (model.loadstate != LoadState::Loaded && !model.alias) {
        const std::optional<Bytes> file = COM_LoadFile(model.name);
        if (!file) {
            if (crash)
                Sys_Error("Mod_NumForName: %s not found", model.name.c_str());
            return nullptr;
        }
        model.loadstate = LoadState::NeedsLoading; // or its own submodels could take it over
        LoadFromFile(model, *file);
    }
    model.loadstate = LoadState::Loaded;
    return &model;
}

Model* Mod_LoadByName(std::string_view name, bool crash)
{
    return Mod_LoadModel(*Mod_ForName(name), crash);
}

void Mod_ReleaseAll()
{
    // Alias records are taken over last, since theirs is the only data that can be used again.
    cache.spare.clear();
    for (Model& model : mod_list) {
        if (model.type == ModelType::Alias)
            cache.spare.push_front(&model);
        else
            cache.spare.push_back(&model);
        model.loadstate = LoadState::Unreferenced;
        model.sprite.reset();
        static_cast<BrushModelData&>(model) = {};
    }
    Mod_ReleaseMaps();
}

void Mod_Mcache_f()
{
    Con_Printf("Cached models:\n");
    for (const Model& model : mod_list) {
        const void* data =
            model.alias ? static_cast<const void*>(model.alias.get()) : model.sprite.get();
        const char* mark = model.loadstate == LoadState::Unreferenced   ? " (!R)"
                           : model.loadstate == LoadState::NeedsLoading ? " (!P)"
                                                                        : "";
        Con_Printf("%8p : %s%s\n", data, model.name.c_str(), mark);
    }
}
