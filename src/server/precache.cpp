// Looks up a model in the running level's list.
#include "server/precache.h"

#include "core/error.h"
#include "server/server.h"

int SV_ModelIndex(std::string_view name)
{
    const std::optional<int> index = sv.model_precache.Find(name);
    if (!index)
        Sys_Error("SV_ModelIndex: model %s not precached", std::string(name).c_str());
    return *index;
}
